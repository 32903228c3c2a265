// Whether a compiled gettext catalogue (.mo) holds together, before it is
// handed to the C library or to wxWidgets.  Neither checks a catalogue
// cut short: the C library then looks every text up as an empty string,
// and wxWidgets 3.2 crashes while it loads one.  A catalogue that fails
// this check is not used, and the texts stay English.
#ifndef PLAITWORK_MERGE_CATALOGUE_FILE_H
#define PLAITWORK_MERGE_CATALOGUE_FILE_H

#include <cstddef>
#include <string>

// True when `data` is a GNU .mo file of a known revision, in either byte
// order, whose tables and every string (with its terminating NUL byte)
// lie inside it.
bool IsSoundCatalogue(const unsigned char* data, std::size_t size);

enum class CatalogueFile { Missing, Sound, Unsound };

// Reads the file at `path` and judges it; Unsound also for one that exists
// but cannot be read, or is larger than any catalogue would be.  With
// `bytes`, a Sound catalogue's content is left there, so that it is read
// once.
CatalogueFile JudgeCatalogueFile(const std::string& path, std::string* bytes = nullptr);

#endif
