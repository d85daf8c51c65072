// Inputs for the graphic-map tests: a hand-made pBR322, random plasmids and
// the features and sites of real GenBank files.
#pragma once

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "graphicmap/MapModel.h"
#include "restriction/ClassicEnzymes.h"

namespace basepad::graphicmap::testing {

// An input with the list that owns its features.
struct Plasmid {
    // The list that input.features points at; the Plasmid owns it so the pointer stays valid for
    // as long as the Plasmid lives.
    FeatureList features;
    MapInput input;
    std::string sequence;
    Plasmid() = default;
    // Copying is deleted because a copy's input.features would still point at the original's list.
    Plasmid(const Plasmid&) = delete;
    Plasmid& operator=(const Plasmid&) = delete;
};

// pBR322 as its map is usually drawn: bla, tet and rop, the origin, and a
// few single cutters (EcoRI sits just before the origin, HindIII just after).
inline std::unique_ptr<Plasmid> Pbr322() {
    auto p = std::make_unique<Plasmid>();
    p->features.Add(86, 1276, 1, "tet", "CDS");
    p->features.Add(3293, 4153, -1, "bla", "CDS");
    p->features.Add(1915, 2106, -1, "rop", "CDS");
    p->features.Add(2535, 3123, -1, "ori", "rep_origin");
    // A feature with from greater than to wraps the origin: here it runs from 4200 through 4361
    // and on to 40.
    p->features.Add(4200, 40, 1, "P3 across origin", "promoter");
    p->features.Add(4154, 4258, -1, "AmpR promoter", "promoter");
    p->input.name = "pBR322";
    p->input.length = 4361;
    p->input.circular = true;
    // The fixture is returned by unique_ptr, so this address into the Plasmid stays stable after
    // return.
    p->input.features = &p->features;
    p->input.sites = {{4359, "EcoRI"}, {29, "HindIII"}, {375, "BamHI"}, {651, "SalI"}, {3608, "PstI"},
                      {3733, "PvuI"}, {1206, "EagI"}, {562, "SphI"}, {2066, "PvuII"}, {23, "ClaI"},
                      {4017, "SspI"}, {3537, "ScaI"}, {185, "EcoRV"}, {1443, "BsaBI"}, {2297, "AflIII"}};
    return p;
}

// A random plasmid: features of random keys, lengths and strands (some across
// the origin), sites of a few dozen made-up enzymes.
// Features and sites: how many, or -1 for a random count (0-60 and 0-120).
inline std::unique_ptr<Plasmid> RandomPlasmid(unsigned seed, int featureCount = -1, int siteCount = -1) {
    std::mt19937 rng(seed);
    auto p = std::make_unique<Plasmid>();
    // The shortest length is 800, so length / 4 is at least 200 and length - 600 and length - 25
    // stay positive for the draws below.
    const std::int64_t length = std::uniform_int_distribution<std::int64_t>(800, 60000)(rng);
    const char* keys[] = {"CDS", "gene", "promoter", "terminator", "rep_origin", "misc_feature", "primer_bind"};
    int features = std::uniform_int_distribution<int>(0, 60)(rng);
    if (featureCount >= 0) features = featureCount;
    for (int i = 0; i < features; ++i) {
        const std::int64_t from = std::uniform_int_distribution<std::int64_t>(1, length)(rng);
        // With a span of 1 to length/4 and a wrap past the end, length 1000, from 900 and span 200
        // give to 1100, which becomes 100.
        const std::int64_t span = std::uniform_int_distribution<std::int64_t>(1, length / 4)(rng);
        std::int64_t to = from + span;
        if (to > length) to -= length;  // across the origin
        // The strand is drawn evenly from -1, 0 and 1.
        const int strand = std::uniform_int_distribution<int>(-1, 1)(rng);
        // The name is the first three letters of the key plus the index, so i = 8 uses keys[1] and
        // gives "gen8"; every fifth name gets a long tail.
        std::string name = std::string(keys[i % 7]).substr(0, 3) + std::to_string(i);
        if (i % 5 == 0) name += " long name of a feature";
        p->features.Add(from, to, strand, name, keys[i % 7]);
    }
    int sites = std::uniform_int_distribution<int>(0, 120)(rng);
    if (siteCount >= 0) sites = siteCount;
    for (int i = 0; i < sites; ++i)
        p->input.sites.push_back({std::uniform_int_distribution<std::int64_t>(1, length)(rng),
                                  "Enz" + std::to_string(i % 40) + (i % 3 ? "I" : "III")});
    // Thirty 600-base ORFs on alternating strands; from is at most length - 600, so to = from +
    // 599 never passes the end.
    for (int i = 0; i < 30; ++i) {
        const std::int64_t from = std::uniform_int_distribution<std::int64_t>(1, length - 600)(rng);
        p->input.orfs.push_back({from, from + 599, i % 2 ? 1 : -1});
    }
    // Eight 20-base primers on alternating strands, which also never wrap.
    for (int i = 0; i < 8; ++i) {
        const std::int64_t from = std::uniform_int_distribution<std::int64_t>(1, length - 25)(rng);
        p->input.primers.push_back({from, from + 19, i % 2 ? 1 : -1, "primer" + std::to_string(i)});
    }
    p->input.name = "random plasmid " + std::to_string(seed);
    p->input.length = length;
    p->input.circular = true;
    p->input.features = &p->features;
    // Both ends of the selection are drawn independently, so from may be greater than to.
    const MapSpan selection{std::uniform_int_distribution<std::int64_t>(1, length)(rng),
                            std::uniform_int_distribution<std::int64_t>(1, length)(rng)};
    p->input.selection = selection;
    return p;
}

// The first record of a GenBank file: its sequence, features (key, simple,
// complement, join and order locations; the name from /label, /gene, /product
// or /note) and the sites of the enzyme table.
inline std::unique_ptr<Plasmid> GenBankPlasmid(const std::string& path) {
    auto p = std::make_unique<Plasmid>();
    std::ifstream file(path);
    std::string line, key, location, name;
    bool inFeatures = false, inSequence = false, inLocation = false;
    // Turns the collected key, location and name into one feature and clears them; it runs at each
    // new key line and at ORIGIN, so the last feature is kept too.
    auto flush = [&] {
        if (key.empty()) return;
        // Any complement( anywhere in the location makes the whole feature minus-strand.
        int strand = location.find("complement(") != std::string::npos ? -1 : 1;
        std::vector<MapSpan> parts;
        std::string digits;
        std::vector<std::int64_t> numbers;
        // A trailing comma closes the last part. Each run of digits becomes a number, and at each
        // comma the first and last numbers form a part, so "join(100..200,300..400)" gives
        // {100,200} and {300,400}, and a single base "5" gives {5,5}.
        for (char ch : location + ",") {
            if (std::isdigit(static_cast<unsigned char>(ch))) {
                digits += ch;
                continue;
            }
            if (!digits.empty()) numbers.push_back(std::stoll(digits));
            digits.clear();
            if (ch == ',' && !numbers.empty()) {
                parts.push_back({numbers.front(), numbers.back()});
                numbers.clear();
            }
        }
        if (!parts.empty()) {
            // The feature spans from the start of the first part to the end of the last; a single
            // part is dropped so only multi-part locations carry parts.
            const std::int64_t from = parts.front().from, to = parts.back().to;
            if (parts.size() == 1) parts.clear();
            p->features.Add(from, to, strand, name, key, parts);
        }
        key.clear();
        location.clear();
        name.clear();
    };
    while (std::getline(file, line)) {
        // The name is the first word after LOCUS.
        if (line.rfind("LOCUS", 0) == 0) {
            std::istringstream in(line.substr(5));
            in >> p->input.name;
        } else if (line.rfind("FEATURES", 0) == 0) {
            inFeatures = true;
        } else if (line.rfind("ORIGIN", 0) == 0) {
            flush();
            inFeatures = false;
            inSequence = true;
        } else if (line.rfind("//", 0) == 0) {
            if (inSequence) break;
        } else if (inSequence) {
            // Only letters are kept, uppercased; position numbers and spaces are dropped.
            for (char ch : line)
                if (std::isalpha(static_cast<unsigned char>(ch)))
                    p->sequence += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        } else if (inFeatures && line.size() > 21 && line[5] != ' ') {
            flush();
            key = line.substr(5, line.find(' ', 5) - 5);
            location = line.substr(21);
            inLocation = true;
        } else if (inFeatures && line.size() > 21) {
            const std::string rest = line.substr(21);
            // Once a qualifier starts, the lines that follow are no longer taken as location, and
            // continued qualifier values are ignored.
            if (rest[0] == '/') {
                inLocation = false;
                for (const char* q : {"/label=", "/gene=", "/product=", "/note="}) {
                    // The name comes from the first line that holds any of these four qualifiers;
                    // quotes are removed and the value is cut to 24 characters.
                    if (!name.empty() || rest.rfind(q, 0) != 0) continue;
                    name = rest.substr(std::string(q).size());
                    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
                    if (name.size() > 24) name = name.substr(0, 24);
                }
            } else if (inLocation) {
                location += rest;
            }
        }
    }
    // The length comes from the letters read, not from the LOCUS line.
    p->input.length = static_cast<std::int64_t>(p->sequence.size());
    p->input.circular = true;
    p->input.features = &p->features;
    p->input.sequence = p->sequence;
    auto rows = EnzymeTableRows();
    SearchAllRows(rows, p->sequence);
    for (const auto& row : rows) {
        // Positions is a comma-separated list, and each non-empty cell becomes a site under the
        // row's enzyme name.
        std::istringstream positions(row.Positions);
        std::string cell;
        while (std::getline(positions, cell, ','))
            if (!cell.empty()) p->input.sites.push_back({std::stoll(cell), row.Name});
    }
    return p;
}

}  // namespace basepad::graphicmap::testing
