// The command-line tool over the core, callable in-process for tests.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace basepad {

// Runs one command line (args without the program name). Returns the exit
// status: 0 success, 1 an input that cannot be read or a refused primer,
// 2 a bad command line.
int RunCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace basepad
