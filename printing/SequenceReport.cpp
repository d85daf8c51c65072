#include "printing/SequenceReport.h"

#include <algorithm>

namespace basepad {

std::vector<std::string> SequencePrintLines(std::string_view sequence) {
    std::vector<std::string> lines;
    lines.reserve((sequence.size() + 59) / 60);
    for (std::size_t b = 0; b < sequence.size();) {
        std::string line;
        line.reserve(80);
        for (int group = 0; group < 6 && b < sequence.size(); ++group) {
            const std::size_t n = std::min<std::size_t>(10, sequence.size() - b);
            line.append(sequence.substr(b, n));
            line += ' ';
            b += n;
        }
        line += ' ';
        line += std::to_string(b);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace basepad
