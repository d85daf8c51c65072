// What many tests read or make: the fixture files under tests/fixtures and
// random sequences. Header-only, for the GoogleTest and the Qt Test targets
// alike (each defines BASEPAD_FIXTURES).
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "documents/SequenceFile.h"
#include "documents/SequenceFormat.h"
#include "restriction/ClassicEnzymes.h"

namespace basepad::testdata {

inline std::string FixturePath(std::string_view name) {
    return std::string(BASEPAD_FIXTURES) + "/" + std::string(name);
}

// A fixture as the program reads a text file. A missing fixture fails the
// test that asked for it (the exception is reported as the test's failure).
inline std::string FixtureText(std::string_view name) {
    auto text = ReadTextFile(FixturePath(name));
    if (!text) throw std::runtime_error("cannot read the fixture " + std::string(name));
    return std::move(*text);
}

// A fixture's bytes as they are on disk (empty when it cannot be opened).
inline std::string FixtureBytes(std::string_view name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The first DNA record's sequence of a fixture, as read.
inline std::string FixtureSequence(std::string_view name) {
    return ParseFirstSequenceRecord(FixtureText(name), SequenceKind::DNA).sequence;
}

// The same in upper case, as the site searches take it.
inline std::string UpperFixtureSequence(std::string_view name) { return UpperCaseSequence(FixtureSequence(name)); }

// `length` letters drawn from `letters` (a letter given twice comes twice as
// often); the same engine state gives the same text.
template <class Engine>
std::string RandomDna(Engine& random, std::size_t length, std::string_view letters = "ACGT") {
    std::string text(length, 'A');
    for (char& c : text) c = letters[random() % letters.size()];
    return text;
}

}  // namespace basepad::testdata
