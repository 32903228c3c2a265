#include "text/c_library_catalogue.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "text/catalogue_file.h"
#include "text/checked_catalogue.h"
#include "text/translation.h"

namespace {

// The catalogue of the user's language, read and checked once at start,
// before any thread runs; the C library's own reader is not used, since it
// trusts the file (a hash table without an empty slot hangs it).
CheckedCatalogue g_catalogue;

std::string LookUp(const char* english)
{
    const std::string* translated = g_catalogue.Text(english);
    return translated != nullptr ? *translated : english;
}

std::string LookUpPlural(const char* singular, const char* plural, unsigned long count)
{
    const std::string* translated = g_catalogue.Plural(singular, count);
    if (translated != nullptr)
        return *translated;
    return count == 1 ? singular : plural;
}

// The names under which the catalogue is looked for, in the C library's
// order: each language of LANGUAGE, then the locale of messages, whole
// ("de_DE.UTF-8"), without its codeset and modifier ("de_DE") and as the
// language alone ("de").  In the C locale, none: LANGUAGE does not count
// there.
std::vector<std::string> CatalogueNames()
{
    std::vector<std::string> names;
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || std::strcmp(messages, "C") == 0
        || std::strcmp(messages, "POSIX") == 0)
        return names;
    const auto add = [&names](std::string name) {
        // A name is a folder's name, never a way to another folder.
        if (name.empty() || name == "C" || name == "POSIX" || name.find('/') != std::string::npos
            || name.find("..") != std::string::npos)
            return;
        names.push_back(name);
        names.push_back(name.substr(0, name.find_first_of(".@")));
        names.push_back(name.substr(0, name.find_first_of("_.@")));
    };
    if (const char* languages = std::getenv("LANGUAGE")) {
        std::string list = languages;
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t colon = std::min(list.find(':', start), list.size());
            add(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    add(messages);
    return names;
}

// Reads the first catalogue there is for the user's languages into
// g_catalogue; false when there is none, or that one does not hold together.
bool ReadCatalogue(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const std::string& name : CatalogueNames())
        paths.push_back(folder + "/" + name + "/LC_MESSAGES/" + kTextDomain + ".mo");
    return FirstCatalogueIsSound(paths, &g_catalogue);
}

}  // namespace

std::string CatalogueFolderOfProgram()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // PREFIX/bin/plaitwork-cli -> PREFIX/share/locale
    return program.substr(0, slash) + "/../share/locale";
}

void UseCLibraryCatalogue()
{
    // The whole locale, as the system's own tools take it: messages, and
    // the character set the C library's own texts (strerror) are given in.
    std::setlocale(LC_ALL, "");
    const std::string folder = CatalogueFolderOfProgram();
    // The catalogues are UTF-8 (CheckedCatalogue refuses others), and so
    // is every other text the program writes.
    if (folder.empty() || !ReadCatalogue(folder))
        return;
    MessageTranslator translator;
    translator.text = LookUp;
    translator.plural = LookUpPlural;
    SetMessageTranslator(translator);
}
