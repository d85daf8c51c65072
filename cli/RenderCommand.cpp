// render: the graphic map written as SVG here, or as PNG or PDF by
// basepad-render, which links the Qt painter. basepad-cli itself never loads
// Qt: for those two it runs basepad-render from its own folder (a fixed
// path, no shell, the arguments passed as they are) and hands on its
// messages and exit status.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/Commands.h"
#include "cli/RenderMap.h"
#include "common/AtomicSave.h"
#include "common/Convert.h"
#include "documents/GenBank.h"
#include "documents/SequenceFile.h"
#include "graphicmap/MapFeatures.h"
#include "graphicmap/MapSites.h"
#include "restriction/Digest.h"
#include "restriction/EnzymeSets.h"
#include "restriction/ClassicEnzymes.h"
#include "restriction/CutSearch.h"

extern char** environ;

namespace basepad::cli {

namespace {
constexpr const char* kRenderProgram = "basepad-render";
}  // namespace

namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::vector<std::string> SplitNames(const std::string& value) {
    std::vector<std::string> names;
    std::stringstream in(value);
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty()) names.push_back(name);
    return names;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The sites as the map window marks them: the single cutters among the
// enzymes sold whose site has six bases or more by default, else every cut of
// the named enzymes (the Classic table's names keep their own enzymes), each
// at the first base after its cut, one label a position.
std::vector<graphicmap::MapSite> Sites(std::string_view sequence, bool circular, const std::vector<std::string>& names) {
    const std::string upper = UpperCase(sequence);
    if (names.empty()) {
        const std::vector<CutEnzyme> six = graphicmap::WithSiteOfAtLeast(CommercialEnzymes(), 6);
        return graphicmap::GroupSites(graphicmap::CutSites(upper, six, circular, true), six);
    }
    const std::vector<CutEnzyme> classic = ClassicEnzymes();
    std::vector<CutEnzyme> chosen;
    for (const std::string& name : names) {
        const CutEnzyme* c = nullptr;
        if (const Enzyme* e = FindEnzyme(name)) c = FindByName(classic, e->name);
        if (!c) c = ResolveEnzyme(name, {});
        if (c) chosen.push_back(*c);
    }
    return graphicmap::GroupSites(graphicmap::CutSites(upper, chosen, circular, false), chosen);
}

}  // namespace

class RenderSource {
public:
    GenBankFile file;
    std::string sequence;  // when the file is not GenBank
    std::unique_ptr<graphicmap::DocumentFeatures> features;
    graphicmap::MapInput input;
};

std::optional<RenderRequest> ParseRenderWords(const std::vector<std::string>& words) {
    RenderRequest r;
    bool ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        if (ended || word == "-" || word.rfind("--", 0) != 0) {
            r.file = word;
            continue;
        }
        if (word == "--") {
            ended = true;
            continue;
        }
        std::string name = word.substr(2), value;
        const auto eq = name.find('=');
        const bool flag = name == "circular" || name == "linear";
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (!flag) {
            if (i + 1 >= words.size()) return std::nullopt;
            value = words[++i];
        }
        if (name == "circular" || name == "linear")
            r.circular = name == "circular";
        else if (name == "out")
            r.out = value;
        else if (name == "width")
            r.width = ParseInteger(value).value_or(800);
        else if (name == "record")
            r.record = ParseInteger(value).value_or(1);
        else if (name == "enzymes") {
            for (const std::string& n : SplitNames(value))
                if (n != "single") r.enzymes.push_back(n);
        } else {
            return std::nullopt;
        }
    }
    if (r.file.empty() || r.out.empty()) return std::nullopt;
    return r;
}

std::shared_ptr<const RenderSource> LoadRenderSource(const RenderRequest& request, std::istream& in) {
    Arguments args;
    args.operands = {request.file};
    auto source = std::make_shared<RenderSource>();
    // A GenBank file as features reads it: loaded once, only the chosen
    // record parsed. Anything else is read whole.
    std::optional<GenBankFile> one;
    if (request.record >= 1 && request.file != "-") one = ReadGenBankRecord(request.file, static_cast<std::size_t>(request.record));
    std::string text = one ? std::string() : ReadWholeText(args, in);
    graphicmap::MapInput& input = source->input;
    std::string_view sequence;
    bool circular = false;
    const FeatureTable* table = nullptr;
    if (one || IsGenBankText(text)) {
        source->file = one ? std::move(*one) : ParseGenBankFile(text);
        const auto& entries = source->file.entries;
        const std::size_t index = one ? 1 : static_cast<std::size_t>(request.record);
        if (entries.empty() || index > entries.size())
            throw InputError("no record " + std::to_string(request.record) + " in " + request.file);
        const GenBankEntry& entry = entries[index - 1];
        sequence = entry.sequence;
        input.name = entry.record.locus.name;
        circular = entry.record.locus.topology == "circular";
        table = &entry.record.features;
    } else {
        std::vector<SequenceRecord> records =
            ParseWantedRecords(std::move(text), SequenceKind::DNA, RecordsWanted::All);
        if (static_cast<std::size_t>(request.record) > records.size())
            throw InputError("no record " + std::to_string(request.record) + " in " + request.file);
        SequenceRecord& record = records[static_cast<std::size_t>(request.record) - 1];
        source->sequence = std::move(record.sequence);
        sequence = source->sequence;
        input.name = record.description.substr(0, record.description.find(' '));
    }
    if (sequence.empty()) throw InputError("no sequence to draw in " + request.file);
    input.circular = request.circular.value_or(circular);
    input.length = static_cast<std::int64_t>(sequence.size());
    input.sequence = sequence;
    if (table) {
        source->features = std::make_unique<graphicmap::DocumentFeatures>(*table, input.length, input.circular);
        input.features = source->features.get();
    }
    input.sites = Sites(sequence, input.circular, request.enzymes);
    return source;
}

graphicmap::MapScene BuildRenderScene(const RenderSource& source, const RenderRequest& request,
                                const graphicmap::TextMeasure& measure) {
    // The map alone with even margins in the width asked for: a circle's
    // picture stays square, a line's is cut to the map's height.
    constexpr double kMargin = 24;
    const graphicmap::MapModel model(source.input);
    graphicmap::MapOptions options;
    options.measure = measure;
    options.forExport = true;
    options.width = std::max(64.0, request.width - 2 * kMargin);
    if (source.input.circular) {
        options.height = options.width;
        return graphicmap::Framed(graphicmap::BuildCircularMap(model, options), kMargin, request.width, request.width);
    }
    options.height = std::max(240.0, request.width / 2);
    const graphicmap::LinearView view(source.input.length, options.width);
    return graphicmap::Framed(graphicmap::BuildLinearMap(model, view, options), kMargin, request.width);
}

void RenderEnzymesValue(const std::string& value) {
    for (const std::string& name : SplitNames(value))
        if (name != "single") AnyEnzymeName(name);
}

void RenderOutValue(const std::string& value) {
    if (EndsWith(value, ".svg")) return;
    if (!EndsWith(value, ".png") && !EndsWith(value, ".pdf"))
        throw UsageError("--out takes a file name ending in .svg, .png or .pdf");
#ifndef BASEPAD_RENDER_PROGRAM
    throw UsageError(
        "PNG and PDF are written by basepad-render, which this build does not have (it comes with "
        "the Qt program, BASEPAD_GUI=ON); write .svg instead");
#endif
}

void RenderWidthValue(const std::string& value) {
    const auto width = ParseInteger(value);
    if (!width) throw UsageError(InvalidIntegerMessage(value));
    if (*width < 100 || *width > 20000) throw UsageError("--width takes 100 to 20000 pixels");
}

namespace {

// basepad-render beside this program.
std::string RenderProgram() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + kRenderProgram;
}

// Runs basepad-render with the command's own words; its messages go to err.
int RunRenderProgram(const std::vector<std::string>& words, std::ostream& err) {
    const std::string program = RenderProgram();
    if (program.empty() || access(program.c_str(), X_OK) != 0)
        throw InputError("cannot find " + std::string(kRenderProgram) +
                         " beside this program; PNG and PDF need it (SVG does not)");
    std::vector<char*> argv;
    std::string name = kRenderProgram;
    argv.push_back(name.data());
    std::vector<std::string> copies = words;
    for (std::string& w : copies) argv.push_back(w.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw InputError(std::string("cannot start basepad-render: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (started != 0) {
        close(pipeFds[0]);
        throw InputError("cannot start " + program + ": " + std::strerror(started));
    }
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        err.write(buffer, got);
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    throw InputError("basepad-render ended without finishing the picture");
}

}  // namespace

int RunRender(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err) {
    (void)out;
    RenderRequest request;
    request.file = args.operands.back();
    request.out = *args.Value("out");
    if (const auto record = args.Value("record")) request.record = *ParseInteger(*record);
    if (args.Has("circular") || args.Has("linear")) request.circular = args.Has("circular");
    if (const auto width = args.Value("width")) request.width = *ParseInteger(*width);
    for (const std::string& value : args.Values("enzymes"))
        for (const std::string& name : SplitNames(value))
            if (name != "single") request.enzymes.push_back(name);
    if (!EndsWith(request.out, ".svg")) {
        if (request.file == "-" && &in != &std::cin)
            throw InputError("PNG and PDF read a named file or the program's own standard input");
        std::vector<std::string> words;
        for (const auto& [name, values] : args.options)
            for (const std::string& value : values) words.push_back("--" + name + "=" + value);
        for (const std::string& flag : args.flags) words.push_back("--" + flag);
        words.push_back("--");
        words.push_back(request.file);
        return RunRenderProgram(words, err);
    }
    const auto source = LoadRenderSource(request, in);
    const std::string svg = graphicmap::SceneToSvg(BuildRenderScene(*source, request, graphicmap::FixedWidthMeasure()));
    if (const auto failure = SaveFileAtomically(request.out, svg))
        throw InputError(SaveFailureMessage(request.out, *failure));
    return 0;
}

}  // namespace basepad::cli
