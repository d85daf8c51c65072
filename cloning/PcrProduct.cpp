#include "cloning/PcrProduct.h"

#include <algorithm>
#include <array>

#include "analysis/Strand.h"

namespace basepad {
namespace {

// 2-bit codes; 4 for any other letter.
constexpr std::array<std::uint8_t, 256> kCode = [] {
    std::array<std::uint8_t, 256> code{};
    code.fill(4);
    code['A'] = code['a'] = 0;
    code['C'] = code['c'] = 1;
    code['G'] = code['g'] = 2;
    code['T'] = code['t'] = 3;
    return code;
}();

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint64_t CodeOf(std::string_view bases) {
    std::uint64_t code = 0;
    for (const char c : bases) code = code << 2 | kCode[static_cast<unsigned char>(c)];
    return code;
}

struct Key {
    std::uint64_t code;
    int primer;
    bool forwardStrand;
};

// Extends a site found by its anchor 5'-ward along the primer.
PrimerSite Extend(std::string_view text, bool circular, std::string_view primer, int primerIndex, bool forward,
                  std::int64_t windowStart, int anchor, int allowed) {
    const auto length = static_cast<std::int64_t>(text.size());
    const auto p = static_cast<std::int64_t>(primer.size());
    int best = 0, mismatches = 0, mismatchesAtBest = 0;
    for (std::int64_t m = 1; m <= p - anchor; ++m) {
        // The template base facing primer base p - anchor - m.
        std::int64_t at = forward ? windowStart - m : windowStart + anchor - 1 + m;
        if (circular) {
            if (m + anchor > length) break;
            at = ((at % length) + length) % length;
        } else if (at < 0 || at >= length) {
            break;
        }
        char facing = Upper(text[static_cast<std::size_t>(at)]);
        if (!forward) facing = ComplementBase(facing);
        if (facing == Upper(primer[static_cast<std::size_t>(p - anchor - m)])) {
            best = static_cast<int>(m);
            mismatchesAtBest = mismatches;
        } else if (++mismatches > allowed) {
            break;
        }
    }
    PrimerSite site;
    site.primer = primerIndex;
    site.forwardStrand = forward;
    site.annealed = anchor + best;
    site.mismatches = mismatchesAtBest;
    site.from = forward ? windowStart - best : windowStart;
    site.to = site.from + site.annealed;
    if (circular && site.from < 0) {
        site.from += length;
        site.to += length;
    }
    return site;
}

}  // namespace

std::vector<PrimerSite> FindPrimerSites(std::string_view text, bool circular, const std::vector<std::string>& primers,
                                        const PcrSettings& settings) {
    std::vector<PrimerSite> sites;
    const int k = settings.anchor;
    if (k < 1 || k > 32) return sites;
    const auto length = static_cast<std::int64_t>(text.size());
    std::vector<Key> keys;
    for (std::size_t i = 0; i < primers.size(); ++i) {
        const std::string& primer = primers[i];
        if (static_cast<int>(primer.size()) < k || FirstNonAcgt(primer)) continue;
        const std::string_view end = std::string_view(primer).substr(primer.size() - k);
        keys.push_back({CodeOf(end), static_cast<int>(i), true});
        keys.push_back({CodeOf(ReverseComplement(end)), static_cast<int>(i), false});
    }
    if (keys.empty() || length < k) return sites;
    const std::uint64_t mask = k == 32 ? ~std::uint64_t{0} : (std::uint64_t{1} << (2 * k)) - 1;
    // One pass; a circle is read on for k - 1 bases past its end.
    const std::int64_t end = circular ? length + k - 1 : length;
    std::uint64_t code = 0;
    int run = 0;
    for (std::int64_t i = 0; i < end; ++i) {
        const std::uint8_t c = kCode[static_cast<unsigned char>(text[static_cast<std::size_t>(i < length ? i : i - length)])];
        if (c > 3) {
            run = 0;
            continue;
        }
        code = (code << 2 | c) & mask;
        if (++run < k) continue;
        for (const Key& key : keys) {
            if (key.code != code) continue;
            const std::int64_t start = i - k + 1;
            sites.push_back(Extend(text, circular, primers[static_cast<std::size_t>(key.primer)], key.primer,
                                   key.forwardStrand, start, k, settings.mismatches));
        }
    }
    std::sort(sites.begin(), sites.end(), [](const PrimerSite& a, const PrimerSite& b) {
        if (a.from != b.from) return a.from < b.from;
        if (a.forwardStrand != b.forwardStrand) return a.forwardStrand;
        return a.primer < b.primer;
    });
    return sites;
}

namespace {

std::string Position(std::int64_t at, std::int64_t length) {
    return std::to_string((length > 0 ? at % length : at) + 1);
}

std::string SiteText(const PrimerSite& site, const PcrPrimer& primer, std::int64_t length) {
    std::string text = primer.name + " anneals " + std::to_string(site.annealed) + " of its " +
                       std::to_string(primer.sequence.size()) + " bases at " + Position(site.from, length) + ".." +
                       Position(site.to - 1, length) + (site.forwardStrand ? " (forward strand" : " (reverse strand");
    if (site.mismatches > 0)
        text += ", " + std::to_string(site.mismatches) + (site.mismatches == 1 ? " mismatch" : " mismatches");
    return text + ")";
}

void CheckPrimer(const PcrPrimer& primer, const PcrSettings& settings) {
    if (primer.sequence.empty()) throw CloningError("The " + primer.name + " primer is empty.");
    if (const auto bad = FirstNonAcgt(primer.sequence))
        throw CloningError("The " + primer.name + " primer has '" + std::string(1, primer.sequence[*bad]) +
                           "' at base " + std::to_string(*bad + 1) + ": primers take A, C, G and T only.");
    if (static_cast<int>(primer.sequence.size()) < settings.anchor)
        throw CloningError("The " + primer.name + " primer has " + std::to_string(primer.sequence.size()) +
                           " bases: at least " + std::to_string(settings.anchor) +
                           " at its 3' end must match the template.");
}

}  // namespace

std::vector<Construct> PcrProducts(const Molecule& tmpl, const PcrPrimer& forward, const PcrPrimer& reverse,
                                   const PcrSettings& settings) {
    CheckPrimer(forward, settings);
    CheckPrimer(reverse, settings);
    if (settings.anchor < 1 || settings.anchor > 32)
        throw CloningError("The exact match at a primer's 3' end must be 1 to 32 bases, not " +
                           std::to_string(settings.anchor) + ".");
    const std::int64_t length = tmpl.Length();
    const std::vector<std::string> sequences = {forward.sequence, reverse.sequence};
    const std::vector<PrimerSite> sites = FindPrimerSites(tmpl.Bases(), tmpl.circular, sequences, settings);
    const PcrPrimer* primers[2] = {&forward, &reverse};

    struct Pair {
        const PrimerSite* right;
        const PrimerSite* left;
        std::int64_t span;  // template bases from the right-pointing site's 5' end to the left one's
    };
    std::vector<Pair> pairs;
    for (const PrimerSite& r : sites) {
        if (!r.forwardStrand) continue;
        for (const PrimerSite& l : sites) {
            if (l.forwardStrand) continue;
            std::int64_t toLeft = l.from - r.from;
            if (tmpl.circular) toLeft = ((toLeft % length) + length) % length;
            const std::int64_t span = toLeft + (l.to - l.from);
            if (toLeft < 0 || span < r.to - r.from || (tmpl.circular && span > length)) continue;
            pairs.push_back({&r, &l, span});
        }
    }
    if (pairs.empty()) {
        std::string message = "No PCR product on " + tmpl.name + ": ";
        if (sites.empty()) {
            message += "neither primer's 3'-most " + std::to_string(settings.anchor) + " bases match it.";
        } else {
            for (int p = 0; p < 2; ++p)
                if (std::none_of(sites.begin(), sites.end(), [p](const PrimerSite& s) { return s.primer == p; }))
                    message += "the " + primers[p]->name + " primer's 3'-most " + std::to_string(settings.anchor) +
                               " bases match nowhere; ";
            message += "no two sites face each other (";
            for (std::size_t i = 0; i < sites.size(); ++i)
                message += (i ? "; " : "") + SiteText(sites[i], *primers[sites[i].primer], length);
            message += ").";
        }
        throw CloningError(message);
    }

    if (static_cast<int>(pairs.size()) > settings.maxProducts)
        throw CloningError("The primers make " + std::to_string(pairs.size()) + " products on " + tmpl.name +
                           ", more than " + std::to_string(settings.maxProducts) + ": their 3' ends match " +
                           std::to_string(sites.size()) + " places.");
    std::vector<Construct> products;
    for (std::size_t n = 0; n < pairs.size(); ++n) {
        const Pair& pair = pairs[n];
        const PrimerSite& r = *pair.right;
        const PrimerSite& l = *pair.left;
        const std::string& a = primers[r.primer]->sequence;
        const std::string& b = primers[l.primer]->sequence;
        const std::int64_t rightAnnealed = r.to - r.from;
        const std::int64_t between = pair.span - (l.to - l.from) - rightAnnealed;  // negative: the sites overlap
        const std::string bReversed = ReverseComplement(b);

        Construct c;
        Molecule& m = c.product;
        m.name = tmpl.name + "-PCR" + (pairs.size() > 1 ? std::to_string(n + 1) : std::string());
        m.circular = false;
        m.sequence.reserve(a.size() + static_cast<std::size_t>(std::max<std::int64_t>(between, 0)) + b.size());
        m.sequence = a;
        if (between >= 0) {
            if (tmpl.circular) {
                const std::int64_t from = (r.to) % length;
                const std::int64_t first = std::min(between, length - from);
                m.sequence.append(tmpl.Bases(), static_cast<std::size_t>(from), static_cast<std::size_t>(first));
                m.sequence.append(tmpl.Bases(), 0, static_cast<std::size_t>(between - first));
            } else {
                m.sequence.append(tmpl.Bases(), static_cast<std::size_t>(r.to), static_cast<std::size_t>(between));
            }
            m.sequence += bReversed;
        } else {
            m.sequence += bReversed.substr(static_cast<std::size_t>(-between));
        }

        // Features wholly inside the template part, after the forward primer's tail.
        const std::int64_t spanFrom = r.from % std::max<std::int64_t>(length, 1);
        const std::int64_t spanTo = tmpl.circular ? (spanFrom + pair.span) % length : spanFrom + pair.span;
        m.features = tmpl.features.Extract(spanFrom, spanTo, length, tmpl.circular);
        const auto tail = static_cast<std::int64_t>(a.size()) - rightAnnealed;
        ShiftFeatures(m.features, tail);
        const auto product = m.Length();
        const auto bind = [&m](const PcrPrimer& primer, std::int64_t from, std::int64_t to, bool minus) {
            Feature f;
            f.key = "primer_bind";
            f.location.parts.push_back({from, to});
            f.location.complement = minus;
            f.AddQualifier("label", "\"" + primer.name + "\"");
            f.AddQualifier("note", "\"" + primer.sequence + "\"");
            m.features.Append(std::move(f));
        };
        bind(*primers[r.primer], tail, static_cast<std::int64_t>(a.size()), false);
        const std::int64_t bStart = product - static_cast<std::int64_t>(b.size());
        bind(*primers[l.primer], bStart, bStart + (l.to - l.from), true);

        c.summary = "PCR product of " + tmpl.name + " with " + primers[r.primer]->name + " and " +
                    primers[l.primer]->name + ", " + std::to_string(product) + " bp";
        c.history.push_back("Made by PCR on " + InputLine(tmpl) + ".");
        c.history.push_back(forward.name + " primer: " + forward.sequence + " (" +
                            std::to_string(forward.sequence.size()) + " bases).");
        c.history.push_back(reverse.name + " primer: " + reverse.sequence + " (" +
                            std::to_string(reverse.sequence.size()) + " bases).");
        c.history.push_back("Anchor " + std::to_string(settings.anchor) + " bases, up to " +
                            std::to_string(settings.mismatches) + " mismatches.");
        c.history.push_back(SiteText(r, *primers[r.primer], length) + ".");
        c.history.push_back(SiteText(l, *primers[l.primer], length) + ".");
        const std::int64_t last = (spanFrom + pair.span - 1) % std::max<std::int64_t>(length, 1);
        c.history.push_back("Template bases " + std::to_string(spanFrom + 1) + ".." + std::to_string(last + 1) +
                            (spanFrom + pair.span > length ? " (across the origin)" : "") + ", " +
                            std::to_string(tail) + " bases of tail at the left end and " +
                            std::to_string(b.size() - static_cast<std::size_t>(l.to - l.from)) +
                            " at the right end.");
        // Lines that start with a primer's name start as sentences.
        for (std::string& line : c.history)
            if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
        if (pairs.size() > 1)
            c.notes.push_back("The primers make " + std::to_string(pairs.size()) + " products; this is product " +
                              std::to_string(n + 1) + ".");
        products.push_back(std::move(c));
    }
    return products;
}

}  // namespace basepad
