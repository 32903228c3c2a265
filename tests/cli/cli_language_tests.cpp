// plaitwork-cli in German, French and Spanish.  The program reads its
// catalogues from <bin>/../share/locale, which the build fills; the texts
// these tests expect are looked up in the same catalogues with gettext(1),
// so a text left untranslated, or a message the program builds without
// looking it up, fails here.  Without a catalogue for the user's language,
// or with a broken one, the program speaks English as it always has.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/child_process.h"
#include "tests/cli/cli_test_dir.h"
#include "tests/crafted_catalogue.h"
#include "tests/named_case.h"
#include "text/translation.h"

namespace fs = std::filesystem;
using plaitwork_test::CaseName;
using plaitwork_test::ChildResult;
using plaitwork_test::ChildRun;
using plaitwork_test::NamedCase;
using plaitwork_test::RunChild;

namespace {

struct Language {
    std::string code;    // as in po/LINGUAS and LANGUAGE
    std::string locale;  // a locale of the language (locales-all has them all)

    friend void PrintTo(const Language& language, std::ostream* os) { *os << language.code; }
};

const std::vector<Language> kLanguages = {
    {"de", "de_DE.UTF-8"}, {"fr", "fr_FR.UTF-8"}, {"es", "es_ES.UTF-8"}};

// Where the program finds its catalogues: beside its own bin/.
fs::path CatalogueFolderOf(const fs::path& program)
{
    return program.parent_path().parent_path() / "share" / "locale";
}

// The locale variables, each set: an empty one counts as unset.
std::vector<std::string> LocaleEnvironment(const std::string& language, const std::string& lcAll,
                                           const std::string& lcMessages, const std::string& lang)
{
    return {"LANGUAGE=" + language, "LC_ALL=" + lcAll, "LC_MESSAGES=" + lcMessages, "LANG=" + lang};
}

// Looks texts up the way plaitwork-cli does: the program's own in its
// catalogue (textdomain plaitwork), the C library's (strerror) in libc's.
// A language left out stands for English, the texts as the code writes them.
class Texts {
public:
    Texts(std::optional<Language> messages, std::optional<Language> library)
        : messages_(std::move(messages)), library_(std::move(library))
    {}

    static Texts English() { return Texts(std::nullopt, std::nullopt); }
    static Texts In(const Language& language) { return Texts(language, language); }

    // The catalogue's translation of `english` (a plural's singular) is
    // left out: the English text serves.
    void KeepEnglish(const std::string& english) { keptEnglish_.insert(english); }
    // Every plural translation is left out.
    void KeepPluralsEnglish() { pluralsEnglish_ = true; }

    std::string Text(const std::string& english)
    {
        if (!messages_ || keptEnglish_.count(english) != 0)
            return english;
        return Checked(english, LookUp(PLAITWORK_GETTEXT_PATH, "plaitwork", *messages_,
                                       CatalogueFolderOf(PLAITWORK_CLI_PATH).string(), {english}));
    }

    std::string Plural(const std::string& singular, const std::string& plural, unsigned long count)
    {
        const std::string english = count == 1 ? singular : plural;
        if (!messages_ || pluralsEnglish_ || keptEnglish_.count(singular) != 0)
            return english;
        return Checked(english, LookUp(PLAITWORK_NGETTEXT_PATH, "plaitwork", *messages_,
                                       CatalogueFolderOf(PLAITWORK_CLI_PATH).string(),
                                       {singular, plural, std::to_string(count)}));
    }

    // strerror in the C library's catalogue; this process is in the C
    // locale, so std::strerror gives the English text.
    std::string Strerror(int error)
    {
        const std::string english = std::strerror(error);
        if (!library_)
            return english;
        return Checked(english, LookUp(PLAITWORK_GETTEXT_PATH, "libc", *library_, "", {english}));
    }

    // The texts that came back in English from a language's catalogue.
    const std::vector<std::string>& Untranslated() const { return untranslated_; }

private:
    std::string Checked(const std::string& english, const std::string& found)
    {
        if (found == english)
            untranslated_.push_back(english);
        return found;
    }

    static std::string LookUp(const std::string& program, const std::string& domain,
                              const Language& language, const std::string& folder,
                              const std::vector<std::string>& words)
    {
        ChildRun run;
        run.program = program;
        run.args = {"--domain=" + domain, "--"};
        run.args.insert(run.args.end(), words.begin(), words.end());
        // An empty TEXTDOMAINDIR: the system's folder, where libc's is.
        run.environment = LocaleEnvironment(language.code, language.locale, "", language.locale);
        run.environment.push_back("TEXTDOMAINDIR=" + folder);
        const ChildResult result = RunChild(run);
        EXPECT_EQ(result.exitStatus, 0) << program << " " << words.front() << "\n" << result.err;
        return result.out;
    }

    std::optional<Language> messages_, library_;
    std::set<std::string> keptEnglish_;
    bool pluralsEnglish_ = false;
    std::vector<std::string> untranslated_;
};

std::string Listed(const std::vector<std::string>& texts)
{
    std::string list;
    for (const std::string& text : texts)
        list += "\n  \"" + text + "\"";
    return list;
}

// ---------------------------------------------------------------------------
// What plaitwork-cli writes for a usage error, a file error and a merge, in
// each language and in English.

struct Scenario : NamedCase<Scenario> {
    std::vector<std::string> args;
    std::string leftText;  // written to left.txt
    int exitStatus;
    // Standard error, with its texts looked up in `texts`.
    std::function<std::string(Texts& texts)> err;
    std::string notMade;  // a file the run must not leave, if any
};

std::string Report(Texts& texts, unsigned long lines)
{
    return texts.Text("Files merged successsfully.") + "  "
           + FormatText(texts.Plural("%s total lines written.", "%s total lines written.", lines),
                        {std::to_string(lines)})
           + "\n";
}

const std::vector<Scenario> kScenarios = {
    {"NoOutputName",
     {"--left-file", "left.txt"},
     "x\n",
     2,
     [](Texts& t) {
         return "plaitwork-cli: " + t.Text("Enter a valid output file name to write to.") + "\n";
     },
     ""},
    {"UnknownOption",
     {"--left-file", "left.txt", "--right-header", "<", "-o", "out.txt", "--bogus"},
     "x\n",
     2,
     [](Texts& t) {
         return "plaitwork-cli: "
                + FormatText(t.Plural("The following argument was not expected: %s",
                                      "The following arguments were not expected: %s", 1),
                             {"--bogus"})
                + "\n" + t.Text("Run with --help for more information.") + "\n";
     },
     "out.txt"},
    {"MissingLeftFile",
     {"--left-file", "missing.txt", "--right-header", "<", "-o", "out.txt"},
     "x\n",
     1,
     [](Texts& t) {
         return "plaitwork-cli: missing.txt: " + t.Text("Couldn't open the left file") + ": "
                + t.Strerror(ENOENT) + "\n";
     },
     "out.txt"},
    // The report's count takes the plural form the language gives it.
    {"MergedOneLine",
     {"--left-file", "left.txt", "--right-header", "<", "-o", "out.txt"},
     "x\n",
     0,
     [](Texts& t) { return Report(t, 1); },
     ""},
    {"MergedThreeLines",
     {"--left-file", "left.txt", "--right-header", "<", "-o", "out.txt"},
     "x\ny\nz\n",
     0,
     [](Texts& t) { return Report(t, 3); },
     ""},
};

class CliLanguageTest : public plaitwork_test::CliTestDir {
protected:
    // Runs `program` (plaitwork-cli, or a copy of it) on the scenario.
    ChildResult RunScenario(const Scenario& scenario, const std::vector<std::string>& environment,
                            const std::string& program = PLAITWORK_CLI_PATH)
    {
        WriteFile("left.txt", scenario.leftText);
        ChildRun run;
        run.program = program;
        run.workDir = dir_.string();
        run.args = scenario.args;
        run.environment = environment;
        return RunChild(run);
    }

    void ExpectScenario(const Scenario& scenario, const ChildResult& result,
                        const std::string& expectedErr)
    {
        EXPECT_EQ(result.exitStatus, scenario.exitStatus) << result.err;
        EXPECT_EQ(result.err, expectedErr);
        EXPECT_EQ(result.out, "");
        if (!scenario.notMade.empty()) {
            EXPECT_FALSE(fs::exists(PathOf(scenario.notMade))) << scenario.notMade;
        }
    }
};

std::string NameOf(const Language& language)
{
    return language.code;
}

template <class Case>
std::string NameOf(const NamedCase<Case>& row)
{
    return row.name;
}

// The name of a row of several tables: each one's name, "_" between.
template <class... Cases>
std::string JoinedNames(const ::testing::TestParamInfo<std::tuple<Cases...>>& info)
{
    std::string name;
    std::apply(
        [&name](const auto&... rows) { ((name += (name.empty() ? "" : "_") + NameOf(rows)), ...); },
        info.param);
    return name;
}

// How the user chooses the language: LANGUAGE over a locale without
// messages of its own, or the locale alone.
struct Selection : NamedCase<Selection> {
    std::function<std::vector<std::string>(const Language&)> environment;
};

const std::vector<Selection> kSelections = {
    {"ByLanguage", [](const Language& l) { return LocaleEnvironment(l.code, "", "", "C.UTF-8"); }},
    {"ByLocale", [](const Language& l) { return LocaleEnvironment("", "", "", l.locale); }},
};

class CliTranslatedTest
    : public CliLanguageTest,
      public ::testing::WithParamInterface<std::tuple<Language, Selection, Scenario>> {};

TEST_P(CliTranslatedTest, WritesTheCataloguesTexts)
{
    const auto& [language, selection, scenario] = GetParam();
    Texts texts = Texts::In(language);
    const std::string expected = scenario.err(texts);
    EXPECT_TRUE(texts.Untranslated().empty())
        << language.code << " leaves these in English:" << Listed(texts.Untranslated());
    Texts english = Texts::English();
    EXPECT_NE(expected, scenario.err(english));

    ExpectScenario(scenario, RunScenario(scenario, selection.environment(language)), expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, CliTranslatedTest,
                         ::testing::Combine(::testing::ValuesIn(kLanguages),
                                            ::testing::ValuesIn(kSelections),
                                            ::testing::ValuesIn(kScenarios)),
                         (JoinedNames<Language, Selection, Scenario>));

// Settings that leave plaitwork-cli in English: no language chosen, the C
// locale (which scripts set to read the output), and a language without a
// catalogue.
struct EnglishSetting : NamedCase<EnglishSetting> {
    std::vector<std::string> environment;
};

class CliEnglishTest : public CliLanguageTest,
                       public ::testing::WithParamInterface<std::tuple<EnglishSetting, Scenario>> {
};

TEST_P(CliEnglishTest, WritesTheTextsAsTheCodeHasThem)
{
    const auto& [setting, scenario] = GetParam();
    Texts english = Texts::English();
    ExpectScenario(scenario, RunScenario(scenario, setting.environment), scenario.err(english));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CliEnglishTest,
    ::testing::Combine(
        ::testing::Values(
            EnglishSetting{"NothingSet", LocaleEnvironment("", "", "", "")},
            EnglishSetting{"LcAllC", LocaleEnvironment("", "C", "", "")},
            EnglishSetting{"LangCUtf8", LocaleEnvironment("", "", "", "C.UTF-8")},
            EnglishSetting{"LcMessagesCInAGermanLocale",
                           LocaleEnvironment("", "", "C", "de_DE.UTF-8")},
            // The C locale has no translations, whatever LANGUAGE says.
            EnglishSetting{"LanguageDeUnderLcAllC", LocaleEnvironment("de", "C", "", "")},
            EnglishSetting{"UnknownLanguage", LocaleEnvironment("xx", "", "", "C.UTF-8")},
            EnglishSetting{"UnknownLocale", LocaleEnvironment("", "", "", "xx_YY.UTF-8")}),
        ::testing::ValuesIn(kScenarios)),
    (JoinedNames<EnglishSetting, Scenario>));

// ---------------------------------------------------------------------------
// A copy of plaitwork-cli in a prefix of its own, whose German catalogue is
// the real one, a broken file or one damaged on purpose.  A broken
// catalogue is no catalogue: the program's texts are English (the C
// library's strerror is still German) and the exit statuses are the same.
// A translation that does not fit is left out alone, and a plural formula
// that is not sound leaves out every plural translation.  The damage that
// hung or crashed the C library's reader (a hash table without an empty
// slot, or one naming strings that are not there; a plural formula of n%0)
// must neither: each run has a time limit.

struct CatalogueFile : NamedCase<CatalogueFile> {
    std::function<std::string(const std::string& real)> content;  // from the real catalogue
    bool read;  // the program reads it: its texts are German
    std::function<void(Texts& texts)> leftOut = [](Texts&) {};  // translations not used
};

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

const std::string kLinesWritten = "%s total lines written.";

// The real catalogue with the plural formula `formula`, which is not sound:
// every plural translation is left out.
CatalogueFile UnsoundPlural(const std::string& name, const std::string& formula)
{
    return {name,
            [formula](const std::string& real) {
                return plaitwork_test::WithPluralForms(
                    real, "Plural-Forms: nplurals=2; plural=" + formula + ";");
            },
            true, [](Texts& texts) { texts.KeepPluralsEnglish(); }};
}

// The real catalogue with forms of the report's count that do not fit its
// English text: that one translation is left out.
CatalogueFile UnfitTranslation(const std::string& name, const std::string& one,
                               const std::string& many)
{
    return {name,
            [one, many](const std::string& real) {
                return plaitwork_test::WithTranslation(real, kLinesWritten, one + '\0' + many);
            },
            true, [](Texts& texts) { texts.KeepEnglish(kLinesWritten); }};
}

const std::vector<CatalogueFile> kCatalogueFiles = {
    // The copy reads the catalogue beside it, not the build's.
    {"Intact", [](const std::string& real) { return real; }, true},
    // The same strings written again by the tests' own writer: what the
    // damaged ones below are made from.
    {"WrittenAgain",
     [](const std::string& real) {
         return plaitwork_test::WriteMo(plaitwork_test::ReadMoStrings(real));
     },
     true},
    {"Empty", [](const std::string&) { return std::string(); }, false},
    {"NotACatalogue",
     [](const std::string&) { return std::string("this is not a message catalogue\n"); }, false},
    // The magic number of a catalogue, and no more.
    {"CutAfterItsMagicNumber", [](const std::string& real) { return real.substr(0, 4); }, false},
    // Cut part way: the C library would read it and give every text
    // as an empty string.
    {"CutInTheMiddle", [](const std::string& real) { return real.substr(0, real.size() / 2); },
     false},
    {"CutShortOfItsEnd", [](const std::string& real) { return real.substr(0, real.size() - 16); },
     false},
    // A catalogue of a later format revision than the C library reads.
    {"UnknownRevision",
     [](const std::string& real) {
         std::string changed = real;
         changed[7] = '\x7f';
         return changed;
     },
     false},
    // A lookup walks the hash table until it finds its text or an empty
    // slot: the C library's never ended.
    {"NoEmptyHashSlot",
     [](const std::string& real) {
         return plaitwork_test::WithHashSlots(
             plaitwork_test::WriteMo(plaitwork_test::ReadMoStrings(real)), 1, true);
     },
     false},
    // The C library read past its tables and crashed.
    {"HashSlotsPastTheStrings",
     [](const std::string& real) {
         return plaitwork_test::WithHashSlots(
             plaitwork_test::WriteMo(plaitwork_test::ReadMoStrings(real)), 0x00ffffff, false);
     },
     false},
    // The merge was written, then the report's plural ended the process.
    UnsoundPlural("PluralFormulaDividesByZero", "n%0"),
    UnsoundPlural("PluralFormulaNested200000Deep",
                  std::string(200000, '(') + "n != 1" + std::string(200000, ')')),
    UnsoundPlural("PluralFormulaBeyondItsForms", "n"),
    // A translation is text: placeholders its English text lacks are not
    // filled, and the English text serves.
    UnfitTranslation("TranslationWithExtraPlaceholders", "%s%p%x Zeile", "%s%p%x Zeilen"),
    UnfitTranslation("TranslationWithPercentN", "%s%n Zeile", "%s%n Zeilen"),
};

// How the German catalogue is chosen: LANGUAGE with a German locale, or
// LANG alone (no LANGUAGE, no LC_ALL).
const std::vector<Selection> kGermanSelections = {
    {"LanguageAndLocale",
     [](const Language& l) { return LocaleEnvironment(l.code, "", "", l.locale); }},
    {"LocaleAlone", [](const Language& l) { return LocaleEnvironment("", "", "", l.locale); }},
};

class CliCatalogueFileTestBase : public CliLanguageTest {
protected:
    // A copy of plaitwork-cli beside the German catalogue that `file` makes
    // of the real one.
    fs::path ProgramBeside(const CatalogueFile& file)
    {
        const fs::path real =
            CatalogueFolderOf(PLAITWORK_CLI_PATH) / "de" / "LC_MESSAGES" / "plaitwork.mo";
        const std::string realContent = ReadWhole(real);
        EXPECT_FALSE(realContent.empty()) << real;

        const fs::path program = dir_ / "prefix" / "bin" / "plaitwork-cli";
        const fs::path catalogue =
            CatalogueFolderOf(program) / "de" / "LC_MESSAGES" / "plaitwork.mo";
        fs::create_directories(program.parent_path());
        fs::create_directories(catalogue.parent_path());
        fs::copy_file(PLAITWORK_CLI_PATH, program);
        std::ofstream out(catalogue, std::ios::binary | std::ios::trunc);
        out << file.content(realContent);
        EXPECT_TRUE(out.good()) << catalogue;
        return program;
    }

    // The texts of the German catalogue, or English when it is not read.
    static Texts TextsOf(const CatalogueFile& file)
    {
        const Language german = kLanguages.front();
        Texts texts(file.read ? std::optional<Language>(german) : std::nullopt, german);
        file.leftOut(texts);
        return texts;
    }
};

// plaitwork-cli --help with no language chosen.
ChildResult EnglishHelp()
{
    ChildRun run;
    run.program = PLAITWORK_CLI_PATH;
    run.args = {"--help"};
    run.environment = LocaleEnvironment("", "", "", "");
    return RunChild(run);
}

// The program under `timeout`, so that a run that hangs fails the test.
std::vector<std::string> WithTimeLimit(const fs::path& program, std::vector<std::string> args)
{
    args.insert(args.begin(), {"--signal=KILL", "60", program.string()});
    return args;
}

class CliCatalogueFileTest
    : public CliCatalogueFileTestBase,
      public ::testing::WithParamInterface<std::tuple<CatalogueFile, Selection, Scenario>> {};

TEST_P(CliCatalogueFileTest, BrokenOneLeavesTheProgramInEnglish)
{
    const auto& [file, selection, scenario] = GetParam();
    const fs::path program = ProgramBeside(file);
    Texts texts = TextsOf(file);
    const std::string expected = scenario.err(texts);
    Scenario limited = scenario;
    limited.args = WithTimeLimit(program, scenario.args);
    ExpectScenario(
        scenario,
        RunScenario(limited, selection.environment(kLanguages.front()), PLAITWORK_TIMEOUT_PATH),
        expected);
}

INSTANTIATE_TEST_SUITE_P(GermanCatalogue, CliCatalogueFileTest,
                         ::testing::Combine(::testing::ValuesIn(kCatalogueFiles),
                                            ::testing::ValuesIn(kGermanSelections),
                                            ::testing::ValuesIn(kScenarios)),
                         (JoinedNames<CatalogueFile, Selection, Scenario>));

// --help beside each catalogue: German when it is read, English when not,
// and never a hang or a crash.
class CliCatalogueHelpTest
    : public CliCatalogueFileTestBase,
      public ::testing::WithParamInterface<std::tuple<CatalogueFile, Selection>> {};

TEST_P(CliCatalogueHelpTest, DescribesTheProgramAndEnds)
{
    const auto& [file, selection] = GetParam();
    const fs::path program = ProgramBeside(file);
    const ChildResult english = EnglishHelp();
    ASSERT_EQ(english.exitStatus, 0) << english.err;
    const std::string description = english.out.substr(0, english.out.find("\nUsage: "));
    Texts texts = TextsOf(file);
    const std::string expected = texts.Text(description);
    const std::string firstLine = expected.substr(0, expected.find('\n'));

    ChildRun run;
    run.program = PLAITWORK_TIMEOUT_PATH;
    run.args = WithTimeLimit(program, {"--help"});
    run.environment = selection.environment(kLanguages.front());
    const ChildResult help = RunChild(run);
    ASSERT_EQ(help.exitStatus, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind(firstLine + "\n", 0), 0u) << "not first: \"" << firstLine << "\" in\n"
                                                       << help.out;
}

INSTANTIATE_TEST_SUITE_P(GermanCatalogue, CliCatalogueHelpTest,
                         ::testing::Combine(::testing::ValuesIn(kCatalogueFiles),
                                            ::testing::ValuesIn(kGermanSelections)),
                         (JoinedNames<CatalogueFile, Selection>));

// ---------------------------------------------------------------------------
// --help: the description in the language, the option names as they are.

class CliHelpLanguageTest : public CliLanguageTest,
                            public ::testing::WithParamInterface<Language> {};

// The first column of each option line: "-o,--output", "--left-file" ...
std::vector<std::string> OptionNames(const std::string& help)
{
    static const std::regex option(R"(^ +((-[A-Za-z],)?--[a-z][a-z-]*)( |$))");
    std::vector<std::string> names;
    std::istringstream lines(help);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, option))
            names.push_back(match[1]);
    }
    return names;
}

TEST_P(CliHelpLanguageTest, DescribesInTheLanguageAndKeepsTheOptionNames)
{
    const Language& language = GetParam();
    const ChildResult english = EnglishHelp();
    ASSERT_EQ(english.exitStatus, 0) << english.err;
    // CLI11 writes the description first, the usage line under it.
    const std::size_t usage = english.out.find("\nUsage: ");
    ASSERT_NE(usage, std::string::npos) << english.out;
    const std::string description = english.out.substr(0, usage);

    Texts texts = Texts::In(language);
    const std::string translated = texts.Text(description);
    ASSERT_TRUE(texts.Untranslated().empty())
        << "the description has no " << language.code << " translation:\n"
        << description;
    const std::string firstLine = translated.substr(0, translated.find('\n'));

    ChildRun run;
    run.program = PLAITWORK_CLI_PATH;
    run.args = {"--help"};
    run.environment = LocaleEnvironment(language.code, "", "", language.locale);
    const ChildResult help = RunChild(run);
    ASSERT_EQ(help.exitStatus, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find(firstLine), std::string::npos) << "no \"" << firstLine << "\" in\n"
                                                           << help.out;

    const std::vector<std::string> englishNames = OptionNames(english.out);
    ASSERT_NE(std::find(englishNames.begin(), englishNames.end(), "-o,--output"),
              englishNames.end())
        << english.out;
    EXPECT_EQ(OptionNames(help.out), englishNames) << help.out;
}

INSTANTIATE_TEST_SUITE_P(Languages, CliHelpLanguageTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& row) { return row.param.code; });

// Each --left-* and --right-* line of --help speaks of its own side: the
// text of a side's option names that side's --...-file (with it, without
// it) and never the other side's, and the two --...-file lines differ; in
// English, --left-file's says "left" and --right-file's "right".  A text
// taken from the other side's row of the table, or a translation that
// swaps the sides, fails here.
class CliHelpSidesTest : public CliLanguageTest,
                         public ::testing::WithParamInterface<std::optional<Language>> {};

// The side options' texts by option name ("--left-include" ...).
std::map<std::string, std::string> SideOptionTexts(const std::string& help)
{
    static const std::regex line(R"(^ +(--(left|right)-[a-z-]+)( [A-Z]+)? +(\S.*)$)");
    std::map<std::string, std::string> texts;
    std::istringstream lines(help);
    std::string text;
    std::smatch match;
    while (std::getline(lines, text)) {
        if (std::regex_search(text, match, line))
            texts[match[1]] = match[4];
    }
    return texts;
}

TEST_P(CliHelpSidesTest, EachSideOptionNamesItsOwnSide)
{
    const std::optional<Language>& language = GetParam();
    ChildRun run;
    run.program = PLAITWORK_CLI_PATH;
    run.args = {"--help"};
    run.environment = language ? LocaleEnvironment(language->code, "", "", language->locale)
                               : LocaleEnvironment("", "", "", "");
    const ChildResult help = RunChild(run);
    ASSERT_EQ(help.exitStatus, 0) << help.err;
    const std::map<std::string, std::string> texts = SideOptionTexts(help.out);

    std::map<std::string, std::vector<std::string>> keys;  // by side
    for (const auto& [option, text] : texts) {
        const std::string side = option.compare(0, 7, "--left-") == 0 ? "left" : "right";
        const std::string other = side == "left" ? "right" : "left";
        const std::string key = option.substr(3 + side.size());
        keys[side].push_back(key);
        EXPECT_EQ(text.find("--" + other + "-file"), std::string::npos)
            << option << " names the " << other << " side: " << text;
        if (key != "file") {
            EXPECT_NE(text.find("--" + side + "-file"), std::string::npos)
                << option << " does not name --" << side << "-file: " << text;
        } else if (!language) {
            EXPECT_TRUE(std::regex_search(text, std::regex("\\b" + side + "\\b")))
                << option << ": " << text;
            EXPECT_FALSE(std::regex_search(text, std::regex("\\b" + other + "\\b")))
                << option << ": " << text;
        }
    }
    // Both sides have the same options, the file and its counts among them.
    EXPECT_EQ(keys["left"], keys["right"]) << help.out;
    for (const char* key : {"file", "include", "header", "footer-newline"}) {
        EXPECT_NE(std::find(keys["left"].begin(), keys["left"].end(), key), keys["left"].end())
            << key << " is missing:\n"
            << help.out;
    }
    EXPECT_NE(texts.at("--left-file"), texts.at("--right-file"));
}

INSTANTIATE_TEST_SUITE_P(Languages, CliHelpSidesTest,
                         ::testing::Values(std::nullopt, kLanguages[0], kLanguages[1],
                                           kLanguages[2]),
                         [](const auto& row) { return row.param ? row.param->code : "en"; });

}  // namespace
