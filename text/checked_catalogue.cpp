/*
 * Turns the strings of a .mo file into a table of translations that fit their English texts, and
 * answers lookups from it. Read takes the strings from CatalogueStrings, looks at the header entry
 * for the character set and plural rule, and then keeps or drops the translations one by one. Text
 * and Plural look up the kept entries by the English text, or by the singular for a plural. Image
 * writes the same entries out again as a new catalogue.
 */
#include "text/checked_catalogue.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "text/catalogue_file.h"
#include "text/format_placeholders.h"

namespace {

// Gives at least one part, so callers may use the first without a test: an empty text gives one
// empty part, and a NUL at the end gives an empty last part.
std::vector<std::string> SplitAtNul(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nul = text.find('\0', start);
        parts.push_back(text.substr(start, nul - start));
        if (nul == std::string::npos)
            return parts;
        start = nul + 1;
    }
}

bool IsUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        // The code point is built up in code, while least is the smallest one that needs this many
        // bytes. The bytes e2 82 ac start with 2, become 0x82 and then 0x20ac, which is above
        // 0x800 and so accepted.
        std::uint32_t code = 0, least = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xe0) == 0xc0) {
            more = 1, code = byte & 0x1f, least = 0x80;
        } else if ((byte & 0xf0) == 0xe0) {
            more = 2, code = byte & 0x0f, least = 0x800;
        } else if ((byte & 0xf8) == 0xf0) {
            more = 3, code = byte & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3f);
        }
        // Refuses a character spelled with more bytes than it needs (c0 80 gives 0, below 0x80),
        // the surrogates, and anything past the end of Unicode.
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += more + 1;
    }
    return true;
}

// The catalogue's character set, from its header's Content-Type line;
// msgfmt's catalogues say it, and one that does not is taken as UTF-8.
bool SaysUtf8(const std::string& header)
{
    const std::size_t at = header.find("charset=");
    if (at == std::string::npos)
        return true;
    std::string charset;
    for (std::size_t i = at + 8;
         i < header.size() && !std::isspace(static_cast<unsigned char>(header[i]))
         && header[i] != ';';
         ++i)
        charset += static_cast<char>(std::toupper(static_cast<unsigned char>(header[i])));
    // ASCII passes because ASCII text is also valid UTF-8. The name was put in capitals above, so
    // utf-8 matches too.
    return charset == "UTF-8" || charset == "UTF8" || charset == "ASCII" || charset == "US-ASCII";
}

// Writes the word low byte first over four bytes that must already be in the image; it does not
// make the image longer.
void PutWord(std::string& image, std::size_t at, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        image[at + static_cast<std::size_t>(i)] = static_cast<char>(word >> (8 * i) & 0xff);
}

}  // namespace

std::optional<CheckedCatalogue> CheckedCatalogue::Read(const unsigned char* data, std::size_t size)
{
    const std::optional<std::vector<CatalogueString>> strings = CatalogueStrings(data, size);
    if (!strings)
        return std::nullopt;
    // The header is the translation of the empty text. Without one the text below stays empty,
    // which passes as UTF-8 and gives the default plural rule.
    const auto header = std::find_if(strings->begin(), strings->end(),
                                     [](const CatalogueString& s) { return s.original.empty(); });
    const std::string headerText = header != strings->end() ? header->translation : std::string();
    if (!SaysUtf8(headerText))
        return std::nullopt;

    CheckedCatalogue catalogue;
    catalogue.m_rule = PluralRule::FromHeader(headerText);
    for (const CatalogueString& string : *strings) {
        if (string.original.empty())
            continue;
        const std::vector<std::string> english = SplitAtNul(string.original);
        Entry entry;
        entry.forms = SplitAtNul(string.translation);
        if (english.size() == 2)
            entry.plural = english[1];
        // A text the table holds twice: which one a reader would find is
        // not known, so the table does not add up.
        if (catalogue.m_entries.count(english[0]) != 0)
            return std::nullopt;
        // A plural's form may match either English form, so for "One file" and "%d files" a
        // translation fits with or without the %d.
        const auto fits = [&](const std::string& form) {
            return !form.empty() && IsUtf8(form)
                   && (SamePlaceholders(english[0], form)
                       || (english.size() == 2 && SamePlaceholders(english[1], form)));
        };
        bool kept = english.size() <= 2 && IsUtf8(string.original);
        if (kept && english.size() == 1) {
            kept = entry.forms.size() == 1 && fits(entry.forms[0]);
        } else if (kept) {
            // An empty English plural is refused because an empty plural field is what marks a
            // plain text in the table.
            kept = catalogue.m_rule && entry.forms.size() >= catalogue.m_rule->FormCount()
                   && !entry.plural.empty();
            if (kept) {
                // Surplus forms are cut before the rest are checked: with two forms in the rule
                // and three in the file, the third can neither be chosen nor spoil the entry.
                entry.forms.resize(catalogue.m_rule->FormCount());
                kept = std::all_of(entry.forms.begin(), entry.forms.end(), fits);
            }
        }
        if (kept)
            catalogue.m_entries.emplace(english[0], std::move(entry));
        else
            ++catalogue.m_dropped;
    }
    return catalogue;
}

const std::string* CheckedCatalogue::Text(const std::string& english) const
{
    const auto found = m_entries.find(english);
    // A kept entry has at least one form, so front() is valid. The pointer leads into the table
    // and must not outlive the catalogue.
    return found != m_entries.end() ? &found->second.forms.front() : nullptr;
}

const std::string* CheckedCatalogue::Plural(const std::string& singular, std::uint64_t count) const
{
    const auto found = m_entries.find(singular);
    if (found == m_entries.end() || found->second.plural.empty() || !m_rule)
        return nullptr;
    const unsigned form = m_rule->FormFor(count);
    // FormFor answers with the number of forms when the formula's result is out of range; that is
    // one past the last index here, so the caller gets null.
    return form < found->second.forms.size() ? &found->second.forms[form] : nullptr;
}

std::string CheckedCatalogue::Image() const
{
    std::vector<std::pair<std::string, std::string>> strings;
    strings.emplace_back("", "Content-Type: text/plain; charset=UTF-8\n"
                                 + (m_rule ? m_rule->HeaderLine() : std::string()));
    // The map gives the texts in sorted order after the empty header text, as a reader without a
    // hash table needs for its binary search.
    for (const auto& [singular, entry] : m_entries) {
        std::string original = singular, translation = entry.forms.front();
        if (!entry.plural.empty())
            original += '\0' + entry.plural;
        for (std::size_t i = 1; i < entry.forms.size(); ++i)
            translation += '\0' + entry.forms[i];
        strings.emplace_back(std::move(original), std::move(translation));
    }
    const std::size_t count = strings.size();
    // For three strings the originals' table starts at 28, the translations' at 52, and the texts
    // themselves at 76.
    const std::size_t originals = 28, translations = originals + count * 8;
    // Filled with zeros, which leaves the revision at offset 4 and the hash table size at offset
    // 20 as 0.
    std::string image(translations + count * 8, '\0');
    PutWord(image, 0, 0x950412de);
    PutWord(image, 8, static_cast<std::uint32_t>(count));
    PutWord(image, 12, static_cast<std::uint32_t>(originals));
    PutWord(image, 16, static_cast<std::uint32_t>(translations));
    PutWord(image, 24, static_cast<std::uint32_t>(image.size()));
    for (int side = 0; side < 2; ++side) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& text = side == 0 ? strings[i].first : strings[i].second;
            const std::size_t table = side == 0 ? originals : translations;
            PutWord(image, table + i * 8, static_cast<std::uint32_t>(text.size()));
            // The image's size at this moment is where the text will start, so the entry must be
            // written before the text is appended.
            PutWord(image, table + i * 8 + 4, static_cast<std::uint32_t>(image.size()));
            image += text;
            image += '\0';
        }
    }
    return image;
}
