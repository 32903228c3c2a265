// Whether a translation takes the same values as its English text.  The
// text a catalogue gives is passed to FormatText, and in the dialog to
// wxString::Format: a translation with a %p or %x the English text lacks
// reads values that were never passed, and a %n writes to memory.
#ifndef PLAITWORK_TEXT_FORMAT_PLACEHOLDERS_H
#define PLAITWORK_TEXT_FORMAT_PLACEHOLDERS_H

#include <string>

// True when `translation` has the printf conversions of `english`: each
// value by its place (the English text's in order, the translation's in
// order too or as %1$s, %2$d ...), of the same type, none left out and
// none added.  A translation may give the values in another order and use
// one twice; it may not have %n, a * width or precision, a conversion
// printf does not know, or places and plain conversions mixed.
bool SamePlaceholders(const std::string& english, const std::string& translation);

#endif
