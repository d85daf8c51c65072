// The cloning fixture's records (tests/fixtures/cloning_cases.fa, made by
// scripts/make_cloning_fixture.py) and the fixture molecules, for the core
// and the tool's tests.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "cloning/Construct.h"
#include "documents/SequenceFile.h"

namespace basepad::cloningtest {

inline std::string CasesPath() { return std::string(BASEPAD_FIXTURES) + "/cloning_cases.fa"; }

// Record name -> upper-case sequence.
inline const std::map<std::string, std::string>& Cases() {
    static const std::map<std::string, std::string> cases = [] {
        std::map<std::string, std::string> out;
        auto records = ReadSequenceFile(CasesPath(), SequenceKind::DNA, RecordsWanted::All);
        if (!records) throw std::runtime_error("cannot read cloning_cases.fa");
        for (SequenceRecord& r : *records) out[r.description] = std::move(r.sequence);
        return out;
    }();
    return cases;
}

inline const std::string& Case(const std::string& name) {
    const auto it = Cases().find(name);
    if (it == Cases().end()) throw std::runtime_error("no record " + name + " in cloning_cases.fa");
    return it->second;
}

// A fixture file's first record as the tool reads it.
inline Molecule FixtureMolecule(const std::string& file) {
    auto records = ReadSequenceFile(std::string(BASEPAD_FIXTURES) + "/" + file, SequenceKind::DNA, RecordsWanted::First);
    if (!records || records->empty()) throw std::runtime_error("cannot read " + file);
    return MoleculeFromRecord(std::move((*records)[0].description), std::move((*records)[0].sequence), file);
}

inline Molecule CaseMolecule(const std::string& name, bool circular = false) {
    Molecule m;
    m.name = name;
    m.sequence = Case(name);
    m.circular = circular;
    return m;
}

inline std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Whether two circles hold the same sequence from some starting point.
inline bool SameCircle(const std::string& a, const std::string& b) {
    return a.size() == b.size() && (a + a).find(b) != std::string::npos;
}

}  // namespace basepad::cloningtest
