#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/SequenceDocument.h"

namespace basepad {
namespace {

// Everything the document reported, in order.
struct Recorder final : DocumentListener {
    struct Report {
        TextEdit edit;
        EditCause cause;
        const void* view;
        std::int64_t markedCaret;  // -1 without marks
    };
    std::vector<Report> edits;
    std::vector<bool> modified;
    std::vector<bool> circular;
    int resets = 0;
    int descriptions = 0;
    int features = 0;

    void TextEdited(const EditEvent& e) override {
        edits.push_back({e.edit, e.cause, e.view, e.marks ? e.marks->caret : -1});
    }
    void TextReset() override { ++resets; }
    void CircularChanged(bool c) override { circular.push_back(c); }
    void DescriptionChanged() override { ++descriptions; }
    void ModifiedChanged(bool m) override { modified.push_back(m); }
    void FeaturesChanged() override { ++features; }
};

// Types `chars` at `at` as an editor does: one typed step per character.
void Type(SequenceDocument& doc, std::int64_t at, std::string_view chars) {
    for (const char c : chars) {
        doc.Replace(at, 0, std::string(1, c), {nullptr, {at, at}, {at + 1, at + 1}, true});
        ++at;
    }
}

TEST(SequenceDocument, TypingMergesWhileTheRunLasts) {
    struct Case {
        const char* name;
        void (*between)(SequenceDocument&);  // after "AC" is typed at 2
        std::int64_t at;                     // where the next character goes
        int steps;                           // steps in the end
    };
    const Case cases[] = {
        {"typing on", [](SequenceDocument&) {}, 4, 1},
        {"caret moved", [](SequenceDocument& d) { d.BreakTypingRun(); }, 4, 2},
        {"elsewhere", [](SequenceDocument&) {}, 0, 2},
        {"after an edit", [](SequenceDocument& d) { d.Replace(0, 1, "G"); }, 4, 3},
        {"after undo and redo", [](SequenceDocument& d) { d.Undo(), d.Redo(); }, 4, 2},
        {"into the saved state", [](SequenceDocument& d) { d.SetModified(false); }, 4, 2},
    };
    for (const Case& c : cases) {
        SequenceDocument doc;
        doc.ResetText("TTTT");
        Type(doc, 2, "AC");
        c.between(doc);
        Type(doc, c.at, "G");
        EXPECT_EQ(doc.StepCount(), c.steps) << c.name;
    }

    // A typed character over a selection starts a step; the next ones join it.
    SequenceDocument doc;
    doc.ResetText("TTTT");
    Type(doc, 1, "A");
    doc.Replace(2, 2, "C", {nullptr, {}, {}, true});
    Type(doc, 3, "GG");
    EXPECT_EQ(doc.Text(), "TACGGT");
    EXPECT_EQ(doc.StepCount(), 2);
    doc.Undo();
    EXPECT_EQ(doc.Text(), "TATTT");
    doc.Undo();
    EXPECT_EQ(doc.Text(), "TTTT");
}

TEST(SequenceDocument, UndoAndRedoWalkEveryStepBothWays) {
    struct Edit {
        std::int64_t offset, removed;
        const char* bytes;
    };
    const Edit edits[] = {
        {2, 0, "GG"},         // insertion
        {0, 1, ""},           // deletion
        {1, 3, "xyz"},        // same length
        {0, 100, "ACGTACGT"}, // the whole text (clamped)
        {8, 0, "TT"},         // at the end
        {3, 4, "a"},          // shorter
    };
    SequenceDocument doc;
    doc.ResetText("ACGTACGT");
    std::vector<std::string> states{doc.Text()};
    for (const Edit& e : edits) {
        ASSERT_TRUE(doc.Replace(e.offset, e.removed, e.bytes));
        states.push_back(doc.Text());
    }
    EXPECT_FALSE(doc.Replace(3, 0, ""));  // nothing to do is no step
    EXPECT_EQ(doc.StepCount(), 6);
    for (auto i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Text(), states[i - 1]) << i;
    }
    EXPECT_FALSE(doc.Undo());
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(doc.Text(), states[i]) << i;
    }
    EXPECT_FALSE(doc.Redo());

    // An edit after undo drops what could have been redone.
    doc.Undo();
    doc.Undo();
    doc.Replace(0, 0, "N");
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.StepCount(), 5);
    EXPECT_EQ(doc.Text(), "N" + states[4]);
}

// Every step keeps only its own bytes; a text with room to spare takes a
// keystroke without moving.
TEST(SequenceDocument, AKeystrokeNeverMovesTheText) {
    SequenceDocument doc;
    std::string genome(1 << 20, 'A');
    doc.ResetText(std::move(genome));
    EXPECT_GE(doc.Text().capacity(), SequenceDocument::CapacityFor(doc.Text().size()));
    const char* before = doc.Text().data();
    Type(doc, 1000, "CGT");
    doc.Replace(500, 1, "");
    doc.Undo();
    EXPECT_EQ(doc.Text().data(), before);
    EXPECT_LT(doc.UndoBytes(), 1000u);
}

TEST(SequenceDocument, HistoryIsBoundedByStepsAndBytes) {
    SequenceDocument doc;
    doc.ResetText("");
    for (int i = 0; i < 150; ++i) doc.Replace(doc.Length(), 0, std::string(1, static_cast<char>('a' + i % 26)));
    EXPECT_EQ(doc.StepCount(), SequenceDocument::kUndoSteps);
    while (doc.Undo()) {
    }
    EXPECT_EQ(doc.Length(), 50);  // the oldest 50 went
    EXPECT_TRUE(doc.IsModified());

    // Whole-text steps fill the byte budget: the oldest go, the newest stays,
    // and the clean point lives only as long as its step.
    const std::string a(100000, 'a'), c(100000, 'c'), g(100000, 'g'), t(100000, 't');
    doc.ResetText(a);
    doc.SetUndoByteLimit(250000);
    doc.Replace(0, doc.Length(), c);
    doc.Replace(0, doc.Length(), g);
    EXPECT_EQ(doc.StepCount(), 2);
    doc.Replace(0, doc.Length(), t);
    EXPECT_EQ(doc.StepCount(), 2);
    EXPECT_LE(doc.UndoBytes(), 250000u);
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(doc.Text(), c);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.IsModified());  // the loaded state's step is gone

    doc.Redo();
    doc.Redo();
    doc.SetModified(false);
    doc.SetUndoByteLimit(1000);
    doc.Replace(0, doc.Length(), a);  // larger than the budget, still undoable
    EXPECT_EQ(doc.StepCount(), 1);
    doc.Undo();
    EXPECT_EQ(doc.Text(), t);
    EXPECT_FALSE(doc.IsModified());
}

TEST(SequenceDocument, ListenersHearEditsUndoAndRedo) {
    SequenceDocument doc;
    Recorder first, second;
    doc.AddListener(&first);
    doc.AddListener(&second);
    doc.ResetText("ACGTACGT");
    const int view = 0;
    doc.Replace(2, 3, "T", {&view, {2, 5}, {3, 3}, false});
    doc.Undo();
    doc.Redo();
    using R = Recorder::Report;
    const std::vector<R> expected = {
        {{2, 3, 1}, EditCause::Edit, &view, 3},
        {{2, 1, 3}, EditCause::Undo, &view, 5},  // the reverse edit, with the selection before
        {{2, 3, 1}, EditCause::Redo, &view, 3},
    };
    for (const Recorder* r : {&first, &second}) {
        ASSERT_EQ(r->edits.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(r->edits[i].edit, expected[i].edit) << i;
            EXPECT_EQ(r->edits[i].cause, expected[i].cause) << i;
            EXPECT_EQ(r->edits[i].view, expected[i].view) << i;
            EXPECT_EQ(r->edits[i].markedCaret, expected[i].markedCaret) << i;
        }
        EXPECT_EQ(r->resets, 1);
        EXPECT_EQ(r->modified, (std::vector<bool>{true, false, true}));
    }

    doc.RemoveListener(&second);
    doc.Replace(0, 0, "G");
    doc.SetCircular(true);
    doc.SetCircular(true);
    doc.SetDescription("pUC19");
    EXPECT_EQ(first.edits.size(), 4u);
    EXPECT_EQ(second.edits.size(), 3u);
    EXPECT_EQ(first.circular, std::vector<bool>{true});
    EXPECT_EQ(first.descriptions, 1);

    SequenceDocument protein(SequenceKind::Protein);
    protein.SetCircular(true);  // only DNA is circular
    EXPECT_FALSE(protein.IsCircular());
}

TEST(SequenceDocument, ModifiedFollowsTheCleanPoint) {
    SequenceDocument doc;
    Recorder r;
    doc.AddListener(&r);
    doc.ResetText("ACGT");
    EXPECT_FALSE(doc.IsModified());
    doc.Replace(0, 0, "a");
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());

    doc.SetModified(true);  // a result window: modified while clean
    EXPECT_TRUE(doc.IsModified());
    doc.SetModified(false);

    // Saved after an edit: undoing it leaves the saved state; a new edit
    // from there drops the saved state for good.
    doc.Replace(0, 0, "c");
    doc.SetModified(false);
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    doc.Replace(0, 0, "g");
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    doc.ResetText("A");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.StepCount(), 0);
    EXPECT_EQ(r.modified, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

// Ranges owned beside the text: they shift with edits, one inside a deletion
// goes, one cut by it shrinks, and undo must bring back exactly what was there.
struct Ranges final : EditCompanion {
    using List = std::vector<std::pair<std::int64_t, std::int64_t>>;  // [start, end)
    struct Kept final : EditMemento {
        List ranges;
        [[nodiscard]] std::size_t Bytes() const override { return ranges.size() * 16; }
    };
    List ranges;

    // Only an edit that removes part of a range needs to keep anything.
    std::unique_ptr<EditMemento> Capture(const TextEdit& e) override {
        for (const auto& [start, end] : ranges)
            if (end > e.offset && start < e.offset + e.removed) {
                auto kept = std::make_unique<Kept>();
                kept->ranges = ranges;
                return kept;
            }
        return nullptr;
    }
    void Follow(const TextEdit& e) override {
        List next;
        const auto move = [&e](std::int64_t p) {
            return p <= e.offset ? p : std::max(e.offset, p - e.removed) + e.inserted;
        };
        for (const auto& [start, end] : ranges)
            if (move(end) > move(start)) next.emplace_back(move(start), move(end));
        ranges = std::move(next);
    }
    void Restore(const TextEdit& reverse, const EditMemento* memento) override {
        if (memento)
            ranges = static_cast<const Kept*>(memento)->ranges;
        else
            Follow(reverse);
    }
};

TEST(SequenceDocument, CompanionsComeBackExactlyOnUndo) {
    SequenceDocument doc;
    Ranges ranges;
    doc.AddCompanion(&ranges);
    doc.ResetText(std::string(100, 'A'));
    const Ranges::List start = {{10, 20}, {30, 40}, {60, 90}};
    ranges.ranges = start;

    doc.Replace(25, 20, "");  // removes [30, 40)
    EXPECT_EQ(ranges.ranges, (Ranges::List{{10, 20}, {40, 70}}));
    doc.Replace(0, 0, "GG");  // shifts only
    doc.Replace(14, 2, "");   // cuts [12, 22) short
    EXPECT_EQ(ranges.ranges, (Ranges::List{{12, 20}, {40, 70}}));
    EXPECT_GE(doc.UndoBytes(), 32u);

    const auto afterAll = ranges.ranges;
    while (doc.Undo()) {
    }
    EXPECT_EQ(ranges.ranges, start);
    while (doc.Redo()) {
    }
    EXPECT_EQ(ranges.ranges, afterAll);
}

Feature MakeFeature(std::string key, std::string_view location, std::string_view label = {}) {
    Feature f;
    f.key = std::move(key);
    f.location = FeatureLocation::Parse(location);
    if (!label.empty()) f.AddQualifier("label", label);
    return f;
}

std::vector<std::string> Locations(const SequenceDocument& doc) {
    std::vector<std::string> out;
    for (const Feature& f : doc.Features().Features()) out.push_back(f.location.Format());
    return out;
}

// Text edits move the document's features; undo puts back exactly what the
// edit cut or removed, redo does the edit again.
TEST(SequenceDocument, FeaturesFollowTextEditsAndUndo) {
    struct Case {
        const char* what;
        std::int64_t offset, removed;
        std::string inserted;
        std::vector<std::string> after;
    };
    // Features: gene 11..20, CDS complement(31..40), a join across both, and
    // a between-bases site.
    const std::vector<std::string> start = {"11..20", "complement(31..40)", "join(15..18,35..38)", "50^51"};
    const std::vector<Case> cases = {
        {"insert before all", 0, 0, "AAAAAAAAAA", {"21..30", "complement(41..50)", "join(25..28,45..48)", "60^61"}},
        {"insert at a first base", 10, 0, "GG", {"13..22", "complement(33..42)", "join(17..20,37..40)", "52^53"}},
        {"insert inside", 14, 0, "CCC", {"11..23", "complement(34..43)", "join(18..21,38..41)", "53^54"}},
        {"insert after all", 60, 0, "T", start},
        {"delete a feature's tail", 17, 5, "", {"11..17", "complement(26..35)", "join(15..17,30..33)", "45^46"}},
        {"delete one whole feature", 29, 12, "", {"11..20", "join(15..18)", "38^39"}},
        {"delete all but the site", 5, 40, "", {"10^11"}},
        {"replace inside", 12, 4, "TT", {"11..18", "complement(29..38)", "join(15..16,33..36)", "48^49"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SequenceDocument doc;
        Recorder r;
        doc.AddListener(&r);
        doc.ResetText(std::string(60, 'A'));
        std::vector<Feature> features;
        for (const std::string& loc : start) features.push_back(MakeFeature("misc_feature", loc));
        features[0] = MakeFeature("gene", start[0], "\"g1\"");
        doc.SetFeatures(FeatureTable(features));
        const int told = r.features;
        EXPECT_EQ(told, 1);

        ASSERT_TRUE(doc.Replace(c.offset, c.removed, c.inserted));
        EXPECT_EQ(Locations(doc), c.after);
        EXPECT_EQ(r.features, told + 1);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Features().Features(), features);
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(Locations(doc), c.after);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(doc.Features().Features(), features);
        EXPECT_EQ(r.features, told + 4);
    }
}

// Typing inside a feature still merges into one step, and one undo takes
// the feature back to its length.
TEST(SequenceDocument, TypingInsideAFeatureIsOneStep) {
    SequenceDocument doc;
    doc.ResetText(std::string(40, 'A'));
    doc.SetFeatures(FeatureTable({MakeFeature("CDS", "complement(11..30)")}));
    Type(doc, 15, "ACGTACGT");
    EXPECT_EQ(doc.StepCount(), 1);
    EXPECT_EQ(Locations(doc), std::vector<std::string>{"complement(11..38)"});
    doc.Undo();
    EXPECT_EQ(Locations(doc), std::vector<std::string>{"complement(11..30)"});
}

// Added, replaced and removed features are steps among the text's, undone and
// redone in order; a table set on load is not a step and drops the history.
TEST(SequenceDocument, FeatureStepsUndoAndRedo) {
    SequenceDocument doc;
    Recorder r;
    doc.AddListener(&r);
    doc.ResetText(std::string(100, 'C'));
    doc.SetFeatures(FeatureTable({MakeFeature("gene", "1..10"), MakeFeature("gene", "21..30")}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.StepCount(), 0);

    doc.AddFeature(MakeFeature("promoter", "41..50", "\"P1\""));
    doc.Replace(0, 5, "");  // trims the first gene
    doc.ReplaceFeature(0, MakeFeature("CDS", "1..5"));
    doc.RemoveFeature(1);
    doc.AddFeatures({MakeFeature("ORF", "60..80"), MakeFeature("ORF", "complement(61..90)")});
    doc.AddFeatures({});   // nothing
    doc.RemoveFeature(9);  // out of range: nothing
    EXPECT_EQ(doc.StepCount(), 5);
    EXPECT_TRUE(doc.IsModified());
    const std::vector<std::vector<std::string>> states = {
        {"1..10", "21..30"},
        {"1..10", "21..30", "41..50"},
        {"1..5", "16..25", "36..45"},
        {"1..5", "16..25", "36..45"},
        {"1..5", "36..45"},
        {"1..5", "36..45", "60..80", "complement(61..90)"},
    };
    EXPECT_EQ(Locations(doc), states[5]);
    EXPECT_EQ(doc.Features().At(0).key, "CDS");
    for (int i = 4; i >= 0; --i) {
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(Locations(doc), states[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(doc.Features().At(0).key, "gene");
    EXPECT_FALSE(doc.IsModified());
    for (std::size_t i = 1; i <= 5; ++i) {
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(Locations(doc), states[i]) << i;
    }
    EXPECT_EQ(doc.Features().At(1).Name(), "P1");
    EXPECT_EQ(r.features, 1 + 5 + 5 + 5);

    doc.SetFeatures(FeatureTable());
    EXPECT_EQ(doc.StepCount(), 0);
    EXPECT_TRUE(doc.IsModified()) << "the edits are not saved";
    EXPECT_TRUE(doc.Features().empty());
    doc.ResetText("ACGT");
    doc.Replace(0, 0, "G");
    EXPECT_EQ(r.features, 17) << "no features: edits say nothing of them";
}

TEST(SequenceDocument, KeepsTheGenBankHeaderWithoutItsTable) {
    SequenceDocument doc;
    EXPECT_FALSE(doc.GenBankHeader());
    GenBankRecord record = ParseGenBankRecord(
        "LOCUS       X            12 bp    DNA     circular SYN 01-JAN-2000\n"
        "FEATURES             Location/Qualifiers\n"
        "     gene            1..5\n"
        "ORIGIN");
    ASSERT_EQ(record.features.size(), 1u);
    doc.SetGenBankHeader(record);
    ASSERT_TRUE(doc.GenBankHeader());
    EXPECT_EQ(doc.GenBankHeader()->locus.topology, "circular");
    EXPECT_TRUE(doc.GenBankHeader()->features.empty());
}

}  // namespace
}  // namespace basepad
