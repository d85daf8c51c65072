#include "pcr/NearestNeighbour.h"

#include <array>
#include <cmath>

namespace basepad {
namespace {

constexpr double kKelvin = 273.15;
constexpr double kGasConstant = 1.987;  // cal/(K mol)

int BaseIndex(char c) {
    switch (c) {
        case 'A': case 'a': return 0;
        case 'C': case 'c': return 1;
        case 'G': case 'g': return 2;
        case 'T': case 't': return 3;
        default: return -1;
    }
}

struct Stack {
    double dH;  // cal/mol
    double dS;  // cal/(K mol)
};

// SantaLucia (1998) unified values, 5'XY3'/3'X'Y'5', indexed [X][Y] in ACGT order.
constexpr std::array<std::array<Stack, 4>, 4> kStacks = {{
    {{{-7900, -22.2}, {-8400, -22.4}, {-7800, -21.0}, {-7200, -20.4}}},   // AA AC AG AT
    {{{-8500, -22.7}, {-8000, -19.9}, {-10600, -27.2}, {-7800, -21.0}}},  // CA CC CG CT
    {{{-8200, -22.2}, {-9800, -24.4}, {-8000, -19.9}, {-8400, -22.4}}},   // GA GC GG GT
    {{{-7200, -21.3}, {-8200, -22.2}, {-8500, -22.7}, {-7900, -22.2}}},   // TA TC TG TT
}};

// Initiation, counted at each end by its terminal pair.
constexpr Stack kEndAT{2300, 4.1};
constexpr Stack kEndGC{100, -2.8};
constexpr double kSymmetryDS = -1.4;

// Owczarzy's own fits were made with this value.
constexpr double kOwczarzyGas = 1.9872;

// Owczarzy et al. 2004 for monovalent ions alone; with free Mg2+, Owczarzy
// et al. 2008, whose ratio sqrt[Mg2+]/[Mon+] decides which ion dominates.
// [Mon+] is the monovalent ions alone here. The 2008 equation's length term,
// e + f ln[Mg2+] + g ln^2[Mg2+] over 2(N-1), is left out: the Tm tools labs
// compare against drop it (an integer division), and Tm has to agree with them.
double OwczarzyTm(double tm1M, double gcFraction, const TmConditions& c) {
    const double mon = c.monovalentMM / 1000.0;
    // A trace rather than none, so that the logarithm stays finite.
    const double mg = c.divalentMM > c.dntpMM ? (c.divalentMM - c.dntpMM) / 1000.0 : 1e-11;
    const double ratio = mon > 0 ? std::sqrt(mg) / mon : 6.0;
    if (ratio < 0.22) {
        const double ln = std::log(mon);
        return 1.0 / (1.0 / tm1M + (4.29 * gcFraction - 3.95) * 1e-5 * ln + 9.40e-6 * ln * ln) - kKelvin;
    }
    double a = 3.92e-5, d = 1.42e-5;
    const double b = -9.11e-6, cc = 6.26e-5;
    if (ratio < 6.0) {
        const double lnMon = std::log(mon);
        a = 3.92e-5 * (0.843 - 0.352 * std::sqrt(mon) * lnMon);
        d = 1.42e-5 * (1.279 - 4.03e-3 * lnMon - 8.03e-3 * lnMon * lnMon);
    }
    const double lnMg = std::log(mg);
    return 1.0 / (1.0 / tm1M + a + b * lnMg + gcFraction * (cc + d * lnMg)) - kKelvin;
}

Stack EndTerm(int base) { return base == 0 || base == 3 ? kEndAT : kEndGC; }

}  // namespace

double EquivalentMonovalentMM(const TmConditions& c) {
    // Mg2+ bound by dNTPs does not stabilise; with no Mg2+ the dNTPs do nothing.
    const double freeDivalent = c.divalentMM > c.dntpMM ? c.divalentMM - c.dntpMM : 0.0;
    return c.monovalentMM + 120.0 * std::sqrt(freeDivalent);
}

std::optional<DuplexEnergy> NearestNeighbourEnergy(std::string_view oligo) {
    const std::size_t n = oligo.size();
    if (n < 2) return std::nullopt;
    DuplexEnergy e;
    int previous = -1;
    bool symmetric = n % 2 == 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int b = BaseIndex(oligo[i]);
        if (b < 0) return std::nullopt;
        if (symmetric && i < n / 2 && 3 - BaseIndex(oligo[n - 1 - i]) != b) symmetric = false;
        if (previous >= 0) {
            e.dH += kStacks[previous][b].dH;
            e.dS += kStacks[previous][b].dS;
        }
        previous = b;
    }
    const Stack first = EndTerm(BaseIndex(oligo.front())), last = EndTerm(BaseIndex(oligo.back()));
    e.dH += first.dH + last.dH;
    e.dS += first.dS + last.dS;
    if (symmetric) e.dS += kSymmetryDS;
    e.selfComplementary = symmetric;
    return e;
}

std::optional<double> OligoTm(std::string_view oligo, const TmConditions& c) {
    const auto e = NearestNeighbourEnergy(oligo);
    if (!e) return std::nullopt;
    std::size_t gc = 0;
    for (const char ch : oligo) {
        const int b = BaseIndex(ch);
        gc += b == 1 || b == 2;
    }
    return DuplexTm(*e, oligo.size(), gc, c);
}

std::optional<double> DuplexTm(const DuplexEnergy& e, std::size_t length, std::size_t gcCount,
                               const TmConditions& c) {
    if (length < 2 || c.dnaNM <= 0 || c.monovalentMM < 0 || c.divalentMM < 0 || c.dntpMM < 0) return std::nullopt;
    const double saltMM = EquivalentMonovalentMM(c);
    if (saltMM <= 0 && c.salt != SaltCorrection::Owczarzy) return std::nullopt;
    const double salt = saltMM / 1000.0;
    // Two different strands at equal concentration: Ct/4; one self-complementary strand: Ct.
    const double strands = c.dnaNM / (e.selfComplementary ? 1e9 : 4e9);
    switch (c.salt) {
        case SaltCorrection::SantaLucia: {
            const double dS = e.dS + 0.368 * static_cast<double>(length - 1) * std::log(salt);
            return e.dH / (dS + kGasConstant * std::log(strands)) - kKelvin;
        }
        case SaltCorrection::Schildkraut:
            return e.dH / (e.dS + kGasConstant * std::log(strands)) - kKelvin + 16.6 * std::log10(salt);
        case SaltCorrection::Owczarzy:
            return OwczarzyTm(e.dH / (e.dS + kOwczarzyGas * std::log(strands)),
                              static_cast<double>(gcCount) / static_cast<double>(length), c);
    }
    return std::nullopt;
}

StackTable NearestNeighbourStacks() {
    StackTable table{};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y) table.stacks[x][y] = {kStacks[x][y].dH, kStacks[x][y].dS};
    table.endAT = {kEndAT.dH, kEndAT.dS};
    table.endGC = {kEndGC.dH, kEndGC.dS};
    table.symmetryDS = kSymmetryDS;
    return table;
}

std::optional<char> NonDnaLetter(std::string_view oligo) {
    for (const char c : oligo)
        if (BaseIndex(c) < 0) return c;
    return std::nullopt;
}

std::optional<SaltCorrection> ParseSaltCorrection(std::string_view name) {
    if (name == "santalucia") return SaltCorrection::SantaLucia;
    if (name == "owczarzy") return SaltCorrection::Owczarzy;
    if (name == "schildkraut") return SaltCorrection::Schildkraut;
    return std::nullopt;
}

}  // namespace basepad
