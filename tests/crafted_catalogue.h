// Compiled gettext catalogues (.mo) for the tests, made whole or damaged
// on purpose: the strings of a real catalogue read back, changed, and
// written again as msgfmt writes them (sorted, with the hash table the C
// library looks texts up in), so that a test can damage one part and
// leave the rest as a real catalogue has it.
#ifndef PLAITWORK_TESTS_CRAFTED_CATALOGUE_H
#define PLAITWORK_TESTS_CRAFTED_CATALOGUE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace plaitwork_test {

struct MoString {
    std::string original;     // a plural's two English forms NUL apart
    std::string translation;  // a plural's forms NUL apart
};

inline std::uint32_t MoWord(const std::string& bytes, std::size_t at)
{
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = word << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return word;
}

inline void SetMoWord(std::string& bytes, std::size_t at, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<char>(word >> (8 * i) & 0xff);
}

// The strings of a little-endian catalogue that msgfmt wrote.
inline std::vector<MoString> ReadMoStrings(const std::string& bytes)
{
    const std::uint32_t count = MoWord(bytes, 8), originals = MoWord(bytes, 12),
                        translations = MoWord(bytes, 16);
    std::vector<MoString> strings;
    const auto at = [&bytes](std::uint32_t table, std::uint32_t i) {
        return bytes.substr(MoWord(bytes, table + i * 8 + 4), MoWord(bytes, table + i * 8));
    };
    for (std::uint32_t i = 0; i < count; ++i)
        strings.push_back({at(originals, i), at(translations, i)});
    return strings;
}

// The C library's hash of a text, up to its first NUL byte.
inline std::uint32_t MoHash(const std::string& text)
{
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c == '\0')
            break;
        value = (value << 4) + static_cast<unsigned char>(c);
        const std::uint32_t high = value & 0xf0000000u;
        if (high != 0)
            value ^= high >> 24 ^ high;
    }
    return value;
}

// The catalogue of `strings`, as msgfmt lays it out.
inline std::string WriteMo(std::vector<MoString> strings)
{
    std::sort(strings.begin(), strings.end(),
              [](const MoString& a, const MoString& b) { return a.original < b.original; });
    const auto count = static_cast<std::uint32_t>(strings.size());
    std::uint32_t slots = std::max<std::uint32_t>(3, count * 4 / 3);
    const auto prime = [](std::uint32_t n) {
        for (std::uint32_t d = 2; d * d <= n; ++d) {
            if (n % d == 0)
                return false;
        }
        return true;
    };
    while (!prime(slots))
        ++slots;
    const std::uint32_t originals = 28, translations = originals + count * 8,
                        hashTable = translations + count * 8;
    std::string bytes(hashTable + slots * 4, '\0');
    SetMoWord(bytes, 0, 0x950412de);
    SetMoWord(bytes, 8, count);
    SetMoWord(bytes, 12, originals);
    SetMoWord(bytes, 16, translations);
    SetMoWord(bytes, 20, slots);
    SetMoWord(bytes, 24, hashTable);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t hash = MoHash(strings[i].original);
        std::uint32_t slot = hash % slots;
        const std::uint32_t step = 1 + hash % (slots - 2);
        while (MoWord(bytes, hashTable + slot * 4) != 0)
            slot = slot >= slots - step ? slot - (slots - step) : slot + step;
        SetMoWord(bytes, hashTable + slot * 4, i + 1);
    }
    for (const bool original : {true, false}) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string& text = original ? strings[i].original : strings[i].translation;
            const std::uint32_t table = original ? originals : translations;
            SetMoWord(bytes, table + i * 8, static_cast<std::uint32_t>(text.size()));
            SetMoWord(bytes, table + i * 8 + 4, static_cast<std::uint32_t>(bytes.size()));
            bytes += text;
            bytes += '\0';
        }
    }
    return bytes;
}

// Every slot of the catalogue's hash table given `value` where
// `alsoEmpty`, or only where it names a string.
inline std::string WithHashSlots(std::string bytes, std::uint32_t value, bool alsoEmpty)
{
    const std::uint32_t slots = MoWord(bytes, 20), table = MoWord(bytes, 24);
    for (std::uint32_t i = 0; i < slots; ++i) {
        if (alsoEmpty || MoWord(bytes, table + i * 4) != 0)
            SetMoWord(bytes, table + i * 4, value);
    }
    return bytes;
}

// The catalogue with its header's Plural-Forms line replaced by `line`.
inline std::string WithPluralForms(const std::string& bytes, const std::string& line)
{
    std::vector<MoString> strings = ReadMoStrings(bytes);
    for (MoString& string : strings) {
        if (!string.original.empty())
            continue;
        const std::size_t start = string.translation.find("Plural-Forms:");
        const std::size_t end = string.translation.find('\n', start);
        string.translation.replace(start, end - start, line);
    }
    return WriteMo(strings);
}

// The catalogue with the translation of `english` (its singular) replaced.
inline std::string WithTranslation(const std::string& bytes, const std::string& english,
                                   const std::string& translation)
{
    std::vector<MoString> strings = ReadMoStrings(bytes);
    for (MoString& string : strings) {
        if (string.original.substr(0, string.original.find('\0')) == english)
            string.translation = translation;
    }
    return WriteMo(strings);
}

}  // namespace plaitwork_test

#endif
