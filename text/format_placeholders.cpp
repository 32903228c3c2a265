#include "text/format_placeholders.h"

#include <cstring>
#include <map>
#include <optional>

namespace {

// The type of each value a text reads, by its place from 1; nothing when
// the text cannot be trusted to read any values safely.
using Values = std::map<unsigned, std::string>;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The kind of value a conversion reads: the same for %d and %i, for %o, %u,
// %x and %X, and for the floating point ones.
char ValueKind(char conversion)
{
    switch (conversion) {
    case 'd':
    case 'i':
        return 'd';
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return 'u';
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return 'f';
    case 'c':
    case 's':
    case 'C':
    case 'S':
    case 'p':
        return conversion;
    default:
        return '\0';  // %n, and anything printf does not know
    }
}

std::optional<Values> ValuesRead(const std::string& text)
{
    Values values;
    unsigned next = 1;
    bool placed = false, plain = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            continue;
        if (++i < text.size() && text[i] == '%')
            continue;
        unsigned place = 0;
        std::size_t at = i;
        while (at < text.size() && IsDigit(text[at]) && place < 1000)
            place = place * 10 + static_cast<unsigned>(text[at++] - '0');
        if (at < text.size() && text[at] == '$' && place > 0) {
            i = at + 1;
        } else {
            place = 0;
        }
        while (i < text.size() && std::strchr("-+ #0'I", text[i]) != nullptr)
            ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i < text.size() && text[i] == '.') {
            ++i;
            while (i < text.size() && IsDigit(text[i]))
                ++i;
        }
        std::string length;
        while (i < text.size() && std::strchr("hlLqjzZt", text[i]) != nullptr && length.size() < 2)
            length += text[i++];
        if (i >= text.size())
            return std::nullopt;
        const char kind = ValueKind(text[i]);
        if (kind == '\0')
            return std::nullopt;
        (place > 0 ? placed : plain) = true;
        if (placed && plain)
            return std::nullopt;
        const std::string type = length + kind;
        const unsigned key = place > 0 ? place : next++;
        const auto [it, added] = values.emplace(key, type);
        if (!added && it->second != type)
            return std::nullopt;
    }
    return values;
}

}  // namespace

bool SamePlaceholders(const std::string& english, const std::string& translation)
{
    const std::optional<Values> wanted = ValuesRead(english);
    const std::optional<Values> given = ValuesRead(translation);
    return wanted && given && *wanted == *given;
}
