// The GUI tests in another language.  The test program stays English
// unless PLAITWORK_TEST_LANGUAGE names a language (CMake sets it, with
// LANGUAGE and LANG, for the layout tests of each translation): then,
// before the first test, the catalogues are loaded as the program loads
// them (UseCatalogues, from LANGUAGE and LANG and from
// <build>/share/locale), so every dialog the tests make shows that
// language's labels.
#include <gtest/gtest.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "app/catalogues.h"

namespace {

class CatalogueEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        wxString language;
        if (!wxGetEnv("PLAITWORK_TEST_LANGUAGE", &language) || language.empty())
            return;
        UseCatalogues();
        // A missing catalogue leaves the program English, and the layout
        // tests would then only test English again.
        wxTranslations* translations = wxTranslations::Get();
        ASSERT_NE(translations, nullptr);
        ASSERT_TRUE(translations->IsLoaded("plaitwork"))
            << "no catalogue for " << language.utf8_string() << " under "
            << (wxStandardPaths::Get().GetInstallPrefix() + "/share/locale").utf8_string()
            << " (build plaitwork_catalogues; LANGUAGE and LANG set?)";
        EXPECT_EQ(translations->GetBestTranslation("plaitwork", wxLANGUAGE_ENGLISH_US)
                      .BeforeFirst('_')
                      .utf8_string(),
                  language.utf8_string());
    }
};

::testing::Environment* const kCatalogues =
    ::testing::AddGlobalTestEnvironment(new CatalogueEnvironment);

}  // namespace
