// Print lines of any text: the groups put back together give the text, and
// each line ends with the position of its last residue.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "printing/SequenceReport.h"

using namespace basepad;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t done = 0, lines = 0;
    VisitSequencePrintLines(text, [&](std::string_view line) {
        const std::size_t n = std::min<std::size_t>(60, text.size() - done);
        const std::string suffix = "  " + std::to_string(done + n);
        FUZZ_CHECK(line.size() == n + (n + 9) / 10 - 1 + suffix.size());
        FUZZ_CHECK(line.substr(line.size() - suffix.size()) == suffix);
        for (std::size_t i = 0, at = 0; i < n; ++i, ++at) {
            if (i > 0 && i % 10 == 0) FUZZ_CHECK(line[at++] == ' ');
            FUZZ_CHECK(line[at] == text[done + i]);
        }
        done += n;
        ++lines;
    });
    FUZZ_CHECK(done == text.size() && lines == (text.size() + 59) / 60);
    FUZZ_CHECK(SequencePrintLines(text).size() == lines);
    return 0;
}
