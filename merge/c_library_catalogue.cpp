#include "merge/c_library_catalogue.h"

#include <libintl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <climits>
#include <cstdlib>
#include <vector>

#include "merge/catalogue_file.h"
#include "merge/translation.h"

namespace {

// An empty translation is a catalogue that does not hold together: the
// English is better than nothing.
std::string LookUp(const char* english)
{
    const char* translated = ::dgettext(kTextDomain, english);
    return translated[0] != '\0' ? translated : english;
}

std::string LookUpPlural(const char* singular, const char* plural, unsigned long count)
{
    const char* translated = ::dngettext(kTextDomain, singular, plural, count);
    if (translated[0] != '\0')
        return translated;
    return count == 1 ? singular : plural;
}

// The names under which the C library may look for the catalogue: each
// language of LANGUAGE and the locale of messages, whole ("de_DE.UTF-8"),
// without its codeset and modifier ("de_DE") and as the language alone
// ("de").
std::vector<std::string> CatalogueNames()
{
    std::vector<std::string> names;
    const auto add = [&names](std::string name) {
        if (name.empty() || name == "C" || name == "POSIX")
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
    if (const char* messages = std::setlocale(LC_MESSAGES, nullptr))
        add(messages);
    return names;
}

// False when a catalogue the C library might read for the user's
// languages is there but does not hold together.
bool CataloguesHoldTogether(const std::string& folder)
{
    for (const std::string& name : CatalogueNames()) {
        const std::string path =
            folder + "/" + name + "/LC_MESSAGES/" + kTextDomain + ".mo";
        if (JudgeCatalogueFile(path) == CatalogueFile::Unsound)
            return false;
    }
    return true;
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
    if (folder.empty() || !CataloguesHoldTogether(folder))
        return;
    ::bindtextdomain(kTextDomain, folder.c_str());
    // The catalogues are UTF-8, and so is every other text the program writes.
    ::bind_textdomain_codeset(kTextDomain, "UTF-8");
    MessageTranslator translator;
    translator.text = LookUp;
    translator.plural = LookUpPlural;
    SetMessageTranslator(translator);
}
