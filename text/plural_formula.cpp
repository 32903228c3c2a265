/*
 * Reads the plural rule of a catalogue's header into a tree of nodes and works out which plural
 * form a count takes. FromHeader finds the Plural-Forms line and Parse takes it apart;
 * FormulaParser appends the formula's nodes to the rule's vector, operands before the node that
 * uses them, so the root comes last. Parse then tries the rule on many counts before giving it
 * out. FormFor evaluates the tree from that last node, and HeaderLine spells it out again from the
 * same place.
 */
#include "text/plural_formula.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// Longer than any real language's formula (Arabic's is about 80 characters).
constexpr std::size_t kLongestFormula = 1000;
// The deepest a formula's tree may be once read: a chain such as
// n%2%2%2... nests no parentheses but builds a deep tree all the same.
constexpr int kDeepestTree = 64;

using Node = PluralRule::Node;

// Reads one expression by recursive descent.  Every step that can lead
// back to Expression counts a level, so a formula nested deeper than the
// limit is refused before it can exhaust the stack.
class FormulaParser {
public:
    FormulaParser(const std::string& text, std::vector<Node>& nodes) : m_text(text), m_nodes(nodes)
    {}

    // The root node of the whole text, or -1.
    int Whole()
    {
        // Text left over after a complete expression is a failure: "n 1" reads the n and stops
        // before the 1.
        const int root = Expression();
        Skip();
        return root >= 0 && m_at == m_text.size() ? root : -1;
    }

private:
    int Expression()
    {
        // A failed step returns without lowering the count again; that is harmless, since -1 is
        // passed up until the whole parse ends.
        if (++m_nesting > PluralRule::kDeepestNesting)
            return -1;
        int condition = Chain(0);
        if (condition >= 0 && Take("?")) {
            const int yes = Expression();
            // The part after the colon is a full expression, so "n==0 ? 0 : n==1 ? 1 : 2" groups
            // to the right, and each further choice in such a chain takes one more nesting level.
            const int no = yes >= 0 && Take(":") ? Expression() : -1;
            condition = no >= 0 ? Add(Node::Choice, condition, yes, no) : -1;
        }
        --m_nesting;
        return condition;
    }

    // The binary operators by level, loosest first; each level is a chain
    // of the next one, read left to right without recursion.
    int Chain(int level)
    {
        // These are all the binary operators accepted. A formula with another one, such as n/10,
        // stops at the slash and fails in Whole because text is left over.
        static const struct {
            const char* spelling;
            Node::Kind kind;
            int level;
        } kOperators[] = {
            {"||", Node::Or, 0},          {"&&", Node::And, 1},
            {"==", Node::Equal, 2},       {"!=", Node::NotEqual, 2},
            {"<=", Node::LessOrEqual, 3}, {">=", Node::GreaterOrEqual, 3},
            {"<", Node::Less, 3},         {">", Node::Greater, 3},
            {"%", Node::Remainder, 4},
        };
        // Must stay one above the highest level in the table: past the last operator level come
        // the numbers, n and parentheses.
        constexpr int kLevels = 5;
        if (level == kLevels)
            return Primary();
        // In "n%10==1 && n%100!=11" the remainders are joined first, then the two comparisons, and
        // && becomes the root. In a chain of one level the left side grows, so n%4%3 means
        // (n%4)%3.
        int left = Chain(level + 1);
        while (left >= 0) {
            const auto* found = std::find_if(
                std::begin(kOperators), std::end(kOperators),
                [&](const auto& op) { return op.level == level && Take(op.spelling); });
            if (found == std::end(kOperators))
                break;
            const int right = Chain(level + 1);
            // Refuses n%0, n%n and a divisor such as (3%3), which has no n but comes to zero.
            if (right < 0 || (found->kind == Node::Remainder && !ConstantOtherThanZero(right)))
                return -1;
            left = Add(found->kind, left, right);
        }
        return left;
    }

    int Primary()
    {
        Skip();
        if (Take("(")) {
            const int inside = Expression();
            return inside >= 0 && Take(")") ? inside : -1;
        }
        if (m_at < m_text.size() && m_text[m_at] == 'n') {
            ++m_at;
            return Add(Node::N);
        }
        if (m_at >= m_text.size() || !std::isdigit(static_cast<unsigned char>(m_text[m_at])))
            return -1;
        std::uint64_t value = 0;
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
            value = value * 10 + static_cast<unsigned>(m_text[m_at++] - '0');
            // Tested after each digit, so the 64-bit value cannot overflow however many digits
            // follow.
            if (value > std::numeric_limits<std::uint32_t>::max())
                return -1;
        }
        // A node without operands has depth 1, which Add does not refuse, so the index can be used
        // without a test.
        const int node = Add(Node::Number);
        m_nodes[static_cast<std::size_t>(node)].number = value;
        return node;
    }

    // A remainder's divisor holds no n and is not zero, so that no count
    // can make it divide by zero.
    bool ConstantOtherThanZero(int node) const
    {
        const Node& at = m_nodes[static_cast<std::size_t>(node)];
        if (at.kind == Node::N)
            return false;
        if (at.kind == Node::Number)
            return at.number != 0;
        // Operand places that a node does not use hold -1 and are passed over.
        for (const int operand : at.operands) {
            if (operand >= 0 && !ConstantOtherThanZero(operand))
                return false;
        }
        // Every constant part is sound; what it comes to is worked out once.
        return Value(node) != 0;
    }

    // Defined further down, because it needs EvaluateNode, which comes after this class.
    std::uint64_t Value(int node) const;

    // Appends a node and returns its index, or -1 when the tree would get too deep. The operands
    // must be indexes that earlier calls returned.
    int Add(Node::Kind kind, int a = -1, int b = -1, int c = -1)
    {
        Node node;
        node.kind = kind;
        node.operands[0] = a;
        node.operands[1] = b;
        node.operands[2] = c;
        // One more than the deepest operand: n has depth 1, n%2 has 2 and n%2%2 has 3, so 63
        // remainders in a row are accepted and a 64th is not. Evaluating and spelling the tree
        // recurse this deep.
        int depth = 1;
        for (const int operand : node.operands) {
            if (operand >= 0)
                depth = std::max(depth, 1 + m_depths[static_cast<std::size_t>(operand)]);
        }
        if (depth > kDeepestTree)
            return -1;
        m_nodes.push_back(node);
        m_depths.push_back(depth);
        return static_cast<int>(m_nodes.size()) - 1;
    }

    void Skip()
    {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
    }

    bool Take(const char* token)
    {
        Skip();
        const std::string_view want(token);
        // m_at never passes the end of the text, as compare requires; at the end itself there is
        // nothing left to match and the token is refused.
        if (m_text.compare(m_at, want.size(), want) != 0)
            return false;
        // "<" is not the start of "<=", nor "|" of anything but "||".
        if (want.size() == 1 && (want == "<" || want == ">") && m_at + 1 < m_text.size()
            && m_text[m_at + 1] == '=')
            return false;
        m_at += want.size();
        return true;
    }

    const std::string& m_text;
    std::vector<Node>& m_nodes;
    // The depth of each node at the same index in m_nodes. The two grow together, so the parser
    // has to be given an empty vector of nodes.
    std::vector<int> m_depths;
    std::size_t m_at = 0;
    int m_nesting = 0;
};

// The counts a rule is tried on: every one up to 9,999 (all the endings
// the rules of real languages look at, many times over), then some far
// larger ones.
std::vector<std::uint64_t> CountsTried()
{
    std::vector<std::uint64_t> counts;
    for (std::uint64_t n = 0; n < 10000; ++n)
        counts.push_back(n);
    for (std::uint64_t n = 1000000; n < 1000100; ++n)
        counts.push_back(n);
    // Includes the counts on both sides of the 32-bit limit and the largest count there is.
    for (const std::uint64_t n :
         {std::uint64_t(1999999), std::uint64_t(1000000000), std::uint64_t(4294967295u),
          std::uint64_t(4294967296u), std::numeric_limits<std::uint64_t>::max()})
        counts.push_back(n);
    return counts;
}

// Moves `at` past the word and the blanks around it. The blanks after it matter to Parse, which
// expects a digit directly after the equals sign. When the word is not there, `at` may still have
// moved past blanks, so the caller has to give up.
bool SkipWord(const std::string& text, std::size_t& at, const char* word)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    const std::string_view want(word);
    if (text.compare(at, want.size(), want) != 0)
        return false;
    at += want.size();
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    return true;
}

std::uint64_t EvaluateNode(const std::vector<Node>& nodes, int index, std::uint64_t n)
{
    const Node& node = nodes[static_cast<std::size_t>(index)];
    // Evaluates an operand when called, not before, so && and || stop early and a choice works out
    // just the branch it takes.
    const auto operand = [&](int i) { return EvaluateNode(nodes, node.operands[i], n); };
    switch (node.kind) {
    case Node::N:
        return n;
    case Node::Number:
        return node.number;
    case Node::Remainder: {
        const std::uint64_t divisor = operand(1);
        return divisor == 0 ? 0 : operand(0) % divisor;
    }
    case Node::Less:
        return operand(0) < operand(1);
    case Node::LessOrEqual:
        return operand(0) <= operand(1);
    case Node::Greater:
        return operand(0) > operand(1);
    case Node::GreaterOrEqual:
        return operand(0) >= operand(1);
    case Node::Equal:
        return operand(0) == operand(1);
    case Node::NotEqual:
        return operand(0) != operand(1);
    case Node::And:
        return operand(0) != 0 && operand(1) != 0;
    case Node::Or:
        return operand(0) != 0 || operand(1) != 0;
    case Node::Choice:
        return operand(0) != 0 ? operand(1) : operand(2);
    }
    return 0;
}

}  // namespace

std::uint64_t FormulaParser::Value(int node) const
{
    // Any count would do, as the divisor was found to hold no n; 0 is passed to fill the argument.
    return EvaluateNode(m_nodes, node, 0);
}

std::optional<PluralRule> PluralRule::Parse(const std::string& pluralForms)
{
    std::size_t at = 0;
    if (!SkipWord(pluralForms, at, "nplurals") || !SkipWord(pluralForms, at, "="))
        return std::nullopt;
    unsigned forms = 0;
    const std::size_t digits = at;
    // Reads at most two digits. With "nplurals=100" it takes 10, and the missing semicolon then
    // refuses the rule.
    while (at < pluralForms.size() && std::isdigit(static_cast<unsigned char>(pluralForms[at]))
           && at - digits < 2)
        forms = forms * 10 + static_cast<unsigned>(pluralForms[at++] - '0');
    if (at == digits || forms < 1 || forms > kMostForms || !SkipWord(pluralForms, at, ";")
        || !SkipWord(pluralForms, at, "plural") || !SkipWord(pluralForms, at, "="))
        return std::nullopt;
    // The closing semicolon and blanks are cut off, so "n != 1;" and "n != 1" read the same.
    std::string expression = pluralForms.substr(at);
    while (!expression.empty()
           && (expression.back() == ';'
               || std::isspace(static_cast<unsigned char>(expression.back()))))
        expression.pop_back();
    if (expression.empty() || expression.size() > kLongestFormula)
        return std::nullopt;

    PluralRule rule;
    rule.m_forms = forms;
    FormulaParser parser(expression, rule.m_nodes);
    const int root = parser.Whole();
    // The root is made last, once all it holds is made.
    if (root < 0 || static_cast<std::size_t>(root) + 1 != rule.m_nodes.size())
        return std::nullopt;
    // With "nplurals=2; plural=n" the count 2 gives form 2, which does not exist, and the rule is
    // refused. Counts that are not tried here are still covered by the range test in FormFor.
    for (const std::uint64_t n : CountsTried()) {
        if (rule.FormFor(n) >= forms)
            return std::nullopt;
    }
    return rule;
}

std::optional<PluralRule> PluralRule::FromHeader(const std::string& header)
{
    static const std::string kField = "Plural-Forms:";
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find('\n', start);
        if (end == std::string::npos)
            end = header.size();
        // Matches at the start of a line and with this spelling of the field. The first such line
        // decides: if it is not sound the result is nothing, not the default below.
        if (header.compare(start, kField.size(), kField) == 0)
            return Parse(header.substr(start + kField.size(), end - start - kField.size()));
        start = end + 1;
    }
    // Without the field, gettext's usual two forms apply: count 1 gives form 0, and 0 or 2 gives
    // form 1.
    return Parse("nplurals=2; plural=n != 1;");
}

unsigned PluralRule::FormFor(std::uint64_t count) const
{
    const std::uint64_t form = Evaluate(static_cast<int>(m_nodes.size()) - 1, count);
    // A result out of range comes back as m_forms, one past the last form, which callers must test
    // for. Comparing in 64 bits first keeps a huge result from being cut down to a valid form.
    return form < m_forms ? static_cast<unsigned>(form) : m_forms;
}

std::uint64_t PluralRule::Evaluate(int node, std::uint64_t n) const
{
    return EvaluateNode(m_nodes, node, n);
}

std::string PluralRule::Spelled(int index) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    // Indexed by the node's kind, so the order must follow Node::Kind. The entries for n, numbers
    // and choices keep the places in step; those kinds have cases of their own below.
    static const char* const kSpellings[] = {"n",  "",   "%",  "<",  "<=", ">",
                                             ">=", "==", "!=", "&&", "||", "?"};
    switch (node.kind) {
    case Node::N:
        return "n";
    case Node::Number:
        return std::to_string(node.number);
    case Node::Choice:
        return "(" + Spelled(node.operands[0]) + " ? " + Spelled(node.operands[1]) + " : "
               + Spelled(node.operands[2]) + ")";
    default:
        // Parentheses go around each operation, so the spelling does not depend on precedence:
        // n%10==1 becomes ((n % 10) == 1).
        return "(" + Spelled(node.operands[0]) + " " + kSpellings[node.kind] + " "
               + Spelled(node.operands[1]) + ")";
    }
}

std::string PluralRule::HeaderLine() const
{
    // For the default rule this gives "Plural-Forms: nplurals=2; plural=(n != 1);" and a line
    // break, a complete line for a catalogue header.
    return "Plural-Forms: nplurals=" + std::to_string(m_forms)
           + "; plural=" + Spelled(static_cast<int>(m_nodes.size()) - 1) + ";\n";
}
