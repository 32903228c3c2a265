// A size as every window and line of the program spells it.
#ifndef PLAITWORK_TEXT_BYTE_SIZE_H
#define PLAITWORK_TEXT_BYTE_SIZE_H

#include <string>

// "512 B", "1.5 KiB", "12.3 MiB", "2.0 GiB": each unit 1024 of the one
// before, named as such, in the user's language through Tr (French
// "1,5 Kio"), the number in the locale's own digits.  The progress window
// and plaitwork-cli --progress both say sizes this way, so that a language
// spells them one way throughout.
std::string ByteSizeText(double bytes);

#endif
