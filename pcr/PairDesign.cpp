/*
 * Designs PCR primer pairs over a template in three stages. TemplateScan converts the sequence
 * once into prefix sums of nearest-neighbour stacks, GC, non-ACGT letters and over-long runs, so
 * each window's checks and Tm cost the same whatever its length. Candidates filters every window
 * in the forward and reverse zones and scores the survivors. DesignPairs drops candidates whose 3'
 * end occurs again on either strand, searches pairs by product size and penalty with a bounded
 * heap, and checks the costly structures only on kept pairs, repeating the search until all of
 * them pass; the tallies feed Explanation.
 */
#include "pcr/PairDesign.h"

#include "pcr/SecondaryStructure.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

namespace basepad {
namespace {

// Two-bit code of a base in ACGT order, in either case; -1 for any other letter, which the scan
// treats as ambiguous.
int Code(char c) {
    switch (c) {
        case 'A': case 'a': return 0;
        case 'C': case 'c': return 1;
        case 'G': case 'g': return 2;
        case 'T': case 't': return 3;
        default: return -1;
    }
}

// Indexed by that code. 3 - code is the complement, because A-T and C-G sit at mirrored positions.
constexpr char kBases[] = "ACGT";

// Per-base sums over the template, so that every window's figures cost the
// same whatever its length.
class TemplateScan {
public:
    TemplateScan(std::string_view sequence, int maxPolyX, int misprimingEnd)
        : n_(static_cast<std::int64_t>(sequence.size())), k_(misprimingEnd) {
        codes_.resize(sequence.size());
        for (std::size_t i = 0; i < sequence.size(); ++i) codes_[i] = static_cast<signed char>(Code(sequence[i]));
        const StackTable table = NearestNeighbourStacks();
        endAT_ = table.endAT;
        endGC_ = table.endGC;
        symmetryDS_ = table.symmetryDS;
        // Each prefix array has size+1 entries and starts at zero, so a half-open window [s, e)
        // reads its sum as array[e] - array[s].
        dH_.assign(sequence.size() + 1, 0.0);
        dS_.assign(sequence.size() + 1, 0.0);
        gc_.assign(sequence.size() + 1, 0);
        bad_.assign(sequence.size() + 1, 0);
        longRun_.assign(sequence.size() + 1, 0);
        int run = 0;
        for (std::size_t i = 0; i < sequence.size(); ++i) {
            const int b = codes_[i];
            // Stack i pairs base i with base i+1.
            double h = 0, s = 0;
            // A stack touching a non-ACGT base adds nothing; such windows are rejected through
            // bad_ before their energy is used.
            if (i + 1 < sequence.size() && b >= 0 && codes_[i + 1] >= 0) {
                h = table.stacks[b][codes_[i + 1]].dH;
                s = table.stacks[b][codes_[i + 1]].dS;
            }
            dH_[i + 1] = dH_[i] + h;
            dS_[i + 1] = dS_[i] + s;
            gc_[i + 1] = gc_[i] + (b == 1 || b == 2);
            bad_[i + 1] = bad_[i] + (b < 0);
            // run counts identical valid bases ending at i. Example with maxPolyX 4 and AAAAAC at
            // 0..5: run reaches 5 at index 4, so longRun_[5] becomes 1.
            run = i > 0 && b >= 0 && b == codes_[i - 1] ? run + 1 : 1;
            // A run longer than maxPolyX ends here: any window holding the
            // maxPolyX+1 bases up to here holds it.
            longRun_[i + 1] = longRun_[i] + (b >= 0 && run > maxPolyX);
        }
        maxPolyX_ = maxPolyX;
    }

    [[nodiscard]] int EndLength() const { return k_; }

    [[nodiscard]] std::int64_t size() const { return n_; }
    // These queries take half-open windows with 0 <= s <= e <= size().
    [[nodiscard]] bool HasOther(std::int64_t s, std::int64_t e) const { return bad_[e] - bad_[s] > 0; }
    [[nodiscard]] std::int64_t Gc(std::int64_t s, std::int64_t e) const { return gc_[e] - gc_[s]; }
    // Continuing the AAAAAC example: window [0,5) gives from 4 < 5 and longRun_[5] - longRun_[4] =
    // 1, so it has a run. Window [1,6) gives from 5, and the difference is 0, since only four As
    // lie inside.
    [[nodiscard]] bool HasLongRun(std::int64_t s, std::int64_t e) const {
        const std::int64_t from = s + maxPolyX_;  // the run must lie inside the window
        return from < e && longRun_[e] - longRun_[from] > 0;
    }
    [[nodiscard]] int At(std::int64_t i) const { return codes_[static_cast<std::size_t>(i)]; }

    [[nodiscard]] DuplexEnergy Energy(std::int64_t s, std::int64_t e) const {
        DuplexEnergy energy;
        // Stack i joins bases i and i+1, so a window uses stacks s to e-2. Window [10,15) sums
        // four stacks for five bases. Callers pass only windows without other letters, because
        // Candidates checks HasOther first.
        energy.dH = dH_[e - 1] - dH_[s];
        energy.dS = dS_[e - 1] - dS_[s];
        for (const int b : {At(s), At(e - 1)}) {
            const StackTable::Pair& end = b == 0 || b == 3 ? endAT_ : endGC_;
            energy.dH += end.dH;
            energy.dS += end.dS;
        }
        const std::int64_t len = e - s;
        bool symmetric = len % 2 == 0;
        // Same test as NearestNeighbourEnergy: the length is even and each base complements its
        // mirror position.
        for (std::int64_t i = 0; symmetric && i < len / 2; ++i) symmetric = At(s + i) == 3 - At(e - 1 - i);
        if (symmetric) energy.dS += symmetryDS_;
        energy.selfComplementary = symmetric;
        return energy;
    }

    // The 3'-terminal k bases of a primer as a number, read 5'->3' on the
    // primer; `second` is the same for the other strand's reading, which
    // equals the first for a k-mer that is its own reverse complement.
    [[nodiscard]] std::uint64_t EndKey(std::int64_t s, bool reverse, bool* palindrome) const {
        // Two bits per base, so k_ up to 32 fits. Example with k 3 and ACG: code 0b000110 = 6. rc
        // places T, G and C from the low bits, giving 3 + 8 + 16 = 27, which is CGT read 5'->3'.
        // For a reverse primer the window at s is the template whose reverse complement ends the
        // primer.
        std::uint64_t code = 0, rc = 0;
        for (int j = 0; j < k_; ++j) {
            const int b = At(s + j);
            code = code << 2 | static_cast<std::uint64_t>(b);
            rc |= static_cast<std::uint64_t>(3 - b) << (2 * j);
        }
        *palindrome = code == rc;
        return reverse ? rc : code;
    }

    // How often each of the sorted keys occurs on either strand of the
    // template: one pass over it.
    [[nodiscard]] std::vector<int> CountKeys(const std::vector<std::uint64_t>& keys) const {
        std::vector<int> counts(keys.size(), 0);
        // All counts stay zero when there is no end length, the template is shorter than k, or
        // there are no keys.
        if (k_ <= 0 || n_ < k_ || keys.empty()) return counts;
        // Full width at k 32, since shifting a 64-bit one by 64 is undefined.
        const std::uint64_t mask = k_ >= 32 ? ~std::uint64_t{0} : (std::uint64_t{1} << (2 * k_)) - 1;
        std::uint64_t code = 0, rc = 0;
        int valid = 0;
        // Most k-mers of the template are none of the keys: a bit table of
        // their low bits turns those away before the search.
        constexpr std::uint64_t kBits = std::uint64_t{1} << 20;
        // 2^20 bits are 16384 words. A false hit only falls through to the binary search, so the
        // filter saves time but never changes a count.
        std::vector<std::uint64_t> maybe(kBits / 64, 0);
        for (const std::uint64_t key : keys) maybe[(key & (kBits - 1)) / 64] |= std::uint64_t{1} << (key % 64);
        const auto add = [&](std::uint64_t key) {
            if (!(maybe[(key & (kBits - 1)) / 64] >> (key % 64) & 1)) return;
            const auto it = std::lower_bound(keys.begin(), keys.end(), key);
            if (it != keys.end() && *it == key) ++counts[static_cast<std::size_t>(it - keys.begin())];
        };
        for (std::int64_t i = 0; i < n_; ++i) {
            const int b = At(i);
            // A non-ACGT letter restarts the k-mer, so no counted k-mer spans one.
            if (b < 0) {
                valid = 0;
                code = rc = 0;
                continue;
            }
            code = (code << 2 | static_cast<std::uint64_t>(b)) & mask;
            // The complement enters at the top two bits of a k-base key as older bases shift down,
            // so rc stays the reverse complement of the last k bases without masking.
            rc = rc >> 2 | static_cast<std::uint64_t>(3 - b) << (2 * (k_ - 1));
            if (++valid >= k_) {
                // Both readings are added, so a site on the other strand counts for the same key.
                add(code);
                add(rc);
            }
        }
        return counts;
    }

private:
    std::int64_t n_;
    int k_;
    int maxPolyX_ = 0;
    std::vector<signed char> codes_;
    std::vector<double> dH_, dS_;
    std::vector<std::int64_t> gc_, bad_, longRun_;
    StackTable::Pair endAT_, endGC_;
    double symmetryDS_ = 0;
};

// start is the template index of the window's left end in both orientations; gc is a percentage;
// penalty is the weighted deviation from the optima.
struct Candidate {
    std::int64_t start;
    int length;
    double tm;
    double gc;
    double penalty;
};

// Example with opt 60: value 61 and above 1.0 gives 1.0; value 58 and below 0.5 gives 1.0.
double Deviation(double value, double opt, double above, double below) {
    return value > opt ? above * (value - opt) : below * (opt - value);
}

// Checks every window of the allowed lengths whose start lies in
// [firstStart, lastStart] and which ends by `limit`, the survivors with
// their penalties.
std::vector<Candidate> Candidates(const TemplateScan& scan, const PairDesignSettings& p, bool reverse,
                                  std::int64_t firstStart, std::int64_t lastStart, std::int64_t limit,
                                  const std::vector<std::int64_t>& excludedSum, CandidateTally& tally) {
    std::vector<Candidate> found;
    // Each window is tallied under the first check it fails, so the failure counts plus ok add up
    // to considered.
    for (std::int64_t s = std::max<std::int64_t>(firstStart, 0); s <= lastStart; ++s) {
        for (int len = p.lengthMin; len <= p.lengthMax; ++len) {
            const std::int64_t e = s + len;
            // Longer lengths end further along, so none of them fit either.
            if (e > limit) break;
            ++tally.considered;
            if (scan.HasOther(s, e)) {
                ++tally.ambiguous;
                continue;
            }
            // Any excluded base inside the window rejects it.
            if (excludedSum[e] - excludedSum[s] > 0) {
                ++tally.excluded;
                continue;
            }
            const double gc = 100.0 * static_cast<double>(scan.Gc(s, e)) / len;
            if (gc < p.gcMin || gc > p.gcMax) {
                ++tally.gcContent;
                continue;
            }
            if (p.gcClamp > 0) {
                bool clamped = true;
                for (int j = 0; j < p.gcClamp && clamped; ++j) {
                    // The clamp lies at the primer's 3' end: the window's right end for a forward
                    // primer, its left end for a reverse one. A template G or C complements to C
                    // or G, so testing template bases is enough.
                    const int b = reverse ? scan.At(s + j) : scan.At(e - 1 - j);
                    clamped = b == 1 || b == 2;
                }
                if (!clamped) {
                    ++tally.gcClamp;
                    continue;
                }
            }
            const auto tm = DuplexTm(scan.Energy(s, e), static_cast<std::size_t>(len),
                                     static_cast<std::size_t>(scan.Gc(s, e)), p.conditions);
            // A Tm that cannot be computed counts as too low.
            if (!tm || *tm < p.tmMin) {
                ++tally.lowTm;
                continue;
            }
            if (*tm > p.tmMax) {
                ++tally.highTm;
                continue;
            }
            if (scan.HasLongRun(s, e)) {
                ++tally.polyX;
                continue;
            }
            ++tally.ok;
            const PrimerWeights& w = p.primerWeights;
            // Example: Tm 61 against opt 60 with tmAbove 1, length and GC at their optima, gives
            // penalty 1.0.
            const double penalty = Deviation(*tm, p.tmOpt, w.tmAbove, w.tmBelow) +
                                   Deviation(len, p.lengthOpt, w.lengthAbove, w.lengthBelow) +
                                   Deviation(gc, p.gcOpt, w.gcAbove, w.gcBelow);
            found.push_back({s, len, *tm, gc, penalty});
        }
    }
    return found;
}

// A forward sequence is rewritten in upper case through its codes, which relies on the window
// holding only ACGT; a reverse sequence is the reverse complement.
DesignedPrimer Describe(const Candidate& c, bool reverse, std::string_view sequence) {
    DesignedPrimer primer;
    primer.start = c.start;
    primer.length = c.length;
    primer.reverse = reverse;
    const std::string_view bases = sequence.substr(static_cast<std::size_t>(c.start), static_cast<std::size_t>(c.length));
    if (reverse) {
        primer.sequence = ReverseComplementDna(bases);
    } else {
        primer.sequence.reserve(bases.size());
        for (const char b : bases) primer.sequence += kBases[Code(b)];
    }
    primer.tm = c.tm;
    primer.gcPercent = c.gc;
    primer.penalty = c.penalty;
    return primer;
}

// Zero counts are left out. Considered 10 with 3 low tm and 7 ok reads "considered 10, low tm 3,
// ok 7".
void Append(std::string& text, const char* what, std::int64_t count) {
    if (count == 0) return;
    text += ", ";
    text += what;
    text += ' ';
    text += std::to_string(count);
}

}  // namespace

// Output is upper case; any letter other than ACGT becomes N.
std::string ReverseComplementDna(std::string_view dna) {
    std::string out(dna.size(), 'N');
    for (std::size_t i = 0; i < dna.size(); ++i) {
        const int b = Code(dna[dna.size() - 1 - i]);
        if (b >= 0) out[i] = kBases[3 - b];
    }
    return out;
}

std::string CandidateTally::Text() const {
    // Fields follow Candidates' check order, then mispriming and structure, which DesignPairs
    // applies later.
    std::string text = "considered " + std::to_string(considered);
    Append(text, "ambiguous bases", ambiguous);
    Append(text, "in excluded region", excluded);
    Append(text, "GC content failed", gcContent);
    Append(text, "GC clamp failed", gcClamp);
    Append(text, "low tm", lowTm);
    Append(text, "high tm", highTm);
    Append(text, "long poly-x seq", polyX);
    Append(text, "second 3' site", mispriming);
    Append(text, "high structure tm", structure);
    text += ", ok " + std::to_string(ok);
    return text;
}

std::string PairTally::Text() const {
    std::string text = "considered " + std::to_string(considered);
    Append(text, "unacceptable product size", productSize);
    Append(text, "tm diff too large", tmDifference);
    Append(text, "high dimer tm", dimer);
    text += ", ok " + std::to_string(ok);
    return text;
}

std::string PairDesignResult::Explanation() const {
    const auto worst = [](const CandidateTally& t) {
        const std::pair<std::int64_t, const char*> checks[] = {
            {t.ambiguous, "ambiguous bases"}, {t.excluded, "excluded regions"}, {t.gcContent, "GC content"},
            {t.gcClamp, "GC clamp"},          {t.lowTm, "Tm too low"},          {t.highTm, "Tm too high"},
            {t.polyX, "poly-X runs"},         {t.mispriming, "second 3' sites on the template"},
            {t.structure, "hairpins and self-dimers"},
        };
        // max_element keeps the first of equal counts, so a tie names the check listed earlier.
        const auto* most = std::max_element(std::begin(checks), std::end(checks),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        return std::string(most->second) + " (" + std::to_string(most->first) + " of " +
               std::to_string(t.considered) + ")";
    };
    std::string text;
    if (!pairs.empty()) {
        // With pairs found, only the tallies follow, starting with a line break.
        text = "";
    } else if (forward.considered == 0 || reverse.considered == 0) {
        text = "No primer pair: there is no room for a ";
        text += forward.considered == 0 ? "forward" : "reverse";
        text += " primer of the allowed length in the allowed region.";
    } else if (forward.ok == 0 && reverse.ok == 0) {
        text = "No primer pair: no forward or reverse primer passes; forward mostly removed by " + worst(forward) +
               ", reverse by " + worst(reverse) + ".";
    } else if (forward.ok == 0) {
        text = "No primer pair: no forward primer passes, most removed by " + worst(forward) + ".";
    } else if (reverse.ok == 0) {
        text = "No primer pair: no reverse primer passes, most removed by " + worst(reverse) + ".";
    } else if (pairTally.productSize == pairTally.considered) {
        text = "No primer pair: no forward and reverse primer make a product in the size range.";
    } else if (pairTally.dimer > 0 && pairTally.tmDifference == 0) {
        text = "No primer pair: the primers of every pair of the right product size pair with each other.";
    } else {
        text = "No primer pair: the Tm difference removed every pair of the right product size.";
    }
    text += "\nForward: " + forward.Text() + "\nReverse: " + reverse.Text() + "\nPairs: " + pairTally.Text();
    return text;
}

// Returns the first problem found, as text, for a template of `length` bases; no value means the
// settings can be used.
std::optional<std::string> PairDesignSettingsProblem(const PairDesignSettings& p, std::int64_t length) {
    // Spans are half-open, non-empty and within [0, length].
    const auto within = [length](const TemplateSpan& s) { return s.start >= 0 && s.start < s.end && s.end <= length; };
    if (p.target && !within(*p.target)) return "the target lies outside the template";
    if (p.included && !within(*p.included)) return "the included region lies outside the template";
    for (const TemplateSpan& s : p.excluded)
        if (!within(s)) return "an excluded region lies outside the template";
    if (p.target && p.included && (p.target->start < p.included->start || p.target->end > p.included->end))
        return "the target lies outside the included region";
    if (p.lengthMin < 1 || p.lengthMin > p.lengthMax || p.lengthOpt < p.lengthMin || p.lengthOpt > p.lengthMax)
        return "primer lengths must satisfy 1 <= min <= opt <= max";
    if (p.lengthMax > 36) return "primers longer than 36 bases are beyond the nearest-neighbour Tm";
    if (p.productMin < 1 || p.productMin > p.productMax) return "the product size range must satisfy 1 <= min <= max";
    if (p.tmMin > p.tmOpt || p.tmOpt > p.tmMax) return "Tm limits must satisfy min <= opt <= max";
    if (p.gcMin < 0 || p.gcMin > p.gcMax || p.gcMax > 100) return "GC limits must satisfy 0 <= min <= max <= 100";
    // Keeping the clamp within the shortest primer keeps Candidates' clamp loop inside the window.
    if (p.gcClamp < 0 || p.gcClamp > p.lengthMin) return "the GC clamp must be from 0 to the shortest primer length";
    if (p.maxPolyX < 1) return "the longest run must be at least 1";
    // The limit of 32 lets a 3' end fit a 64-bit key at two bits per base. Keeping it within
    // lengthMin keeps EndKey reading inside the primer.
    if (p.misprimingEnd < 0 || p.misprimingEnd > 32 || p.misprimingEnd > p.lengthMin)
        return "the mispriming end must be from 0 to 32 bases and no longer than the shortest primer";
    if (p.count < 1) return "the number of pairs must be at least 1";
    if (p.conditions.dnaNM <= 0 || p.conditions.monovalentMM < 0 || p.conditions.divalentMM < 0 ||
        p.conditions.dntpMM < 0)
        return "concentrations must not be negative, and the DNA concentration must be positive";
    return std::nullopt;
}

// Expects settings that PairDesignSettingsProblem accepts for this template, since the spans index
// prefix arrays directly.
PairDesignResult DesignPairs(std::string_view sequence, const PairDesignSettings& p) {
    PairDesignResult result;
    const TemplateScan scan(sequence, p.maxPolyX, p.misprimingEnd);
    const std::int64_t n = scan.size();
    const TemplateSpan region = p.included.value_or(TemplateSpan{0, n});

    // Excluded spans are clipped to the template; overlapping spans just mark a base twice.
    std::vector<bool> excludedBase(static_cast<std::size_t>(n), false);
    for (const TemplateSpan& s : p.excluded)
        for (std::int64_t i = std::max<std::int64_t>(s.start, 0); i < std::min(s.end, n); ++i)
            excludedBase[static_cast<std::size_t>(i)] = true;
    std::vector<std::int64_t> excludedSum(static_cast<std::size_t>(n) + 1, 0);
    for (std::int64_t i = 0; i < n; ++i)
        excludedSum[static_cast<std::size_t>(i) + 1] = excludedSum[static_cast<std::size_t>(i)] + excludedBase[static_cast<std::size_t>(i)];

    // Where each primer may stand: before and after the target, within reach
    // of the largest product.
    std::int64_t fwdFirst = region.start, fwdLimit = region.end, revFirst = region.start, revLimit = region.end;
    // Example: target [100,120), lengthMin 18, productMax 300. Forward primers must end by 100 and
    // start at or after -162, which clips to the region. Reverse primers start at 120 or later and
    // end by 100 - 18 + 300 = 382.
    if (p.target) {
        fwdLimit = p.target->start;
        revFirst = p.target->end;
        fwdFirst = std::max(fwdFirst, p.target->end + p.lengthMin - p.productMax);
        revLimit = std::min(revLimit, p.target->start - p.lengthMin + p.productMax);
    }
    // The last start is where the shortest primer still ends by the limit.
    auto forward = Candidates(scan, p, false, fwdFirst, fwdLimit - p.lengthMin, fwdLimit, excludedSum,
                                    result.forward);
    auto reverse = Candidates(scan, p, true, revFirst, revLimit - p.lengthMin, revLimit, excludedSum,
                              result.reverse);

    // A second site for a 3' end: the ends of all survivors counted in one
    // pass over the template, rather than an index of all its k-mers.
    if (p.misprimingEnd > 0) {
        struct End {
            std::uint64_t key;
            bool palindrome;
        };
        const auto endsOf = [&](const std::vector<Candidate>& list, bool rev) {
            std::vector<End> ends(list.size());
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Candidate& c = list[i];
                ends[i].key = scan.EndKey(rev ? c.start : c.start + c.length - p.misprimingEnd, rev, &ends[i].palindrome);
            }
            return ends;
        };
        const std::vector<End> forwardEnds = endsOf(forward, false), reverseEnds0 = endsOf(reverse, true);
        // Keys are sorted and made unique because CountKeys and keep binary search them.
        std::vector<std::uint64_t> keys;
        keys.reserve(forwardEnds.size() + reverseEnds0.size());
        for (const End& e : forwardEnds) keys.push_back(e.key);
        for (const End& e : reverseEnds0) keys.push_back(e.key);
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        const std::vector<int> counts = scan.CountKeys(keys);
        const auto keep = [&](std::vector<Candidate>& list, const std::vector<End>& ends, CandidateTally& tally) {
            std::size_t out = 0;
            for (std::size_t i = 0; i < list.size(); ++i) {
                // Every end's key is in keys, so lower_bound finds it exactly.
                const auto at = std::lower_bound(keys.begin(), keys.end(), ends[i].key) - keys.begin();
                // Its own site counts once, twice for an end that is its own reverse complement.
                if (counts[static_cast<std::size_t>(at)] > (ends[i].palindrome ? 2 : 1)) {
                    // The candidate was counted ok by Candidates, so it moves to the mispriming
                    // tally.
                    ++tally.mispriming;
                    --tally.ok;
                    continue;
                }
                // Compacts in place and keeps the order.
                list[out++] = list[i];
            }
            list.resize(out);
        };
        keep(forward, forwardEnds, result.forward);
        keep(reverse, reverseEnds0, result.reverse);
    }

    // Reverse primers by where they end, so that the ones making a product
    // of the right size with a forward primer are one range.
    std::sort(reverse.begin(), reverse.end(), [](const Candidate& a, const Candidate& b) {
        return a.start + a.length < b.start + b.length;
    });
    // Runs parallel to the sorted reverse list, for binary searching by product end.
    std::vector<std::int64_t> reverseEnds(reverse.size());
    for (std::size_t i = 0; i < reverse.size(); ++i) reverseEnds[i] = reverse[i].start + reverse[i].length;
    // The lowest reverse penalty bounds the best pair any forward primer can make.
    double bestReverse = 1e300;
    for (const Candidate& c : reverse) bestReverse = std::min(bestReverse, c.penalty);

    // Forward indices by ascending penalty, then start, so pruning can stop at the first forward
    // primer that cannot enter.
    std::vector<std::size_t> order(forward.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&forward](std::size_t a, std::size_t b) {
        return forward[a].penalty < forward[b].penalty ||
               (forward[a].penalty == forward[b].penalty && forward[a].start < forward[b].start);
    });

    struct Found {
        double penalty;
        std::size_t f, r;
    };
    // Equal penalties (within rounding): the forward primer further along
    // first, then the reverse primer ending sooner, then the shorter primers
    // (the order design tools commonly list ties in).
    const auto better = [&](const Found& a, const Found& b) {
        // Penalties within 1e-9 count as equal.
        if (std::fabs(a.penalty - b.penalty) > 1e-9) return a.penalty < b.penalty;
        const Candidate &fa = forward[a.f], &fb = forward[b.f], &ra = reverse[a.r], &rb = reverse[b.r];
        if (fa.start != fb.start) return fa.start > fb.start;
        if (ra.start + ra.length != rb.start + rb.length) return ra.start + ra.length < rb.start + rb.length;
        if (fa.length != fb.length) return fa.length < fb.length;
        return ra.length < rb.length;
    };
    // The worst kept pair on top.
    // Structures cost far more than the other checks: the search runs on
    // the cheap checks alone, then the pairs it keeps are checked in order;
    // a primer or pair that fails is struck off and the search runs again,
    // until the pairs kept all pass.
    // Worked out only when there is a limit to compare with.
    const auto over = [&p](const std::optional<double>& limit, auto&& structure) {
        // With no limit set, the structure is never computed.
        if (!limit) return false;
        const std::optional<Structure> s = structure(p.conditions);
        return s && s->tm > *limit;
    };
    // Per-primer cache: 0 unchecked, 1 passes, 2 fails.
    std::vector<signed char> forwardFolds(forward.size(), 0), reverseFolds(reverse.size(), 0);
    // Forward texts are built up front; a reverse text is filled on its first folds call.
    std::vector<std::string> forwardText(forward.size()), reverseText(reverse.size());
    // The whole primers, tails included.
    for (std::size_t i = 0; i < forward.size(); ++i)
        forwardText[i] = p.forwardTail + Describe(forward[i], false, sequence).sequence;
    const auto folds = [&](std::size_t index, bool rev) {
        signed char& known = rev ? reverseFolds[index] : forwardFolds[index];
        if (known == 0) {
            std::string& text = rev ? reverseText[index] : forwardText[index];
            if (rev) text = p.reverseTail + Describe(reverse[index], true, sequence).sequence;
            const bool bad =
                over(p.maxHairpinTm, [&](const TmConditions& c) { return HairpinStructure(text, c); }) ||
                over(p.maxSelfDimerTm, [&](const TmConditions& c) { return DimerStructure(text, text, DimerKind::Any, c); }) ||
                over(p.maxSelfEndTm,
                     [&](const TmConditions& c) { return DimerStructure(text, text, DimerKind::EndFirst, c); });
            // A primer fails when any of its set limits is exceeded. The failure is tallied once,
            // because the result is cached.
            known = bad ? 2 : 1;
            if (bad) {
                CandidateTally& tally = rev ? result.reverse : result.forward;
                ++tally.structure;
                --tally.ok;
            }
        }
        return known == 2;
    };
    std::vector<std::pair<std::size_t, std::size_t>> dimerPairs;  // sorted
    // Reads both texts, so it must run after folds for both primers; the call in the loop below
    // keeps that order.
    const auto pairsWell = [&](std::size_t fi, std::size_t ri) {
        // With neither pair limit set, every pair passes without any structure work.
        if (!p.maxPairDimerTm && !p.maxPairEndTm) return true;
        const std::string& a = forwardText[fi];
        const std::string& b = reverseText[ri];
        // The end-first dimer is tested both ways round, since either primer's 3' end may start
        // it.
        if (over(p.maxPairDimerTm, [&](const TmConditions& c) { return DimerStructure(a, b, DimerKind::Any, c); }) ||
            over(p.maxPairEndTm, [&](const TmConditions& c) { return DimerStructure(a, b, DimerKind::EndFirst, c); }) ||
            over(p.maxPairEndTm, [&](const TmConditions& c) { return DimerStructure(b, a, DimerKind::EndFirst, c); })) {
            dimerPairs.insert(std::upper_bound(dimerPairs.begin(), dimerPairs.end(), std::make_pair(fi, ri)),
                              {fi, ri});
            ++result.pairTally.dimer;
            return false;
        }
        return true;
    };
    std::vector<std::pair<std::size_t, std::size_t>> goodPairs;  // sorted: checked and passed
    const PairWeights& w = p.pairWeights;
    // With no product optimum set, the minimum product size serves as the optimum.
    const std::int64_t productOpt = p.productOpt.value_or(p.productMin);
    // Counts every forward-reverse combination that survived the mispriming step.
    result.pairTally.considered = static_cast<std::int64_t>(forward.size()) * static_cast<std::int64_t>(reverse.size());
    std::vector<Found> best;
    // Each failing round bars at least one primer or pair that was kept, so the set of admissible
    // pairs shrinks strictly and the loop ends.
    for (bool first = true;; first = false) {
        // The comparator orders better first, so top() is the worst kept pair.
        std::priority_queue<Found, std::vector<Found>, decltype(better)> kept(better);
        std::int64_t inRange = 0, tmDifference = 0, ok = 0;
        bool pruning = false;
        for (const std::size_t fi : order) {
            const Candidate& f = forward[fi];
            // Example: f.start 100 and product 150 to 300 select reverse primers ending in [250,
            // 400]; the product is end - 100.
            const auto lo = std::lower_bound(reverseEnds.begin(), reverseEnds.end(), f.start + p.productMin);
            const auto hi = std::upper_bound(reverseEnds.begin(), reverseEnds.end(), f.start + p.productMax);
            // Counted before pruning, so the product size tally covers every forward primer.
            inRange += hi - lo;
            // Pair penalties only add to the primers' own, so once the best
            // possible pair of this forward primer cannot enter, none after can.
            if (!pruning && static_cast<int>(kept.size()) == p.count &&
                w.primers * (f.penalty + bestReverse) > kept.top().penalty)
                pruning = true;
            // Primers already known to fail are skipped, and so is every forward primer once
            // pruning starts.
            if (pruning || forwardFolds[fi] == 2) continue;
            for (auto it = lo; it != hi; ++it) {
                const std::size_t ri = static_cast<std::size_t>(it - reverseEnds.begin());
                const Candidate& r = reverse[ri];
                // A reverse primer starting before the forward one ends is removed from inRange
                // and counts as a product size failure.
                if (r.start < f.start + f.length) {  // the reverse primer must lie beyond the forward one
                    --inRange;
                    continue;
                }
                const double base = w.primers * (f.penalty + r.penalty);
                // If the primers' weighted penalties alone exceed the worst kept pair's, the pair
                // is skipped before the Tm check and is not tallied there.
                if (static_cast<int>(kept.size()) == p.count && base > kept.top().penalty) continue;
                const double difference = std::fabs(f.tm - r.tm);
                if (difference > p.maxTmDifference) {
                    ++tmDifference;
                    continue;
                }
                // Primers and pairs struck off in earlier rounds are skipped.
                if (reverseFolds[ri] == 2 ||
                    std::binary_search(dimerPairs.begin(), dimerPairs.end(), std::make_pair(fi, ri)))
                    continue;
                ++ok;
                const std::int64_t product = *it - f.start;
                // Pair penalty = weighted primer penalties + weighted Tm difference + product size
                // deviation.
                const double penalty = base + w.tmDifference * difference +
                                       Deviation(static_cast<double>(product), static_cast<double>(productOpt),
                                                 w.productAbove, w.productBelow);
                const Found candidate{penalty, fi, ri};
                // The heap holds at most p.count pairs; a new pair replaces the worst only when it
                // is better.
                if (static_cast<int>(kept.size()) < p.count) {
                    kept.push(candidate);
                } else if (better(candidate, kept.top())) {
                    kept.pop();
                    kept.push(candidate);
                }
            }
        }
        // Product size and Tm difference tallies come from the first round, before any strikes
        // change the search.
        if (first) {
            result.pairTally.productSize = result.pairTally.considered - inRange;
            result.pairTally.tmDifference = tmDifference;
        }
        // ok reflects the final round.
        result.pairTally.ok = ok;
        best.clear();
        while (!kept.empty()) {
            best.push_back(kept.top());
            kept.pop();
        }
        // Popping yields worst first, so reversing puts the best pair first.
        std::reverse(best.begin(), best.end());
        bool allPass = true;
        for (const Found& found : best) {
            const auto key = std::make_pair(found.f, found.r);
            // A pair already checked and passed is not checked again.
            if (std::binary_search(goodPairs.begin(), goodPairs.end(), key)) continue;
            // Both primers are judged (not short-circuited), so a second bad one is known too.
            if (folds(found.f, false) | folds(found.r, true) || !pairsWell(found.f, found.r)) {
                allPass = false;
                continue;
            }
            goodPairs.insert(std::upper_bound(goodPairs.begin(), goodPairs.end(), key), key);
        }
        // Only a round whose kept pairs all pass ends the search.
        if (allPass) break;
    }
    for (const Found& found : best) {
        DesignedPair pair;
        pair.forward = Describe(forward[found.f], false, sequence);
        pair.reverse = Describe(reverse[found.r], true, sequence);
        pair.forward.tail = p.forwardTail;
        pair.reverse.tail = p.reverseTail;
        // Product size counts template bases from the forward start to the reverse end; tails are
        // not included.
        pair.productSize = reverse[found.r].start + reverse[found.r].length - forward[found.f].start;
        pair.penalty = found.penalty;
        result.pairs.push_back(std::move(pair));
    }
    return result;
}

}  // namespace basepad
