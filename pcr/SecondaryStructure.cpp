/*
 * Finds the most stable dimer or hairpin of A/C/G/T strands by dynamic programming over a grid of
 * base pairs. Letters become codes 0-3, and two codes pair when they sum to 3. Alignment sets a
 * top strand against a reversed bottom strand and prices each move between pairs (stack, mismatch,
 * bulge, interior loop) and each helix end. DimerStructure fills its grid with the best helix
 * ending at each pair, working from the top left. HairpinStructure fills its grid from the inner
 * pairs outward. Both pass the winner to Finish, which adds the salt term, the free energy at 37 C
 * and the Tm.
 */
#include "pcr/SecondaryStructure.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace basepad {
namespace {

constexpr double kNone = 1e30;  // no value for this combination
struct KeyedBonus {
    const char* key;
    double dH, dS;
};
#include "pcr/StructureTables.inc"

// Gas constant in cal/(K mol), then the 0 C offset and 37 C in kelvin; dH figures here are in
// cal/mol and dS in cal/(K mol).
constexpr double kGas = 1.9872;
constexpr double kKelvin = 273.15;
constexpr double kT37 = 310.15;
constexpr double kInitDH = 200, kInitDS = -5.7;  // duplex initiation
constexpr double kTerminalAtDH = 2200, kTerminalAtDS = 6.9;
constexpr double kAsymmetryDS = -300.0 / kT37;  // 0.3 kcal/mol per unpaired base of difference
// Upper bound on the unpaired bases between two consecutive pairs, summed over both strands, and
// on a hairpin loop's size.
constexpr int kMaxLoop = 30;

// Table gaps and unset Energy cells hold kNone (1e30), so anything at or beyond ±1e29 counts as
// missing; a sum that includes a gap also comes out missing.
bool Finite(double v) { return v < 1e29 && v > -1e29; }

// Codes are chosen so that complementary bases sum to 3 (A 0 + T 3, C 1 + G 2), which is all that
// Pair tests; -1 marks any other letter.
int Code(char c) {
    switch (c) {
        case 'A': case 'a': return 0;
        case 'C': case 'c': return 1;
        case 'G': case 'g': return 2;
        case 'T': case 't': return 3;
        default: return -1;
    }
}

// A partial structure: summed enthalpy, entropy and pair count; the default H of kNone marks a
// cell that no structure reaches.
struct Energy {
    double H = kNone, S = 0;
    int pairs = 0;
    [[nodiscard]] bool Valid() const { return Finite(H); }
};

// Two strands side by side: top 5'->3' and bottom 3'->5', so that pair
// (i, k) stacks on (i+1, k+1). A hairpin is its strand against itself read
// backwards.
class Alignment {
public:
    Alignment(std::vector<int> top, std::vector<int> bottom, double initH, double initS, double rc)
        : a_(std::move(top)), b_(std::move(bottom)), initH_(initH), initS_(initS), rc_(rc) {}

    [[nodiscard]] int n() const { return static_cast<int>(a_.size()); }
    [[nodiscard]] int m() const { return static_cast<int>(b_.size()); }
    [[nodiscard]] bool Pair(int i, int k) const { return a_[i] + b_[k] == 3; }
    // Only a structure that releases heat and loses entropy melts at all.
    [[nodiscard]] double Tm(double H, double S) const {
        const double h = H + initH_, s = S + initS_ + rc_;
        return h < 0 && s < 0 ? h / s : -1e30;
    }
    [[nodiscard]] double Tm(const Energy& e) const { return e.Valid() ? Tm(e.H, e.S) : -1e30; }
    [[nodiscard]] int A(int i) const { return a_[i]; }
    [[nodiscard]] int B(int k) const { return b_[k]; }

    // Only the top base is read: in a paired cell the bottom base is its complement, so an A or T
    // on top means the end pair is A-T.
    [[nodiscard]] Energy AtPenalty(int i, [[maybe_unused]] int k) const {
        const bool at = a_[i] == 0 || a_[i] == 3;
        return {at ? kTerminalAtDH : 0.0, at ? kTerminalAtDS : 0.0, 0};
    }

    // From pair (i, k) to pair (i2, k2) further along, the bases between
    // unpaired.
    [[nodiscard]] bool Step(int i, int k, int i2, int k2, double& H, double& S) const {
        // l1 and l2 are the unpaired bases on the top and bottom strands between the two pairs.
        // For example, (2,5) to (5,6) gives l1 = 2 and l2 = 0, a two-base bulge.
        const int l1 = i2 - i - 1, l2 = k2 - k - 1;
        if (l1 == 0 && l2 == 0) {
            H = kStackDH[a_[i]][a_[i2]][b_[k]][b_[k2]];
            S = kStackDS[a_[i]][a_[i2]][b_[k]][b_[k2]];
        } else if (l1 == 1 && l2 == 1) {
            // A single mismatch on each side is priced as two mismatch stacks that pass through
            // the mismatched position (i+1, k+1).
            H = kStackmmDH[a_[i]][a_[i + 1]][b_[k]][b_[k + 1]] + kStackmmDH[a_[i + 1]][a_[i2]][b_[k + 1]][b_[k2]];
            S = kStackmmDS[a_[i]][a_[i + 1]][b_[k]][b_[k + 1]] + kStackmmDS[a_[i + 1]][a_[i2]][b_[k + 1]][b_[k2]];
        } else if (l1 == 0 || l2 == 0) {
            // A bulge, where only one strand has unpaired bases. A one-base bulge keeps the stack
            // across it; longer bulges instead pay the terminal A-T penalty at each closing pair.
            const int size = l1 + l2;
            H = kBulgeLoopDH[size - 1];
            S = kBulgeLoopDS[size - 1];
            if (size == 1) {
                H += kStackDH[a_[i]][a_[i2]][b_[k]][b_[k2]];
                S += kStackDS[a_[i]][a_[i2]][b_[k]][b_[k2]];
            } else {
                const Energy p1 = AtPenalty(i, k), p2 = AtPenalty(i2, k2);
                H += p1.H + p2.H;
                S += p1.S + p2.S;
            }
        } else {
            const int size = l1 + l2;
            H = kInteriorLoopDH[size - 1];
            // Asymmetry example: l1 = 3 and l2 = 1 add 2 × -0.967 to S, which is about +600
            // cal/mol of dG at 37 C. Each closing pair also gets a terminal-mismatch term, the
            // inner one read from the far side.
            S = kInteriorLoopDS[size - 1] + kAsymmetryDS * std::abs(l1 - l2);
            H += kTstackDH[a_[i]][a_[i + 1]][b_[k]][b_[k + 1]] + kTstackDH[b_[k2]][b_[k2 - 1]][a_[i2]][a_[i2 - 1]];
            S += kTstackDS[a_[i]][a_[i + 1]][b_[k]][b_[k + 1]] + kTstackDS[b_[k2]][b_[k2 - 1]][a_[i2]][a_[i2 - 1]];
        }
        // False when any table entry was a gap; callers then skip this move.
        return Finite(H) && Finite(S);
    }

    // The unpaired bases beside an end pair: a terminal mismatch, dangling
    // bases or nothing, whichever is most stable; the terminal A-T penalty
    // in every case. `left`: the end towards the top strand's 5' end.
    [[nodiscard]] Energy EndTerm(int i, int k, bool left, bool dangles = true) const {
        const Energy at = AtPenalty(i, k);
        Energy best = at;
        // ni and nk are the neighbours one step outward from this end on each strand; either may
        // fall outside its strand.
        const int ni = left ? i - 1 : i + 1, nk = left ? k - 1 : k + 1;
        const bool hasA = ni >= 0 && ni < n(), hasB = nk >= 0 && nk < m();
        // Neighbours that pair would continue the helix, not end it.
        if (hasA && hasB && Pair(ni, nk)) return best;
        const auto consider = [&](double H, double S) {
            if (!Finite(H) || !Finite(S)) return;
            H += at.H;
            S += at.S;
            // A candidate whose dG at 37 C, penalty included, is not negative is rejected. Among
            // the rest, the lowest dG wins; if none is kept, best stays the bare A-T penalty.
            if (H - kT37 * S >= 0) return;
            if (H - kT37 * S < best.H - kT37 * best.S) best = {H, S, 0};
        };
        // A terminal mismatch needs a neighbour on both strands; at the left end the table is read
        // from the bottom strand's side.
        if (hasA && hasB) {
            if (left) consider(kTstack2DH[b_[k]][b_[nk]][a_[i]][a_[ni]], kTstack2DS[b_[k]][b_[nk]][a_[i]][a_[ni]]);
            else consider(kTstack2DH[a_[i]][a_[ni]][b_[k]][b_[nk]], kTstack2DS[a_[i]][a_[ni]][b_[k]][b_[nk]]);
        }
        // dangle[0]: the base 3' of the pair's first base; dangle[1]: 5' of it.
        double dh = 0, ds = 0;
        // Dangling bases present on both strands form one combined candidate, not two separate
        // ones.
        bool any = false;
        if (hasA) {
            const int side = left ? 1 : 0;
            dh += kDangleDH[side][a_[i]][b_[k]][a_[ni]];
            ds += kDangleDS[side][a_[i]][b_[k]][a_[ni]];
            any = true;
        }
        if (hasB) {
            const int side = left ? 0 : 1;
            dh += kDangleDH[side][b_[k]][a_[i]][b_[nk]];
            ds += kDangleDS[side][b_[k]][a_[i]][b_[nk]];
            any = true;
        }
        if (any && dangles) consider(dh, ds);
        return best;
    }

private:
    std::vector<int> a_, b_;
    double initH_, initS_, rc_;
};

// Nothing when any letter of the strand is outside A, C, G and T in either case.
std::optional<std::vector<int>> Codes(std::string_view s) {
    std::vector<int> codes;
    codes.reserve(s.size());
    for (const char c : s) {
        const int b = Code(c);
        if (b < 0) return std::nullopt;
        codes.push_back(b);
    }
    return codes;
}

// Salt entropy per base-pair step: 0.368 ln of the monovalent-equivalent concentration, taken in
// mM and divided by 1000. At 50 mM this is 0.368 × ln 0.05 ≈ -1.10 cal/(K mol).
double SaltPerStep(const TmConditions& c) { return 0.368 * std::log(EquivalentMonovalentMM(c) / 1000.0); }

Structure Finish(double H, double S, int pairs, double rc, const TmConditions& c) {
    Structure s;
    s.pairs = pairs;
    s.dH = H;
    // A structure of n pairs has n - 1 steps, so a single pair gets no salt term; ten pairs at 50
    // mM add about 9 × -1.10 ≈ -9.9.
    s.dS = S + (pairs - 1) * SaltPerStep(c);
    s.dG = s.dH - kT37 * s.dS;
    // Tm in C is dH/(dS + rc), where rc is the strand-concentration term (0 for hairpins).
    s.tm = s.dH / (s.dS + rc) - kKelvin;
    return s;
}

// Linear search for the exact uppercase key; a key absent from the table adds nothing.
double Bonus(const KeyedBonus* table, std::size_t count, const std::string& key, bool enthalpy) {
    for (std::size_t i = 0; i < count; ++i)
        if (key == table[i].key) return enthalpy ? table[i].dH : table[i].dS;
    return 0;
}

}  // namespace

std::optional<Structure> DimerStructure(std::string_view first, std::string_view second, DimerKind kind,
                                        const TmConditions& c) {
    const auto a = Codes(first), b = Codes(second);
    // No structure for empty or non-ACGT strands, or when the salt or strand concentration is not
    // positive, since either would put zero or less into a logarithm.
    if (!a || !b || a->empty() || b->empty() || EquivalentMonovalentMM(c) <= 0 || c.dnaNM <= 0) return std::nullopt;
    const auto selfComplementary = [](const std::vector<int>& s) {
        if (s.size() % 2) return false;
        for (std::size_t i = 0; i < s.size() / 2; ++i)
            if (s[i] + s[s.size() - 1 - i] != 3) return false;
        return true;
    };
    // rc is R ln(C/1e9) when both strands are self-complementary and R ln(C/4e9) otherwise, with C
    // in nM. For 50 nM of a non-self-complementary strand: 1.9872 × ln(1.25e-8) ≈ -36.2.
    const double rc = kGas * std::log(c.dnaNM / (selfComplementary(*a) && selfComplementary(*b) ? 1e9 : 4e9));
    // The second strand is reversed so that index k runs against the first strand in the direction
    // Alignment expects.
    const Alignment al(*a, std::vector<int>(b->rbegin(), b->rend()), kInitDH, kInitDS, rc);
    const int n = al.n(), m = al.m();
    // F(i, k) holds the best helix whose latest pair is (i, k), without initiation or the
    // right-hand end term; a cell stays invalid where its bases don't pair.
    std::vector<Energy> F(static_cast<std::size_t>(n) * m);
    const auto at = [&F, m](int i, int k) -> Energy& { return F[static_cast<std::size_t>(i) * m + k]; };
    // Only paired cells can be reached from: each row's list of them.
    std::vector<std::vector<int>> partners(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < m; ++k)
            if (al.Pair(i, k)) partners[static_cast<std::size_t>(i)].push_back(k);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < m; ++k) {
            if (!al.Pair(i, k)) continue;
            // Each way of reaching the pair is judged by the free energy at
            // 37 C of the structure as if it ended there.
            const Energy end = al.EndTerm(i, k, false);
            // end is the same for every candidate at this cell, so it shifts all their scores
            // alike; the choice goes to the lowest e.H - T·e.S.
            const auto judged = [&](const Energy& e) { return -(e.H + end.H - kT37 * (e.S + end.S)); };
            // Starting a new helix at (i, k) is always a candidate: one pair plus its left end
            // term.
            Energy best = al.EndTerm(i, k, true);
            best.pairs = 1;
            // Earlier pairs (ii, kk) lie above and to the left, and are already filled because
            // rows and columns run upward; ii stops once the top loop alone exceeds kMaxLoop.
            for (int ii = i - 1; ii >= 0 && i - ii - 1 <= kMaxLoop; --ii) {
                for (const int kk : partners[static_cast<std::size_t>(ii)]) {
                    // kk must lie below k, and the two loops together may hold at most kMaxLoop
                    // bases.
                    if (kk >= k || (i - ii - 1) + (k - kk - 1) > kMaxLoop) continue;
                    const Energy& prev = at(ii, kk);
                    if (!prev.Valid()) continue;
                    double H = 0, S = 0;
                    if (!al.Step(ii, kk, i, k, H, S)) continue;
                    const Energy cand{prev.H + H, prev.S + S, prev.pairs + 1};
                    if (judged(cand) > judged(best)) best = cand;
                }
            }
            at(i, k) = best;
        }
    }
    Energy best;
    double bestScore = -1e30;
    // EndFirst scans only row n - 1, so the helix must end on the first oligo's last base; Any
    // scans every cell.
    for (int i = kind == DimerKind::EndFirst ? n - 1 : 0; i < n; ++i) {
        for (int k = 0; k < m; ++k) {
            const Energy& e = at(i, k);
            if (!e.Valid()) continue;
            const Energy end = al.EndTerm(i, k, false);
            // Each cell is closed with its right-hand end term before the dGs at 37 C are
            // compared.
            const Energy total{e.H + end.H, e.S + end.S, e.pairs};
            const double score = -(total.H - kT37 * total.S);
            if (score > bestScore) {
                bestScore = score;
                best = total;
            }
        }
    }
    if (!best.Valid()) return std::nullopt;
    // Initiation is added only here, once per structure.
    const Structure s = Finish(best.H + kInitDH, best.S + kInitDS, best.pairs, rc, c);
    // A structure is dropped only when it is both unstable at 37 C and melts at or below 0 C.
    if (s.dG >= 0 && s.tm <= 0) return std::nullopt;
    return s;
}

std::optional<Structure> HairpinStructure(std::string_view oligo, const TmConditions& c) {
    const auto a = Codes(oligo);
    // Five bases is the least that can hold one pair around a three-base loop.
    if (!a || a->size() < 5 || EquivalentMonovalentMM(c) <= 0) return std::nullopt;
    // Uppercased copy used for the loop-bonus keys; every letter already passed Codes, so each
    // lookup index is 0-3.
    const std::string upper = [&] {
        std::string u(oligo);
        for (char& ch : u) ch = "ACGT"[Code(ch)];
        return u;
    }();
    // The strand is set against its own reverse with no initiation or concentration term, because
    // folding involves a single strand.
    const Alignment al(*a, std::vector<int>(a->rbegin(), a->rend()), 0, 0, 0);
    const int n = al.n();
    // j(k) gives the strand position of bottom index k; for example, n = 20 and k = 10 give j = 9.
    const auto j = [n](int k) { return n - 1 - k; };
    std::vector<Energy> G(static_cast<std::size_t>(n) * n);
    const auto at = [&G, n](int i, int k) -> Energy& { return G[static_cast<std::size_t>(i) * n + k]; };
    std::vector<std::vector<int>> partners(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            if (al.Pair(i, k)) partners[static_cast<std::size_t>(i)].push_back(k);
    Energy best;
    double bestTm = -1e30;
    // Inner pairs first: i rising and j falling means k rising, so go down in both.
    for (int i = n - 1; i >= 0; --i) {
        for (int k = n - 1; k >= 0; --k) {
            // loop counts the bases between i and its partner j(k). For i = 3 and j = 9 that is 5,
            // and the bonus key is the 7 letters from position 3, closing pair included.
            const int loop = j(k) - i - 1;
            if (loop < 3 || !al.Pair(i, k)) continue;
            Energy cell;
            if (loop <= kMaxLoop) {
                // A closing pair with a loop of 3 to kMaxLoop bases. A triloop gets the A-T
                // penalty and the triloop bonus; longer loops get a terminal mismatch inside the
                // closing pair, and a tetraloop also gets its bonus.
                double H = kHairpinLoopDH[loop - 1], S = kHairpinLoopDS[loop - 1];
                const std::string key = upper.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(loop + 2));
                if (loop == 3) {
                    const Energy p = al.AtPenalty(i, k);
                    H += p.H + Bonus(kTriloopBonus, std::size(kTriloopBonus), key, true);
                    S += p.S + Bonus(kTriloopBonus, std::size(kTriloopBonus), key, false);
                } else {
                    H += kTstack2DH[al.A(i)][al.A(i + 1)][al.B(k)][al.B(k + 1)];
                    S += kTstack2DS[al.A(i)][al.A(i + 1)][al.B(k)][al.B(k + 1)];
                    if (loop == 4) {
                        H += Bonus(kTetraloopBonus, std::size(kTetraloopBonus), key, true);
                        S += Bonus(kTetraloopBonus, std::size(kTetraloopBonus), key, false);
                    }
                }
                if (Finite(H) && Finite(S)) cell = {H, S, 1};
            }
            // Extends outward from an inner pair (i2, k2) with larger indices on both strands.
            // That cell is filled earlier because both loops run downward, and its own loop must
            // still be at least three bases.
            for (int i2 = i + 1; i2 < n && i2 - i - 1 <= kMaxLoop; ++i2) {
                for (const int k2 : partners[static_cast<std::size_t>(i2)]) {
                    if (k2 <= k || (i2 - i - 1) + (k2 - k - 1) > kMaxLoop || j(k2) - i2 - 1 < 3) continue;
                    const Energy& inner = at(i2, k2);
                    if (!inner.Valid()) continue;
                    double H = 0, S = 0;
                    if (!al.Step(i, k, i2, k2, H, S)) continue;
                    const Energy cand{inner.H + H, inner.S + S, inner.pairs + 1};
                    // Within a cell, the candidate with the higher H/S ratio wins, including over
                    // the closing-loop option.
                    if (!cell.Valid() || cand.H / cand.S > cell.H / cell.S) cell = cand;
                }
            }
            at(i, k) = cell;
            if (!cell.Valid()) continue;
            // Outside a hairpin's stem only a terminal mismatch counts, no
            // single dangling base.
            const Energy end = al.EndTerm(i, k, true, false);
            const double H = cell.H + end.H, S = cell.S + end.S;
            // Only structures that lose entropy are ranked, by H/S, which is the Tm in kelvin
            // without a concentration term.
            if (S < 0 && H / S > bestTm) {
                bestTm = H / S;
                best = {H, S, cell.pairs};
            }
        }
    }
    if (!best.Valid()) return std::nullopt;
    // rc is 0 here, so the Tm is dH over the salt-corrected dS, minus 273.15.
    const Structure s = Finish(best.H, best.S, best.pairs, 0, c);
    if (s.dG >= 0 && s.tm <= 0) return std::nullopt;
    return s;
}

double StructureTm(const std::optional<Structure>& structure) { return structure ? structure->tm : 0.0; }

}  // namespace basepad
