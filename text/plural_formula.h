// The plural formula of a catalogue's Plural-Forms header, such as
// "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 &&
// (n%100<10 || n%100>=20) ? 1 : 2;", read and evaluated here rather than by
// the C library or wxWidgets: a catalogue is text from outside the program,
// and their readers trust it (a formula nested 200,000 deep exhausts the
// stack, a modulo by zero ends the process).
#ifndef PLAITWORK_TEXT_PLURAL_FORMULA_H
#define PLAITWORK_TEXT_PLURAL_FORMULA_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A formula that parsed, nests no deeper than kDeepestNesting, never takes
// a remainder by anything but a constant other than zero, and gives a form
// from 0 to nplurals - 1 for every count tried (0 to 9,999 and a few large
// ones).  It uses only what both gettext and wxWidgets read: n, whole
// numbers, parentheses, ?:, ||, &&, ==, !=, <, <=, >, >= and %.
class PluralRule {
public:
    // The most forms a language has is six (Arabic).
    static constexpr unsigned kMostForms = 6;
    static constexpr int kDeepestNesting = 32;

    // The rule of a header's Plural-Forms line, or nothing when it is not
    // sound; a header without that line has English's (two forms, n != 1).
    static std::optional<PluralRule> FromHeader(const std::string& header);
    // The rule of "nplurals=N; plural=EXPRESSION" alone.
    static std::optional<PluralRule> Parse(const std::string& pluralForms);

    unsigned FormCount() const { return m_forms; }
    // The form for `count`, from 0 to FormCount() - 1, or FormCount() for
    // a count not tried that the formula gives no form for.
    unsigned FormFor(std::uint64_t count) const;
    // The line for a catalogue's header, in a spelling both readers parse.
    std::string HeaderLine() const;

    struct Node {
        enum Kind {
            N,
            Number,
            Remainder,
            Less,
            LessOrEqual,
            Greater,
            GreaterOrEqual,
            Equal,
            NotEqual,
            And,
            Or,
            Choice
        } kind;
        std::uint64_t number = 0;
        int operands[3] = {-1, -1, -1};
    };

private:
    std::uint64_t Evaluate(int node, std::uint64_t n) const;
    std::string Spelled(int node) const;

    unsigned m_forms = 2;
    std::vector<Node> m_nodes;  // the root is the last
};

#endif
