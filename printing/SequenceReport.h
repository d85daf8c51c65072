// Text of the printed sequence report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace basepad {

// Lines of 60 residues in six groups of ten, each group followed by a blank,
// then one more blank and the position of the line's last residue. An empty
// sequence gives no line.
[[nodiscard]] std::vector<std::string> SequencePrintLines(std::string_view sequence);

}  // namespace basepad
