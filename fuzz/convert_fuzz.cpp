// What convert does, on any bytes: a text that is no sequence file is
// refused; a GenBank text written back reads as the same records; any text's
// records written as FASTA, or as new GenBank records, read back as the same
// sequences; and writing what was read back changes nothing more.
#include <cstdint>
#include <string>
#include <vector>

#include "documents/GenBank.h"
#include "documents/SequenceFormat.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

namespace {

// A title on one line, as convert writes a record's first line.
std::string AsFasta(const std::vector<SequenceRecord>& records) {
    std::string out;
    for (const SequenceRecord& r : records) {
        std::string title = r.description.substr(0, r.description.find('\n'));
        out += FormatFasta(title, r.sequence);
    }
    return out;
}

void CheckGenBank(const std::string& text) {
    const GenBankFile file = ParseGenBankFile(text);
    const std::string written = FormatGenBankFile(file);
    const GenBankFile again = ParseGenBankFile(written);
    FUZZ_CHECK(again.entries.size() == file.entries.size());
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        FUZZ_CHECK(again.entries[i].sequence == file.entries[i].sequence);
        FUZZ_CHECK(again.entries[i].record.features.Features() == file.entries[i].record.features.Features());
        FUZZ_CHECK(again.entries[i].record.tableLead == file.entries[i].record.tableLead);
    }
    FUZZ_CHECK(FormatGenBankFile(again) == written);
}

void CheckRecords(const std::string& text, SequenceKind kind) {
    const std::vector<SequenceRecord> records = ParseSequenceRecords(std::string(text), kind);
    FUZZ_CHECK(!records.empty());
    // To FASTA and back, each record read as what it holds (a protein record
    // in a DNA file stays protein): the same sequence; a second round the
    // same text.
    for (const SequenceRecord& r : records) {
        const std::string fasta = AsFasta({r});
        const std::vector<SequenceRecord> fromFasta = ParseSequenceRecords(std::string(fasta), r.kind);
        FUZZ_CHECK(fromFasta.size() == 1);
        FUZZ_CHECK(fromFasta[0].sequence == r.sequence);
        FUZZ_CHECK(AsFasta(fromFasta) == fasta);
    }
    // To a new GenBank record and back: the same letters.
    if (kind == SequenceKind::DNA && records[0].kind == SequenceKind::DNA) {
        const GenBankFile made = ParseGenBankFile(FormatGenBankRecord(GenBankRecord{}, records[0].sequence));
        FUZZ_CHECK(made.entries.size() == 1);
        FUZZ_CHECK(made.entries[0].sequence == records[0].sequence);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    DropByteOrderMark(text);
    if (OddBytes(text)) return 0;  // refused, as every command refuses it
    CheckGenBank(text);
    for (SequenceKind kind : {SequenceKind::DNA, SequenceKind::Protein}) CheckRecords(text, kind);
    return 0;
}
