// The texts people read are written in English in the code and looked up
// in the user's language when they are made.  The program installs the
// lookup at start: plaitwork-cli's reads the gettext catalogue through the
// C library, the dialog's goes through wxWidgets.  Without one (the tests
// of this library), every text stays English.
//
// xgettext finds the texts by these names: Tr, TrPlural (1st and 2nd
// arguments) and N_ (po/CMakeLists.txt lists the keywords).
#ifndef PLAITWORK_TEXT_TRANSLATION_H
#define PLAITWORK_TEXT_TRANSLATION_H

#include <initializer_list>
#include <string>

// Marks a text for the catalogue where it is kept in a table; it is
// looked up with Tr where it is shown.
#ifndef N_
#define N_(english) english
#endif

struct MessageTranslator {
    // The text in the user's language, or `english` when the catalogue has none.
    std::string (*text)(const char* english) = nullptr;
    // The form of a text with a number in it for `count` of the things it counts.
    std::string (*plural)(const char* singular, const char* plural, unsigned long count) = nullptr;
};

// Installs the lookup.  Called once at start, before any thread runs.
void SetMessageTranslator(const MessageTranslator& translator);

std::string Tr(const char* english);
std::string TrPlural(const char* singular, const char* plural, unsigned long count);

// The count that chooses a plural form where the lookup takes an unsigned
// (wxWidgets' wxPLURAL): a count too large for it keeps its last six
// digits, which the plural rules of every language look at.
unsigned PluralFormCount(unsigned long long count);

// Puts `values` into a looked-up text: each %s takes the next value, and
// %1$s to %9$s a value by its place, so that a translation may give them in
// another order; %% is a percent sign.  Anything else stands as written.
std::string FormatText(const std::string& pattern, std::initializer_list<std::string> values);

#endif
