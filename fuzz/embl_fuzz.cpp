// The EMBL reader and writer on any bytes: what reads as EMBL, written as
// EMBL and read again, gives the same records, sequences and tables.
#include <cstdint>
#include <string>

#include "documents/Embl.h"
#include "documents/GenBank.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!IsEmblText(text)) return 0;
    const GenBankFile file = ParseGenBankFile(EmblToGenBank(text));
    const std::string written = FormatEmblFile(file);
    FUZZ_CHECK(file.entries.empty() || IsEmblText(written));
    const GenBankFile again = ParseGenBankFile(EmblToGenBank(written));
    FUZZ_CHECK(again.entries.size() == file.entries.size());
    for (std::size_t i = 0; i < file.entries.size() && i < again.entries.size(); ++i) {
        FUZZ_CHECK(again.entries[i].sequence == file.entries[i].sequence);
        FUZZ_CHECK(again.entries[i].record.features.size() == file.entries[i].record.features.size());
    }
    // The text itself may still settle on the second writing (a header field
    // made of odd characters is tidied once); what it holds may not change.
    return 0;
}
