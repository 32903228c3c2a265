#include "app/catalogues.h"

#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

#include "merge/c_library_catalogue.h"
#include "merge/translation.h"

namespace {

std::string LookUp(const char* english)
{
    return wxGetTranslation(wxString::FromUTF8(english)).utf8_string();
}

std::string LookUpPlural(const char* singular, const char* plural, unsigned long count)
{
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural),
                            static_cast<unsigned>(count))
        .utf8_string();
}

}  // namespace

void UseCatalogues()
{
    // The C library's locale as well, so that GTK's own texts (the file
    // chooser's) and strerror's are in the same language.
    wxUILocale::UseDefault();

    // PREFIX/share/locale of the running program: the build tree's
    // catalogues for the program in build/bin, the installed ones else.
    // wxWidgets' own (wxstd-3.2) it finds under its own prefix.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(
        wxStandardPaths::Get().GetInstallPrefix() + "/share/locale");
    if (wxTranslations::Get() == nullptr)
        wxTranslations::Set(new wxTranslations);
    wxTranslations* translations = wxTranslations::Get();
    translations->AddStdCatalog();
    translations->AddCatalog(kTextDomain);

    MessageTranslator translator;
    translator.text = LookUp;
    translator.plural = LookUpPlural;
    SetMessageTranslator(translator);
}
