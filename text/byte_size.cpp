#include "text/byte_size.h"

#include <cstdio>

#include "text/translation.h"

std::string ByteSizeText(double bytes)
{
    static const char* const kUnits[] = {
        // TRANSLATORS: a size, in the progress window and plaitwork-cli
        // --progress: %s is a number of bytes, "512 B".  Spell the units as
        // your language does everywhere ("o", "Kio" in French).
        N_("%s B"),
        // TRANSLATORS: a size: %s is a number of kibibytes (1024 bytes), "1.5 KiB".
        N_("%s KiB"),
        // TRANSLATORS: a size: %s is a number of mebibytes, "1.5 MiB".
        N_("%s MiB"),
        // TRANSLATORS: a size: %s is a number of gibibytes, "1.5 GiB".
        N_("%s GiB"),
        // TRANSLATORS: a size: %s is a number of tebibytes, "1.5 TiB".
        N_("%s TiB"),
        // TRANSLATORS: a size: %s is a number of pebibytes, "1.5 PiB".
        N_("%s PiB"),
    };
    std::size_t unit = 0;
    while (bytes >= 1024 && unit + 1 < sizeof kUnits / sizeof kUnits[0]) {
        bytes /= 1024;
        ++unit;
    }
    char number[32];
    std::snprintf(number, sizeof number, unit == 0 ? "%.0f" : "%.1f", bytes);
    return FormatText(Tr(kUnits[unit]), {number});
}
