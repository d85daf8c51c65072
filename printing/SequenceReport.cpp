/*
 * Builds the numbered lines of the printed sequence report: VisitSequencePrintLines cuts the
 * sequence into lines and hands each to a callback, and SequencePrintLines collects them into a
 * vector.
 */
#include "printing/SequenceReport.h"

#include <algorithm>

namespace basepad {

void VisitSequencePrintLines(std::string_view sequence, const std::function<void(std::string_view)>& visit) {
    std::string line;
    line.reserve(96);
    for (std::size_t b = 0; b < sequence.size();) {
        line.clear();
        for (int group = 0; group < 6 && b < sequence.size(); ++group) {
            const std::size_t n = std::min<std::size_t>(10, sequence.size() - b);
            line.append(sequence.substr(b, n));
            line += ' ';
            b += n;
        }
        line += ' ';
        // b now counts every residue emitted so far, so a 125-residue sequence ends its third line
        // with 125.
        line += std::to_string(b);
        visit(line);
    }
}

std::vector<std::string> SequencePrintLines(std::string_view sequence) {
    std::vector<std::string> lines;
    lines.reserve((sequence.size() + 59) / 60);
    VisitSequencePrintLines(sequence, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace basepad
