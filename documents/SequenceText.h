// Sequence kinds, their alphabets and the filter that reduces any text to one.
#pragma once

#include <string>
#include <string_view>

namespace basepad {

enum class SequenceKind { DNA, Protein };

// Kept alphabet: what survives loading and pasting.
//   DNA      A C G N T a c g n t
//   protein  A C D E F G H I K L M N P Q R S T V W X Y Z
[[nodiscard]] bool InKeptAlphabet(char c, SequenceKind kind);

// Typed alphabet: what the keyboard may enter (kept alphabet without N/n for
// DNA and without X for protein).
[[nodiscard]] bool InTypedAlphabet(char c, SequenceKind kind);

// The characters of text that belong to the kind's kept alphabet, in order.
[[nodiscard]] std::string FilterSequence(std::string_view text, SequenceKind kind);

// Filters text[from..] in place, moving the kept characters to text[0..] and
// shrinking the string: the reader uses it so that a genome-sized file never
// needs a second buffer.
void FilterSequenceInPlace(std::string& text, std::size_t from, SequenceKind kind);

}  // namespace basepad
