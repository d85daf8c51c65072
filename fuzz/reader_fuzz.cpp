// The reader on any bytes: text-mode rules, the split into records, and the
// file, descriptor and stream paths agreeing with each other.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "documents/SequenceFile.h"
#include "documents/SequenceText.h"
#include "documents/SnapGene.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

namespace {

bool Inside(std::string_view part, std::string_view whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

bool OnlyKept(std::string_view s, SequenceKind kind) {
    return std::all_of(s.begin(), s.end(), [kind](char c) { return InKeptAlphabet(c, kind); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string text = bytes;
    ApplyTextModeRead(text);
    FUZZ_CHECK(text.size() <= bytes.size());
    FUZZ_CHECK(text.find('\r') == std::string::npos && text.find('\x1A') == std::string::npos);

    std::istringstream stream(bytes);
    // A SnapGene file is binary: read as its bytes, not by the text-mode rules.
    const bool snapGene = IsSnapGene(bytes);
    FUZZ_CHECK(ReadTextStream(stream) == (snapGene ? bytes : text));

    const SplitText first = SplitSequenceFile(text);
    FUZZ_CHECK(Inside(first.description, text) && Inside(first.body, text));
    const auto splits = SplitSequenceRecords(text);
    FUZZ_CHECK(!splits.empty());
    FUZZ_CHECK(splits[0].description == first.description && splits[0].body == first.body);
    for (std::size_t i = 0; i < splits.size(); ++i) {
        FUZZ_CHECK(Inside(splits[i].description, text) && Inside(splits[i].body, text));
        if (i > 0) FUZZ_CHECK(splits[i].body.data() >= splits[i - 1].body.data() + splits[i - 1].body.size());
    }

    for (SequenceKind kind : {SequenceKind::DNA, SequenceKind::Protein}) {
        const auto records = ParseSequenceRecords(std::string(text), kind);
        FUZZ_CHECK(records.size() == splits.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            // A record says what it holds (a protein LOCUS line in a DNA read);
            // gaps in an annotated DNA record keep their place as N.
            const SequenceKind held = records[i].kind;
            FUZZ_CHECK(OnlyKept(records[i].sequence, held));
            if (records[i].gapsAsN == 0) FUZZ_CHECK(records[i].sequence == FilterSequence(splits[i].body, held));
        }
        const SequenceRecord only = ParseFirstSequenceRecord(std::string(text), kind);
        FUZZ_CHECK(only.sequence == records[0].sequence && only.description == records[0].description);
    }

    // The descriptor path, as for a file (a memory file is a regular file).
    const int fd = ::memfd_create("reader_fuzz", MFD_CLOEXEC);
    if (fd >= 0) {
        if (::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::lseek(fd, 0, SEEK_SET) == 0) {
            const auto read = ReadSequenceDescriptor(fd, SequenceKind::DNA, RecordsWanted::All);
            // EMBL and SnapGene are read as the GenBank text of their records;
            // a byte-order mark is skipped before anything else is looked at.
            std::string unmarked = snapGene ? bytes : text;
            const auto foreign = ReadForeignAsGenBank(unmarked);
            DropByteOrderMark(unmarked);
            const auto expected =
                foreign ? std::vector<SequenceRecord>{} : ParseSequenceRecords(std::string(unmarked), SequenceKind::DNA);
            // A text that is no sequence file is refused with what it holds.
            const auto odd = foreign ? foreign : OddContent(unmarked);
            FUZZ_CHECK(read.has_value() == !odd);
            if (odd) FUZZ_CHECK(LastReadFailure() == *odd);
            FUZZ_CHECK(!read || read->size() == expected.size());
            for (std::size_t i = 0; read && i < expected.size(); ++i)
                FUZZ_CHECK((*read)[i].sequence == expected[i].sequence &&
                           (*read)[i].description == expected[i].description);
        }
        ::close(fd);
    }
    return 0;
}
