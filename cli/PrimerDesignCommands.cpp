// tm and design: nearest-neighbour melting temperatures and primer pairs for
// a target.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "pcr/NearestNeighbour.h"
#include "pcr/PairDesign.h"
#include "pcr/PrimerTails.h"

namespace basepad::cli {
namespace {

// The whole text must be one finite number. "1e999" fails as out of range, "nan" parses but is not
// finite, and "3x" stops before the end.
double Number(const std::string& text, const std::string& option) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || !std::isfinite(value))
        throw UsageError("--" + option + " takes a number, not '" + text + "'");
    return value;
}

// A fraction such as "12.5" stops at the '.', so it is rejected rather than cut down to 12.
std::int64_t WholeNumber(const std::string& text, const std::string& option) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) throw UsageError("--" + option + " takes a whole number, not '" + text + "'");
    return value;
}

// "A-B" as two numbers; a leading minus belongs to A.
std::pair<std::string, std::string> Halves(const std::string& text, const std::string& option, const char* form) {
    // The search starts at the second character, so a leading minus stays with A: "-5-10" gives
    // "-5" and "10", and "5--10" gives "5" and "-10". Text with no dash after its first character,
    // including empty text, is an error. "5-" gives an empty B, which the number parsers reject.
    const auto dash = text.find('-', 1);
    if (dash == std::string::npos) throw UsageError("--" + option + " takes " + form + ", not '" + text + "'");
    return {text.substr(0, dash), text.substr(dash + 1)};
}

TmConditions Conditions(const Arguments& args) {
    // The settings start from the TmConditions defaults, and only the options given replace them.
    // The salt result is dereferenced unchecked, so SaltMethodValue must already have accepted it.
    TmConditions c;
    if (const auto v = args.Value("mv")) c.monovalentMM = Number(*v, "mv");
    if (const auto v = args.Value("dv")) c.divalentMM = Number(*v, "dv");
    if (const auto v = args.Value("dntp")) c.dntpMM = Number(*v, "dntp");
    if (const auto v = args.Value("dna")) c.dnaNM = Number(*v, "dna");
    if (const auto v = args.Value("salt")) c.salt = *ParseSaltCorrection(*v);
    return c;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    // The value is written in fixed point with the given number of decimals: 61.23456 at 2
    // decimals becomes "61.23".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

PairDesignSettings Settings(const Arguments& args, std::int64_t length) {
    PairDesignSettings s;
    s.conditions = Conditions(args);
    // The span parser turns a 1-based inclusive FROM-TO into TemplateSpan{from - 1, to}. For
    // example, "11-20" on a 100-base sequence becomes {10, 20}, while "0-5" or "90-101" is
    // rejected.
    const auto span = [length](const std::string& text, const std::string& option) {
        const auto [a, b] = Halves(text, option, "FROM-TO");
        const std::int64_t from = WholeNumber(a, option), to = WholeNumber(b, option);
        if (from < 1 || to < from || to > length)
            throw UsageError("--" + option + " " + text + " is outside the sequence (1-" + std::to_string(length) + ")");
        return TemplateSpan{from - 1, to};
    };
    if (const auto v = args.Value("target")) s.target = span(*v, "target");
    if (const auto v = args.Value("included")) s.included = span(*v, "included");
    for (const std::string& v : args.Values("excluded")) s.excluded.push_back(span(v, "excluded"));
    if (const auto v = args.Value("size")) {
        const auto [a, b] = Halves(*v, "size", "MIN-MAX");
        s.productMin = WholeNumber(a, "size");
        s.productMax = WholeNumber(b, "size");
    }
    if (const auto v = args.Value("length")) {
        const auto [a, b] = Halves(*v, "length", "MIN-MAX");
        s.lengthMin = static_cast<int>(WholeNumber(a, "length"));
        s.lengthMax = static_cast<int>(WholeNumber(b, "length"));
        // A preset optimum is pulled into the new range, so an optimum of 20 with "--length 25-30"
        // becomes 25. The std::max keeps clamp's upper bound from falling below its lower bound
        // when MAX < MIN. Because --opt-length is read afterwards, an explicit optimum always
        // wins.
        s.lengthOpt = std::clamp(s.lengthOpt, s.lengthMin, std::max(s.lengthMin, s.lengthMax));
    }
    if (const auto v = args.Value("opt-length")) s.lengthOpt = static_cast<int>(WholeNumber(*v, "opt-length"));
    if (const auto v = args.Value("tm")) {
        const auto [a, b] = Halves(*v, "tm", "MIN-MAX");
        s.tmMin = Number(a, "tm");
        s.tmMax = Number(b, "tm");
        // The Tm optimum is clamped the same way, and --opt-tm later overrides it.
        s.tmOpt = std::clamp(s.tmOpt, s.tmMin, std::max(s.tmMin, s.tmMax));
    }
    if (const auto v = args.Value("opt-tm")) s.tmOpt = Number(*v, "opt-tm");
    if (const auto v = args.Value("gc")) {
        const auto [a, b] = Halves(*v, "gc", "MIN-MAX");
        s.gcMin = Number(a, "gc");
        s.gcMax = Number(b, "gc");
    }
    if (const auto v = args.Value("gc-clamp")) s.gcClamp = static_cast<int>(WholeNumber(*v, "gc-clamp"));
    if (const auto v = args.Value("max-poly-x")) s.maxPolyX = static_cast<int>(WholeNumber(*v, "max-poly-x"));
    if (const auto v = args.Value("max-tm-diff")) s.maxTmDifference = Number(*v, "max-tm-diff");
    if (const auto v = args.Value("misprime-end")) s.misprimingEnd = static_cast<int>(WholeNumber(*v, "misprime-end"));
    if (const auto v = args.Value("count")) s.count = static_cast<int>(WholeNumber(*v, "count"));
    // Each tail option writes through its own pointer into the settings. A tail that TailFromText
    // refuses turns its error text into a usage error.
    for (const auto& [option, tail] : {std::pair{"tail-forward", &s.forwardTail}, {"tail-reverse", &s.reverseTail}}) {
        if (const auto v = args.Value(option)) {
            std::string error;
            const auto bases = TailFromText(*v, error);
            if (!bases) throw UsageError("--" + std::string(option) + ": " + error);
            *tail = *bases;
        }
    }
    // A last check on the combined settings against the sequence length catches conflicts that
    // single options cannot show.
    if (const auto problem = PairDesignSettingsProblem(s, length)) throw UsageError(*problem);
    return s;
}

std::string Quoted(const std::string& text) { return '"' + text + '"'; }  // DNA letters and plain words only

// The primer to order: the tail in lower case before the binding part.
std::string Ordered(const DesignedPrimer& p) {
    std::string text = p.tail;
    // Shifting by 'a' - 'A' lower-cases only upper-case letters, so this relies on the tail
    // holding A-Z only.
    for (char& c : text) c = static_cast<char>(c - 'A' + 'a');
    return text + p.sequence;
}

std::string PrimerJson(const DesignedPrimer& p) {
    // The "from" field is reported 1-based, and the "tail" key appears only when the primer has a
    // tail.
    return "{\"sequence\":" + Quoted(Ordered(p)) + (p.tail.empty() ? "" : ",\"tail\":" + Quoted(p.tail)) + ",\"from\":" + std::to_string(p.start + 1) +
           ",\"length\":" + std::to_string(p.length) + ",\"tm\":" + Fixed(p.tm, 2) + ",\"gc\":" +
           Fixed(p.gcPercent, 1) + ",\"penalty\":" + Fixed(p.penalty, 4) + "}";
}

}  // namespace

void ConcentrationValue(const std::string& value) {
    if (Number(value, "concentration") < 0) throw UsageError("a concentration cannot be negative: '" + value + "'");
}

void SaltMethodValue(const std::string& value) {
    if (!ParseSaltCorrection(value)) throw UsageError("--salt takes santalucia, owczarzy or schildkraut");
}

// Only the shape is checked here, a dash after the first character. The numbers themselves are
// parsed later.
void DesignRangeValue(const std::string& value) { (void)Halves(value, "range", "MIN-MAX"); }

void PairCountValue(const std::string& value) {
    if (WholeNumber(value, "count") < 1) throw UsageError("--count takes a number from 1");
}

// Every oligo is checked and computed before anything is written, so a bad oligo aborts with no
// partial output.
int RunTm(const Arguments& args, std::ostream& out) {
    const TmConditions conditions = Conditions(args);
    // The DNA concentration, whether given or left at its default, must be positive.
    if (conditions.dnaNM <= 0) throw UsageError("--dna must be above 0");
    std::vector<double> tms;
    for (const std::string& oligo : args.operands) {
        if (const auto bad = NonDnaLetter(oligo))
            throw InputError("oligo " + oligo + ": '" + std::string(1, *bad) + "' is not a DNA base (A, C, G, T)");
        const auto tm = OligoTm(oligo, conditions);
        if (!tm) throw InputError("oligo " + oligo + ": needs at least two bases");
        tms.push_back(*tm);
    }
    for (const double tm : tms) out << Fixed(tm, 6) << '\n';
    return 0;
}

int RunPairDesign(const Arguments& args, std::string_view sequence, std::ostream& out, std::ostream& err) {
    const PairDesignSettings settings = Settings(args, static_cast<std::int64_t>(sequence.size()));
    const PairDesignResult result = DesignPairs(sequence, settings);
    if (args.Has("json")) {
        std::string text = "{\"pairs\":[";
        for (std::size_t i = 0; i < result.pairs.size(); ++i) {
            const DesignedPair& p = result.pairs[i];
            text += (i ? "," : "") + std::string("{\"rank\":") + std::to_string(i + 1) + ",\"forward\":" +
                    PrimerJson(p.forward) + ",\"reverse\":" + PrimerJson(p.reverse) + ",\"product\":" +
                    std::to_string(p.productSize) + ",\"penalty\":" + Fixed(p.penalty, 4) + "}";
        }
        // The explain object carries the forward, reverse and pair tallies as quoted text.
        text += "],\"explain\":{\"forward\":" + Quoted(result.forward.Text()) + ",\"reverse\":" +
                Quoted(result.reverse.Text()) + ",\"pairs\":" + Quoted(result.pairTally.Text()) + "}}\n";
        out << text;
    } else {
        for (std::size_t i = 0; i < result.pairs.size(); ++i) {
            const DesignedPair& p = result.pairs[i];
            out << std::to_string(i + 1) << '\t' << Ordered(p.forward) << '\t' << Ordered(p.reverse) << '\t'
                << std::to_string(p.productSize) << '\t' << Fixed(p.forward.tm, 2) << '\t' << Fixed(p.reverse.tm, 2)
                << '\t' << Fixed(p.forward.gcPercent, 1) << '\t' << Fixed(p.reverse.gcPercent, 1) << '\t'
                << Fixed(p.penalty, 4) << '\n';
        }
    }
    // With no pairs, standard output (the JSON with an empty list, or nothing) is flushed before
    // the explanation goes to err, and the run returns 1.
    if (result.pairs.empty()) {
        out.flush();
        err << "basepad-cli: " << result.Explanation() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace basepad::cli
