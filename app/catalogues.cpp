#include "app/catalogues.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include "text/c_library_catalogue.h"
#include "text/catalogue_file.h"
#include "text/checked_catalogue.h"
#include "text/translation.h"

namespace {

// Finds catalogues where wxWidgets' own loader does, under each lookup
// prefix as PREFIX/LANG/LC_MESSAGES/DOMAIN.mo, and hands wxWidgets not the
// file but a fresh one made of the translations that CheckedCatalogue
// keeps: wxWidgets 3.2 trusts what it loads (it crashes on a catalogue cut
// short, on a plural formula nested deep, and the dialog on a translation
// with placeholders its English text lacks).  A catalogue refused whole is
// skipped, as a missing one is.  wxWidgets' own catalogue (wxstd-3.2)
// goes through the same checks.
//
// wxWidgets' own catalogue is loaded only in a language that Plaitwork's
// speaks: a few of the dialog's words ("Left", "Help") are in it too, and
// a dialog without its own catalogue stays English throughout rather than
// taking those few from it.
class SoundCatalogueLoader : public wxFileTranslationsLoader {
public:
    explicit SoundCatalogueLoader(wxArrayString prefixes) : m_prefixes(std::move(prefixes)) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override
    {
        if (domain != kTextDomain && !FindSound(kTextDomain, lang, nullptr))
            return nullptr;
        CheckedCatalogue catalogue;
        if (!FindSound(domain, lang, &catalogue))
            return nullptr;
        // The catalogue copies its texts out of the buffer.
        const std::string bytes = catalogue.Image();
        wxCharBuffer data(bytes.size());
        std::memcpy(data.data(), bytes.data(), bytes.size());
        return wxMsgCatalog::CreateFromData(data, domain);
    }

private:
    // Whether the first catalogue of `domain` in `lang` under the prefixes
    // is there and holds together; with `catalogue`, what it holds.
    bool FindSound(const wxString& domain, const wxString& lang, CheckedCatalogue* catalogue) const
    {
        std::vector<std::string> paths;
        for (const wxString& prefix : m_prefixes)
            paths.push_back((prefix + "/" + lang + "/LC_MESSAGES/" + domain + ".mo").utf8_string());
        return FirstCatalogueIsSound(paths, catalogue);
    }

    wxArrayString m_prefixes;
};

std::string LookUp(const char* english)
{
    return wxGetTranslation(wxString::FromUTF8(english)).utf8_string();
}

std::string LookUpPlural(const char* singular, const char* plural, unsigned long count)
{
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural),
                            PluralFormCount(count))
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
    // wxWidgets' own (wxstd-3.2) are under its own prefix.
    wxArrayString prefixes;
    prefixes.Add(wxStandardPaths::Get().GetInstallPrefix() + "/share/locale");
    prefixes.Add(wxGetInstallPrefix() + "/share/locale");
    for (const wxString& prefix : prefixes)
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(prefix);
    if (wxTranslations::Get() == nullptr)
        wxTranslations::Set(new wxTranslations);
    wxTranslations* translations = wxTranslations::Get();
    translations->SetLoader(new SoundCatalogueLoader(prefixes));
    translations->AddStdCatalog();
    translations->AddCatalog(kTextDomain);

    MessageTranslator translator;
    translator.text = LookUp;
    translator.plural = LookUpPlural;
    SetMessageTranslator(translator);
}
