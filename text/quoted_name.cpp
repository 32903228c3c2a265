#include "text/quoted_name.h"

#include <cstddef>

namespace {

bool IsC0OrDel(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// The length of the control character at text[i], 0 for none: one byte
// for C0 and DEL, two for a C1 character in UTF-8 (C2 80 to C2 9F).
std::size_t ControlLength(const std::string& text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsC0OrDel(c))
        return 1;
    if (c == 0xc2 && i + 1 < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next >= 0x80 && next <= 0x9f)
            return 2;
    }
    return 0;
}

// One byte inside $'...': the shell's short escapes where there is one,
// else three octal digits, as ls writes them.
void AppendEscaped(std::string& out, unsigned char c)
{
    switch (c) {
    case '\a':
        out += "\\a";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\v':
        out += "\\v";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\r':
        out += "\\r";
        return;
    default:
        break;
    }
    out += '\\';
    out += static_cast<char>('0' + ((c >> 6) & 7));
    out += static_cast<char>('0' + ((c >> 3) & 7));
    out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string QuotedName(const std::string& name)
{
    bool hasControl = false;
    for (std::size_t i = 0; i < name.size() && !hasControl; ++i)
        hasControl = ControlLength(name, i) > 0;
    if (!hasControl)
        return name;

    // Plain runs go inside '...', control characters inside $'...'; the
    // pieces stand side by side, as the shell joins them.
    std::string out = "'";
    bool inEscapes = false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t control = ControlLength(name, i);
        if (control > 0) {
            if (!inEscapes)
                out += "'$'";
            inEscapes = true;
            for (std::size_t k = 0; k < control; ++k)
                AppendEscaped(out, static_cast<unsigned char>(name[i + k]));
            i += control;
            continue;
        }
        if (inEscapes)
            out += "''";
        inEscapes = false;
        if (name[i] == '\'')
            out += "'\\''";
        else
            out += name[i];
        ++i;
    }
    out += "'";
    return out;
}
