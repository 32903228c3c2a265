#include "merge/c_library_catalogue.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <climits>

#include "merge/translation.h"

namespace {

std::string LookUp(const char* english)
{
    return ::dgettext(kTextDomain, english);
}

std::string LookUpPlural(const char* singular, const char* plural, unsigned long count)
{
    return ::dngettext(kTextDomain, singular, plural, count);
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
    if (!folder.empty())
        ::bindtextdomain(kTextDomain, folder.c_str());
    // The catalogues are UTF-8, and so is every other text the program writes.
    ::bind_textdomain_codeset(kTextDomain, "UTF-8");
    MessageTranslator translator;
    translator.text = LookUp;
    translator.plural = LookUpPlural;
    SetMessageTranslator(translator);
}
