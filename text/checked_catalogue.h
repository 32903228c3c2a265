// A compiled gettext catalogue (.mo) read once into a table of the
// translations that fit, which the program then looks texts up in.  The
// C library and wxWidgets read a catalogue as if it could not be wrong (a
// hash table without an empty slot hangs the C library's lookup, a plural
// formula of n%0 ends the process, a translation with an added %p is a
// format string that reads memory); here a catalogue is data from outside
// and each part of it is checked before it is used:
//
// - the whole catalogue is refused when its tables do not add up
//   (IsSoundCatalogue), it holds a text twice, or it is not in UTF-8;
// - a translation is left out (its English text serves) when it is empty,
//   not valid UTF-8, or has other placeholders than its English text
//   (SamePlaceholders);
// - every plural translation is left out when the plural formula is not
//   sound (PluralRule), or a plural translation lacks one of its forms.
#ifndef PLAITWORK_TEXT_CHECKED_CATALOGUE_H
#define PLAITWORK_TEXT_CHECKED_CATALOGUE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/plural_formula.h"

class CheckedCatalogue {
public:
    // The catalogue in `data`, or nothing when it is refused whole.
    static std::optional<CheckedCatalogue> Read(const unsigned char* data, std::size_t size);

    // The translation of `english`, or null when the catalogue has none
    // that fits.
    const std::string* Text(const std::string& english) const;
    // The form of the plural translation of `singular` for `count`, or null.
    const std::string* Plural(const std::string& singular, std::uint64_t count) const;

    // The catalogue as a fresh .mo file of the translations kept: a header
    // that says UTF-8 (with the plural rule only when it is sound), no hash
    // table, the texts in order.  For a reader that trusts what it reads.
    std::string Image() const;

    // What was left out, for the tests: translations, and whether the
    // plural formula was not sound.
    std::size_t Dropped() const { return m_dropped; }
    bool PluralsUsable() const { return m_rule.has_value(); }

private:
    struct Entry {
        std::string plural;              // the English plural; empty for a plain text
        std::vector<std::string> forms;  // one for a plain text
    };

    std::map<std::string, Entry> m_entries;  // by English text (with its context)
    std::optional<PluralRule> m_rule;
    std::size_t m_dropped = 0;
};

#endif
