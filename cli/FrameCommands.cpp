// translate with a genetic code and the six frames, and orfs with the ORF
// finder's options.
#include <charconv>
#include <limits>
#include <string>

#include "analysis/Frames.h"
#include "analysis/GeneticCode.h"
#include "analysis/OrfFinder.h"
#include "cli/Commands.h"
#include "common/Convert.h"

namespace basepad::cli {

// A value ParseFrameChoice accepts passes. Anything else is an error, and the message depends on
// the input: text that is not an integer, such as "x", gets the invalid-integer message, while an
// integer outside the choices, such as "7", gets the list of accepted frames.
void FrameChoiceValue(const std::string& value) {
    if (ParseFrameChoice(value)) return;
    if (!ParseInteger(value)) throw UsageError(InvalidIntegerMessage(value));
    throw UsageError("--frame takes 1, 2, 3 or all, or -1, -2, -3 or six");
}

// The table must be an integer that names a known genetic code. ChosenCode dereferences both of
// these results without checking, so it relies on this check having passed.
void GeneticCodeValue(const std::string& value) {
    const auto id = ParseInteger(value);
    if (!id) throw UsageError(InvalidIntegerMessage(value));
    if (!FindGeneticCode(*id)) throw UsageError(UnknownGeneticCodeMessage(*id));
}

namespace {

// --min in bases: any size from 0 (a length past every sequence keeps none).
std::int64_t OrfLength(const std::string& value) {
    // The whole text must parse: empty text, or text with anything after the digits, such as
    // "12b", is rejected.
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (end != value.data() + value.size() || value.empty()) throw UsageError(InvalidIntegerMessage(value));
    // When the number is out of range, from_chars still consumes every digit. A huge negative then
    // becomes -1, which OrfLengthValue rejects. A huge positive becomes the int64 maximum, which
    // keeps no ORF rather than raising an error.
    if (error == std::errc::result_out_of_range) return value[0] == '-' ? -1 : std::numeric_limits<std::int64_t>::max();
    return n;
}

const GeneticCode& ChosenCode(const Arguments& args) {
    // When --table is absent, table 1 is used.
    return *FindGeneticCode(*ParseInteger(args.Value("table").value_or("1")));
}

}  // namespace

void OrfLengthValue(const std::string& value) {
    if (OrfLength(value) < 0) throw UsageError("--min takes a length in bases from 0");
}

void OrfStrandValue(const std::string& value) {
    if (value != "both" && value != "forward" && value != "reverse")
        throw UsageError("--strand takes both, forward or reverse");
}

void OrfStartsValue(const std::string& value) {
    if (value != "atg" && value != "alternative" && value != "any")
        throw UsageError("--starts takes atg, alternative or any");
}

// This is true when a table is named or the frame reaches the reverse strand. For example,
// "--frame -2" or "--frame six" gives true, while "--frame all" without --table gives false.
bool UsesGeneticCode(const Arguments& args) {
    const std::string frame = args.Value("frame").value_or("1");
    return args.Has("table") || frame == "six" || frame.rfind('-', 0) == 0;
}

int RunCodeTranslation(const Arguments& args, std::string_view sequence, int threads, std::ostream& out) {
    const CodonTranslator translator(ChosenCode(args), kPeerTranslation);
    // The frame choice is dereferenced unchecked, so FrameChoiceValue must already have accepted
    // it.
    const std::vector<int> frames = *ParseFrameChoice(args.Value("frame").value_or("1"));
    // Up to a bacterial chromosome or so, all the frames come from one pass
    // into one buffer written with one call; longer texts are streamed a
    // frame at a time so that memory stays a few pieces.
    constexpr std::size_t kOnePass = std::size_t{1} << 26;
    // The limit is 2^26, which is 67,108,864 bases. At or below that size, threads is unused.
    if (sequence.size() <= kOnePass) {
        std::string text;
        AppendFramesTranslation(sequence, frames, translator, '\n', text);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return 0;
    }
    OutputBuffer buffer(out);
    // Each frame is streamed in pieces and ends with its own newline, so the output has one line
    // per frame.
    for (const int frame : frames) {
        VisitFrameTranslation(sequence, frame, translator, threads,
                              [&buffer](std::string_view piece) { buffer << piece; });
        buffer << '\n';
    }
    return 0;
}

// --table counts here too, because the ORF scan translates with the chosen code.
bool UsesOrfOptions(const Arguments& args) {
    return args.Has("min") || args.Has("strand") || args.Has("starts") || args.Has("table") || args.Has("circular");
}

int RunOrfSearch(const Arguments& args, std::string_view sequence, int threads, std::ostream& out) {
    if (args.Has("protein")) throw InputError("ORFs are found in DNA, not in a protein");
    OrfOptions options;
    // When --min is absent, the OrfOptions default length stays in place.
    if (const auto min = args.Value("min")) options.minLength = OrfLength(*min);
    const std::string strand = args.Value("strand").value_or("both");
    // Any text other than forward or reverse falls through to Both. OrfStrandValue keeps other
    // words out, and --starts works the same way.
    options.strands = strand == "forward"   ? OrfStrands::Forward
                      : strand == "reverse" ? OrfStrands::Reverse
                                            : OrfStrands::Both;
    const std::string starts = args.Value("starts").value_or("atg");
    options.starts = starts == "alternative" ? OrfStarts::Alternative
                     : starts == "any"       ? OrfStarts::Any
                                             : OrfStarts::Atg;
    options.circular = args.Has("circular");
    OutputBuffer buffer(out);
    // Each ORF becomes one line: from, to and frame. The braced int64 makes the frame print as a
    // number.
    ScanOrfs(sequence, ChosenCode(args), options, threads, [&buffer](const Orf& orf) {
        buffer << orf.from << '\t' << orf.to << '\t' << std::int64_t{orf.frame} << '\n';
    });
    return 0;
}

}  // namespace basepad::cli
