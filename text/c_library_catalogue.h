// Translations for a program without wxWidgets (plaitwork-cli, and
// plaitwork before its window starts): the gettext catalogue "plaitwork",
// found where the C library would find it and read through
// CheckedCatalogue.
#ifndef PLAITWORK_TEXT_C_LIBRARY_CATALOGUE_H
#define PLAITWORK_TEXT_C_LIBRARY_CATALOGUE_H

#include <string>

// The gettext domain of Plaitwork's catalogues: share/locale/LL/LC_MESSAGES/plaitwork.mo.
constexpr char kTextDomain[] = "plaitwork";

// Takes the user's locale from the environment (LANG, LC_ALL, LC_MESSAGES,
// and LANGUAGE's list of languages), reads the first catalogue of those
// languages in the share/locale folder beside the program's own bin/
// folder (so the program in a build tree reads the catalogues built there,
// and the installed one those installed with it), and installs the lookup
// for Tr.  A language without a catalogue, or a catalogue that cannot be
// read or that CheckedCatalogue refuses, gives the English texts; so does
// each translation it leaves out.
void UseCLibraryCatalogue();

// share/locale beside the running program's bin/ folder, or empty when
// the program's own path is not known.
std::string CatalogueFolderOfProgram();

#endif
