// Text of the printed sequence report.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace basepad {

// Lines of 60 residues in six groups of ten, each group followed by a blank,
// then one more blank and the position of the line's last residue. An empty
// sequence gives no line.
[[nodiscard]] std::vector<std::string> SequencePrintLines(std::string_view sequence);

// The same lines handed over one at a time (the view lasts for the call), so
// a chromosome-sized report needs no more memory than one line.
void VisitSequencePrintLines(std::string_view sequence, const std::function<void(std::string_view)>& visit);

}  // namespace basepad
