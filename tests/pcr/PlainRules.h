// Slow, literal transcriptions of the primer rules, kept apart from the
// product code so that the optimised scan can be checked against them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pcr/PrimerScan.h"
#include "tests/TestData.h"

namespace basepad::plain {

struct Thermo {
    double dG, dH, dS;
};

std::string Sub(const std::string& x, std::int64_t start, std::int64_t count);
std::string ReverseComplement(const std::string& x);
Thermo OligoThermodynamics(const std::string& oligo);
std::optional<std::int32_t> MeltingTemperature(const std::string& oligo, std::int32_t trisMM, std::int32_t saltMM,
                                               std::int32_t primerNM);
double EndStability(const std::string& oligo);
bool PassesDimerTest(const std::string& p, std::int32_t dimerLimit);
int InternalRepeat(const std::string& p);

// Every row of one scan, forward rows first. The region must lie inside the
// text. Numbering starts after the counters of `numbers`.
std::vector<PrimerCandidate> ScanPrimers(const std::string& text, std::int64_t s, std::int64_t n,
                                         const PrimerParameters& params, const PrimerScanState& numbers = {});

}  // namespace basepad::plain

namespace basepad {

// The rows of the product scan, forward then reverse, in one list; the scan
// leaves its region and numbers in `state`.
std::vector<PrimerCandidate> ScanRows(std::string_view text, ScanRegion region, const PrimerParameters& params,
                                      PrimerScanState& state);
std::vector<PrimerCandidate> ScanRows(std::string_view text, ScanRegion region, const PrimerParameters& params);

using testdata::FixtureSequence;

}  // namespace basepad
