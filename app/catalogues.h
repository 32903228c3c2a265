// The dialog's translations: wxWidgets' own catalogue and Plaitwork's.
#ifndef PLAITWORK_APP_CATALOGUES_H
#define PLAITWORK_APP_CATALOGUES_H

// Loads the catalogues of the user's language (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) and routes the texts of the code without wxWidgets
// (the checks, the merge's outcome, the jobs) through wxGetTranslation as
// well.  Called once, on the GUI thread, before the first window is made.
// A language without a catalogue, or a catalogue that cannot be read or
// that CheckedCatalogue refuses, leaves the texts English; so does each
// translation it leaves out.
void UseCatalogues();

#endif
