#include <iostream>
#include <string>
#include <vector>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Genome-sized outputs go out in large writes.
    static char buffer[1 << 16];
    std::cout.rdbuf()->pubsetbuf(buffer, sizeof buffer);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = basepad::RunCli(args, std::cin, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : 1;
}
