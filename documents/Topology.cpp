/*
 * Finds the first line that starts with the word LOCUS and returns the first of its words that
 * reads circular or linear in any case. Once a LOCUS line is found, no later line is looked at.
 */
#include "documents/Topology.h"

namespace basepad {

namespace {

// Only word is folded to lower case, so lower must already be lower case.
bool EqualsFolded(std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<Topology> LocusTopology(std::string_view description) {
    // A release header may stand before the record, so look at every line.
    std::size_t start = 0;
    while (start < description.size()) {
        std::size_t end = description.find('\n', start);
        if (end == std::string_view::npos) end = description.size();
        const std::string_view line = description.substr(start, end - start);
        start = end + 1;
        // A line such as "LOCUSX" is not a LOCUS line; "LOCUS" alone is, and has no words.
        if (line.substr(0, 5) != "LOCUS" || (line.size() > 5 && !IsBlank(line[5]))) continue;
        std::size_t i = 5;
        while (i < line.size()) {
            while (i < line.size() && IsBlank(line[i])) ++i;
            const std::size_t from = i;
            while (i < line.size() && !IsBlank(line[i])) ++i;
            const std::string_view word = line.substr(from, i - from);
            if (EqualsFolded(word, "circular")) return Topology::Circular;
            if (EqualsFolded(word, "linear")) return Topology::Linear;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace basepad
