// The tool's whole command line on any input: arguments and standard input
// from the bytes; it must end with 0, 1 or 2 and never throw.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Up to eight arguments separated by NUL; what follows is standard input.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    std::size_t at = 0;
    while (args.size() < 8) {
        const std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) break;
        args.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    if (args.empty()) return 0;
    // Only standard input: the fuzzer must not read or wait on real files.
    for (std::string& arg : args)
        if (!arg.empty() && arg[0] != '-' && &arg != &args[0] && arg.find('=') == std::string::npos &&
            arg.find_first_of("/.") != std::string::npos)
            arg = "-";
    if (args.back() != "-" && args[0] != "evaluate") args.push_back("-");
    std::istringstream in(bytes.substr(at, 1 << 14));
    std::ostringstream out, err;
    const int status = basepad::RunCli(args, in, out, err);
    FUZZ_CHECK(status == 0 || status == 1 || status == 2);
    if (status == 2) FUZZ_CHECK(!err.str().empty());
    return 0;
}
