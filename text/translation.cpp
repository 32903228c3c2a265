/*
 * Looks texts up through one shared pair of function pointers, using the English for whichever is
 * null. FormatText then fills the pattern in a single pass, so a % inside a value is not expanded.
 */
#include "text/translation.h"

#include <vector>

namespace {

MessageTranslator g_translator;

}  // namespace

void SetMessageTranslator(const MessageTranslator& translator)
{
    g_translator = translator;
}

std::string Tr(const char* english)
{
    return g_translator.text != nullptr ? g_translator.text(english) : std::string(english);
}

std::string TrPlural(const char* singular, const char* plural, unsigned long count)
{
    if (g_translator.plural != nullptr)
        return g_translator.plural(singular, plural, count);
    // Zero takes the plural here, as in English.
    return count == 1 ? singular : plural;
}

unsigned PluralFormCount(unsigned long long count)
{
    // Adding 1,000,000 keeps a reduced count from looking small: 2,000,000,001 gives 1,000,001,
    // not 1, which would choose the singular.
    return count <= 1000000000 ? static_cast<unsigned>(count)
                               : static_cast<unsigned>(count % 1000000 + 1000000);
}

std::string FormatText(const std::string& pattern, std::initializer_list<std::string> values)
{
    const std::vector<std::string> given(values);
    std::string text;
    text.reserve(pattern.size() + 64);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 == pattern.size()) {
            text += c;
            continue;
        }
        const char after = pattern[i + 1];
        if (after == '%') {
            text += '%';
            ++i;
        } else if (after == 's') {
            if (next < given.size())
                text += given[next];
            // Advances even when the values have run out; a surplus %s becomes nothing.
            ++next;
            ++i;
        } else if (after >= '1' && after <= '9' && i + 3 < pattern.size() && pattern[i + 2] == '$'
                   && pattern[i + 3] == 's') {
            // Leaves `next` alone: "%2$s %s" with a and b gives "b a".
            const std::size_t place = static_cast<std::size_t>(after - '1');
            if (place < given.size())
                text += given[place];
            i += 3;
        } else {
            // Only the % is copied; the next round reads the character after it.
            text += c;
        }
    }
    return text;
}
