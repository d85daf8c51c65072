#include "documents/SequenceText.h"

#include <array>

namespace basepad {
namespace {

using Table = std::array<bool, 256>;

constexpr Table MakeTable(std::string_view letters) {
    Table table{};
    for (char c : letters) table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr Table kDnaKept = MakeTable("ACGNTacgnt");
constexpr Table kDnaTyped = MakeTable("ACGTacgt");
constexpr Table kProteinKept = MakeTable("ACDEFGHIKLMNPQRSTVWXYZ");
constexpr Table kProteinTyped = MakeTable("ACDEFGHIKLMNPQRSTVWYZ");

const Table& Kept(SequenceKind kind) { return kind == SequenceKind::DNA ? kDnaKept : kProteinKept; }

}  // namespace

bool InKeptAlphabet(char c, SequenceKind kind) { return Kept(kind)[static_cast<unsigned char>(c)]; }

bool InTypedAlphabet(char c, SequenceKind kind) {
    const Table& table = kind == SequenceKind::DNA ? kDnaTyped : kProteinTyped;
    return table[static_cast<unsigned char>(c)];
}

std::string FilterSequence(std::string_view text, SequenceKind kind) {
    const Table& kept = Kept(kind);
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (kept[static_cast<unsigned char>(c)]) result.push_back(c);
    return result;
}

void FilterSequenceInPlace(std::string& text, std::size_t from, SequenceKind kind) {
    const Table& kept = Kept(kind);
    std::size_t out = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (kept[static_cast<unsigned char>(c)]) text[out++] = c;
    }
    text.resize(out);
}

}  // namespace basepad
