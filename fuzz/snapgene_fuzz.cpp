// The SnapGene reader on any bytes behind the cookie: a record or a message,
// never a crash; what it reads, written as GenBank and read again, is the same.
#include <cstdint>
#include <string>

#include "documents/GenBank.h"
#include "documents/SnapGene.h"
#include "fuzz/FuzzCheck.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The fuzzer's bytes follow a cookie, so that every input reaches the packets.
    std::string bytes("\x09\x00\x00\x00\x0eSnapGene\x00\x01\x00\x0f\x00\x14", 19);
    bytes.append(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto text = SnapGeneToGenBank(bytes, why);
    if (!text) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    const GenBankFile file = ParseGenBankFile(*text);
    FUZZ_CHECK(file.entries.size() == 1);
    const GenBankFile again = ParseGenBankFile(FormatGenBankFile(file));
    FUZZ_CHECK(again.entries.size() == 1);
    FUZZ_CHECK(again.entries[0].sequence == file.entries[0].sequence);
    FUZZ_CHECK(again.entries[0].record.features.Features() == file.entries[0].record.features.Features());
    return 0;
}
