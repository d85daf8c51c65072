// Sequence kinds, their alphabets and the filter that reduces any text to one.
#pragma once

#include <string>
#include <string_view>

namespace basepad {

enum class SequenceKind { DNA, Protein };

// Kept alphabet: what survives loading and pasting.
//   DNA      A C G T, U (RNA) and the IUPAC codes R Y K M S W B D H V N, either case
//   protein  A C D E F G H I K L M N P Q R S T V W X Y Z, either case (filters
//            give them in upper case)
[[nodiscard]] bool InKeptAlphabet(char c, SequenceKind kind);

// Typed alphabet: what the keyboard may enter (the kept alphabet for DNA
// without U, so that a typed ambiguity code is not lost; without X for protein).
[[nodiscard]] bool InTypedAlphabet(char c, SequenceKind kind);

// The characters of text that belong to the kind's kept alphabet, in order.
[[nodiscard]] std::string FilterSequence(std::string_view text, SequenceKind kind);

// Filters text[from..] in place, moving the kept characters to text[0..] and
// shrinking the string: the reader uses it so that a genome-sized file never
// needs a second buffer.
void FilterSequenceInPlace(std::string& text, std::size_t from, SequenceKind kind);

// Characters of text a filter drops that are worth telling about: anything
// outside the kept alphabet but blanks, line ends and digits (the layout of
// the files we read).
[[nodiscard]] std::size_t CountDroppedLetters(std::string_view text, SequenceKind kind);

// "3 characters that are not sequence letters were left out", or "" for none.
[[nodiscard]] std::string DroppedLettersMessage(std::size_t count);

}  // namespace basepad
