/*
 * Checks that a document written as GenBank text reads back as that same document, and that
 * SaveFileAtomically replaces a file only when its check accepts the written text. A circular
 * document with one complemented gene is turned into text, and the document is then edited so that
 * the old text no longer matches it. A check that refuses must leave the old contents and only the
 * one file in the folder. A check that accepts must replace the contents, and a path in a missing
 * folder must give a failure message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/AtomicSave.h"
#include "documents/GenBankSave.h"

namespace basepad {
namespace {

// Reads in binary mode so the contents compare byte for byte with what was saved.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document written as GenBank reads back the same; a check that fails
// leaves the old file and no temporary one behind.
TEST(GenBankSave, ReplacesOnlyWhatReadsBack) {
    SequenceDocument doc;
    doc.ResetText("ACGTACGTACGTAAAACCCCGGGG");
    Feature gene;
    gene.key = "gene";
    gene.location = FeatureLocation::Parse("complement(3..10)");
    gene.AddQualifier("gene", "\"abc\"");
    // The note is longer than a line, so the writer must wrap it and the read-back check covers
    // wrapped qualifiers.
    gene.AddQualifier("note", "\"a long note that the writer will have to wrap at a blank somewhere after the "
                              "seventy-ninth column of its line\"");
    doc.SetFeatures(FeatureTable({gene}));
    doc.SetCircular(true);
    const std::string text = DocumentGenBankText(doc, "my plasmid name", "01-JAN-2000");
    // The blanks of the given name are dropped in the LOCUS line: "my plasmid name" becomes
    // myplasmidname.
    EXPECT_TRUE(text.starts_with("LOCUS       myplasmidname")) << text;
    EXPECT_NE(text.find("circular"), std::string::npos);
    EXPECT_TRUE(GenBankReadsBack(text, doc));
    // Inserting one base at position 0 makes the document differ from the earlier text.
    doc.Replace(0, 0, "T");
    EXPECT_FALSE(GenBankReadsBack(text, doc)) << "the text moved on";

    const auto dir = std::filesystem::temp_directory_path() / "basepad-genbank-save";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto path = dir / "x.gb";
    std::ofstream(path) << "old";
    // Rejects every text, so the save must fail after writing and report a read-back problem.
    const auto refuse = [](std::string_view) { return false; };
    const auto failure = SaveFileAtomically(path.string(), text, refuse);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("read back"), std::string::npos) << *failure;
    EXPECT_EQ(ReadAll(path), "old");
    // Only x.gb is left in the folder, so the failed save left no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    const std::string current = DocumentGenBankText(doc, "my plasmid name", "01-JAN-2000");
    // Compares against the document as it stands now, after the edit, which is what current was
    // made from.
    const auto readsBack = [&](std::string_view written) { return GenBankReadsBack(written, doc); };
    EXPECT_FALSE(SaveFileAtomically(path.string(), current, readsBack));
    EXPECT_EQ(ReadAll(path), current);
    // A truthy result is a failure message; the folder does not exist.
    EXPECT_TRUE(SaveFileAtomically((dir / "no-such-folder" / "y.gb").string(), text));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace basepad
