// Whether a compiled gettext catalogue (.mo) holds together, and reading
// one from a file.  Neither the C library nor wxWidgets checks a
// catalogue's tables: one cut short, with a hash table that has no empty
// slot or that points past the strings, hangs them or crashes them.  A
// catalogue that fails this check is not used, and the texts stay English.
#ifndef PLAITWORK_TEXT_CATALOGUE_FILE_H
#define PLAITWORK_TEXT_CATALOGUE_FILE_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CheckedCatalogue;

struct CatalogueString {
    std::string original;     // the English text; a plural's two forms NUL apart
    std::string translation;  // a plural's forms NUL apart
};

// The strings of `data` when it is a GNU .mo file of a known revision, in
// either byte order, whose tables lie inside it after its header and apart
// from each other, whose every string (with its terminating NUL byte) lies
// inside it and off those tables, and whose hash table, if any, names only
// strings that are there and has an empty slot (a lookup of a text that is
// not there ends at one).  Nothing when it is not.
std::optional<std::vector<CatalogueString>> CatalogueStrings(const unsigned char* data,
                                                             std::size_t size);

bool IsSoundCatalogue(const unsigned char* data, std::size_t size);

enum class CatalogueFile { Missing, Sound, Unsound };

// Reads the file at `path` and judges it; Unsound also for one that exists
// but cannot be read, is larger than any catalogue would be, or that
// CheckedCatalogue::Read refuses.  With `catalogue`, a Sound one's checked
// table is left there, so that it is read once.
CatalogueFile JudgeCatalogueFile(const std::string& path, CheckedCatalogue* catalogue = nullptr);

// The first of `paths` that is there decides: true when it is Sound (its
// table left in `catalogue`, if given), false when it is Unsound or none is
// there.  A damaged catalogue is not passed over for the next one: the
// texts then stay English rather than come from a language further down
// the user's list.
bool FirstCatalogueIsSound(const std::vector<std::string>& paths,
                           CheckedCatalogue* catalogue = nullptr);

#endif
