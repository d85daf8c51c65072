/*
 * Keeps sequence text to the letters of one kind. Per-kind 256-entry lookup tables, built at
 * compile time, answer for each byte whether it is kept on load and paste or may be typed. The
 * filters walk the text against the kept table, either copying it or compacting it in place.
 * Protein letters come out upper case, while DNA keeps its case.
 */
#include "documents/SequenceText.h"

#include <array>

namespace basepad {
namespace {

using Table = std::array<bool, 256>;

// Marks each listed letter true and leaves every other byte false; the cast lets bytes above 127
// index the table.
constexpr Table MakeTable(std::string_view letters) {
    Table table{};
    for (char c : letters) table[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr Table kDnaKept = MakeTable("ACGTURYKMSWBDHVNacgturykmswbdhvn");
// U is read from files (RNA), not typed into a DNA window.
constexpr Table kDnaTyped = MakeTable("ACGTRYKMSWBDHVNacgtrykmswbdhvn");
constexpr Table kProteinKept = MakeTable("ACDEFGHIKLMNPQRSTVWXYZacdefghiklmnpqrstvwxyz");
constexpr Table kProteinTyped = MakeTable("ACDEFGHIKLMNPQRSTVWYZ");

const Table& Kept(SequenceKind kind) { return kind == SequenceKind::DNA ? kDnaKept : kProteinKept; }

}  // namespace

bool InKeptAlphabet(char c, SequenceKind kind) { return Kept(kind)[static_cast<unsigned char>(c)]; }

bool InTypedAlphabet(char c, SequenceKind kind) {
    const Table& table = kind == SequenceKind::DNA ? kDnaTyped : kProteinTyped;
    return table[static_cast<unsigned char>(c)];
}

namespace {

// Protein letters are kept in upper case, whatever case the file gave.
char Kept(char c, SequenceKind kind) {
    return kind == SequenceKind::Protein && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string FilterSequence(std::string_view text, SequenceKind kind) {
    const Table& kept = Kept(kind);
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (kept[static_cast<unsigned char>(c)]) result.push_back(Kept(c, kind));
    return result;
}

void FilterSequenceInPlace(std::string& text, std::size_t from, SequenceKind kind) {
    const Table& kept = Kept(kind);
    // out never passes i - from, so each write lands on a character already read; with from past
    // the end the string ends empty.
    std::size_t out = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (kept[static_cast<unsigned char>(c)]) text[out++] = Kept(c, kind);
    }
    text.resize(out);
}

std::size_t CountDroppedLetters(std::string_view text, SequenceKind kind) {
    const Table& kept = Kept(kind);
    std::size_t count = 0;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Tab through carriage return, the blank and digits count as layout, so "AC GT1X" for DNA
        // counts only X, giving 1.
        const bool layout = c == ' ' || (c >= '\t' && c <= '\r') || (c >= '0' && c <= '9');
        count += !kept[b] && !layout;
    }
    return count;
}

std::string DroppedLettersMessage(std::size_t count) {
    if (count == 0) return {};
    return std::to_string(count) + (count == 1 ? " character that is not a sequence letter was"
                                               : " characters that are not sequence letters were") +
           " left out";
}

}  // namespace basepad
