// What CheckedCatalogue keeps of a catalogue that holds together: a
// translation whose placeholders are its English text's (SamePlaceholders),
// plural translations only under a sound plural formula (PluralRule), and
// nothing of a catalogue in another character set or with a text twice.
// A translation is text from outside the program: an added %p or %x reads
// values never passed, %n writes to memory, and a formula of n%0 or one
// nested 200,000 deep ends the process.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/crafted_catalogue.h"
#include "text/checked_catalogue.h"
#include "text/format_placeholders.h"
#include "text/plural_formula.h"

namespace {

using plaitwork_test::MoString;
using plaitwork_test::WriteMo;

// The forms of a plural text, as a catalogue holds them: NUL apart.
std::string Forms(const std::string& one, const std::string& many)
{
    // The NUL is added as a char, so the string's own length covers it. A literal "one\0many"
    // would end at the NUL when made into a std::string from a pointer.
    return one + '\0' + many;
}

// What must agree is the set of values and their types, not the spelling. Numbered places free the
// order, %i and %d take the same int, and precision, width or a minus flag may differ. A %% prints
// a percent sign and takes no value, so text may stand between it and the %d before it.
TEST(SamePlaceholders, AllowsTheSameValuesInAnyOrder)
{
    const struct {
        const char* english;
        const char* translation;
    } fits[] = {
        {"Left", "Links"},
        {"%s lines", "%s Zeilen"},
        {"%s of %s", "%2$s von %1$s"},
        {"%s of %s", "%1$s von %2$s"},
        {"%1$s cannot go with %2$s", "%2$s schließt %1$s aus"},
        {"%1$s and %1$s", "%1$s und %1$s"},
        {"%d%% done", "%d %% fertig"},
        {"%lu bytes", "%1$lu Bytes"},
        {"%i files", "%d Dateien"},
        {"%.1f MB", "%.2f MB"},
        {"%5s|", "%-5s|"},
        {"100%% sure", "zu 100%% sicher"},
    };
    for (const auto& row : fits)
        EXPECT_TRUE(SamePlaceholders(row.english, row.translation))
            << row.english << " -> " << row.translation;
}

// A place within range is not enough: "%2$s von %2$s" names only a value the English has, yet it
// is refused because the first value is never used. "%1$s and %1$s" passes in the test above
// because both sides use exactly value 1.
TEST(SamePlaceholders, RefusesOtherValues)
{
    const struct {
        const char* english;
        const char* translation;
        // Printed when a row fails, since several rows share the same English text and would be
        // hard to tell apart by it.
        const char* why;
    } unfit[] = {
        {"Elapsed time: %s", "Verstrichene Zeit: %s%p%x", "added %p and %x"},
        {"Elapsed time: %s", "Verstrichene Zeit: %s%s", "a value more"},
        {"Elapsed time: %s", "Verstrichene Zeit", "a value less"},
        {"Left", "Links %s", "a value where there is none"},
        {"%s lines", "%n%s Zeilen", "%n"},
        {"%n", "%n", "%n even where the English text has it"},
        {"%s lines", "%d Zeilen", "another type"},
        {"%s lines", "%ls Zeilen", "another length"},
        {"%s of %s", "%1$s von %s", "places and plain ones mixed"},
        {"%s of %s", "%1$s von %3$s", "a place the English text lacks"},
        {"%s of %s", "%2$s von %2$s", "a value left out"},
        {"%s lines", "%*s Zeilen", "a width read from the values"},
        {"%s lines", "%.*s Zeilen", "a precision read from the values"},
        {"%s lines", "%s Zeilen %", "a lone percent sign at the end"},
        {"%s lines", "%s Zeilen %k", "a conversion printf does not know"},
        {"%s lines", "%s Zeilen %m", "glibc's %m"},
        {"%s lines", "%0$s Zeilen", "place zero"},
    };
    for (const auto& row : unfit)
        EXPECT_FALSE(SamePlaceholders(row.english, row.translation)) << row.why;
}

// The samples sit where a branch changes. In the three-form rule 13 ends in 3, but 13%100 is
// neither below 10 nor at least 20, so it takes form 2 while 3 takes form 1. In the six-form rule
// 102%100 is 2, which misses both 3 to 10 and 11 up, so it takes form 5 while 103 takes form 3.
TEST(PluralRule, ReadsTheFormulasOfRealLanguages)
{
    const struct {
        const char* forms;
        unsigned count;
        std::vector<std::pair<std::uint64_t, unsigned>> samples;  // n, form
    } rules[] = {
        {"nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {1000001, 1}}},
        {"nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", 1, {{0, 0}, {7, 0}}},
        {" nplurals = 3 ; plural = n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
         "(n%100<10 || n%100>=20) ? 1 : 2 ;",
         3,
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {24, 1}, {5, 2}, {101, 0}}},
        {"nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
         "n%100>=11 ? 4 : 5);",
         6,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {11, 4}, {100, 5}, {102, 5}, {103, 3}}},
    };
    for (const auto& row : rules) {
        const std::optional<PluralRule> rule = PluralRule::Parse(row.forms);
        // An empty optional must not be dereferenced, so this ends the test at the first formula
        // that does not parse, leaving later rows unrun.
        ASSERT_TRUE(rule) << row.forms;
        EXPECT_EQ(rule->FormCount(), row.count);
        for (const auto& [n, form] : row.samples)
            EXPECT_EQ(rule->FormFor(n), form) << row.forms << " n=" << n;
        // The line written for wxWidgets reads back as the same rule.
        const std::string line = rule->HeaderLine();
        const std::optional<PluralRule> again = PluralRule::FromHeader(line);
        ASSERT_TRUE(again) << line;
        // The two rules are compared by the forms they choose, not by their text, so the written
        // line may space or bracket the formula differently from the row.
        for (const auto& [n, form] : row.samples)
            EXPECT_EQ(again->FormFor(n), form) << line << " n=" << n;
    }
}

TEST(PluralRule, RefusesFormulasThatAreNotSound)
{
    // A parser that calls itself for each parenthesis would run out of stack here, so the refusal
    // has to come while descending, not after the whole formula is read.
    const std::string deep = std::string(200000, '(') + "n != 1" + std::string(200000, ')');
    // One level past the limit: 32 nested parentheses are the most allowed.
    const std::string nested33 = std::string(33, '(') + "n != 1" + std::string(33, ')');
    // Remainders group from the left, so "n % 7 % 7" is (n % 7) % 7 and each step adds a level to
    // the tree. A limit that counted only parentheses would miss this one.
    std::string chain = "n";
    for (int i = 0; i < 100; ++i)
        chain += " % 7";
    const struct {
        // A std::string, because some rows are joined from the pieces above; a pointer into such a
        // temporary would dangle by the time the loop reads it.
        std::string forms;
        // Two rows need more than a look at small counts or at literals: "n==5000 ? 3 : 0" with
        // three forms (0 to 2) goes wrong at 5000 alone, and in "n%(3%3)" the zero appears only
        // once 3%3 is worked out.
        const char* why;
    } unsound[] = {
        {"nplurals=2; plural=n%0;", "a remainder by zero"},
        {"nplurals=2; plural=n%(3%3);", "a remainder by what comes to zero"},
        {"nplurals=2; plural=n%n;", "a remainder by n, which may be zero"},
        {"nplurals=2; plural=" + deep + ";", "nested 200,000 deep"},
        {"nplurals=2; plural=" + nested33 + ";", "nested one deeper than allowed"},
        {"nplurals=2; plural=" + chain + " != 1;", "a tree too deep without parentheses"},
        {"nplurals=2; plural=n;", "a form past the last for n > 1"},
        {"nplurals=3; plural=n==5000 ? 3 : 0;", "a form past the last for one count"},
        {"nplurals=0; plural=0;", "no forms"},
        {"nplurals=7; plural=0;", "more forms than any language has"},
        {"nplurals=2; plural=n/2;", "division, which wxWidgets does not read"},
        {"nplurals=2; plural=n+1;", "addition, which wxWidgets does not read"},
        {"nplurals=2; plural=!n;", "negation, which wxWidgets does not read"},
        {"nplurals=2; plural=(n != 1;", "an unclosed parenthesis"},
        {"nplurals=2; plural=n ? 1;", "a choice without its second branch"},
        {"nplurals=2; plural=n != 1 x;", "something after the formula"},
        {"nplurals=2; plural=;", "no formula"},
        {"nplurals=2;", "no plural="},
        {"plural=n != 1;", "no nplurals="},
        {"nplurals=2; plural=n > 99999999999;", "a number too large"},
        {"nplurals=2; plural=n = 1;", "an assignment"},
        {"nplurals=2; plural=n | 1;", "a lone |"},
    };
    for (const auto& row : unsound) {
        EXPECT_FALSE(PluralRule::Parse(row.forms)) << row.why;
        // A Plural-Forms line that is there but unsound must give no rule at all. Falling back to
        // English's rule is only for a header without the line, as checked after the loop.
        EXPECT_FALSE(PluralRule::FromHeader(
            "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + row.forms + "\n"))
            << row.why;
    }
    // Without the line, English's rule.
    const std::optional<PluralRule> english = PluralRule::FromHeader("Language: de\n");
    ASSERT_TRUE(english);
    EXPECT_EQ(english->FormFor(1), 0u);
    EXPECT_EQ(english->FormFor(2), 1u);
}

// The header is the translation of the empty original. The formula goes in unchecked, so that
// unsound ones reach the reader.
std::string Header(const std::string& pluralForms, const std::string& charset = "UTF-8")
{
    return "Content-Type: text/plain; charset=" + charset + "\nPlural-Forms: " + pluralForms + "\n";
}

// The file's bytes are gone once this returns, so what Read gives back has to hold its own copies
// of the texts.
std::optional<CheckedCatalogue> Checked(const std::vector<MoString>& strings)
{
    const std::string bytes = WriteMo(strings);
    return CheckedCatalogue::Read(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
}

// The key as the file stores it, both English forms with a NUL between. Lookups through Plural
// pass the singular alone.
const std::string kPlural = Forms("%s line", "%s lines");

// The header has to stay first, since a test below replaces element 0. Of the ten texts after it,
// three fit under a sound two-form rule: "Left", "%s line" and "one file". Adding or changing a
// row changes the count of dropped texts that is expected below.
std::vector<MoString> Strings(const std::string& pluralForms)
{
    return {
        {"", Header(pluralForms)},
        {"Left", "Links"},
        {"Elapsed time: %s", "Verstrichene Zeit: %s%p%x"},
        {"Right", "Rechts %n"},
        {"Help", ""},
        {"Cancel", "Abbrechen \xff"},
        {kPlural, Forms("%s Zeile", "%s Zeilen")},
        {Forms("%s byte", "%s bytes"), Forms("%s Byte", "%s Bytes %p")},
        {Forms("one file", "%s files"), Forms("eine Datei", "%s Dateien")},
        {Forms("%s folder", "%s folders"), Forms("ein Ordner", "%s Ordner")},
        {Forms("%s job", "%s jobs"), "%s Auftrag"},
    };
}

TEST(CheckedCatalogue, LeavesOutEachTranslationThatDoesNotFit)
{
    const std::optional<CheckedCatalogue> catalogue =
        Checked(Strings("nplurals=2; plural=(n != 1);"));
    ASSERT_TRUE(catalogue);
    ASSERT_NE(catalogue->Text("Left"), nullptr);
    EXPECT_EQ(*catalogue->Text("Left"), "Links");
    // A null pointer is how a text without a usable translation shows; LookUp then gives the
    // English.
    EXPECT_EQ(catalogue->Text("Elapsed time: %s"), nullptr) << "%p and %x added";
    EXPECT_EQ(catalogue->Text("Right"), nullptr) << "%n";
    EXPECT_EQ(catalogue->Text("Help"), nullptr) << "empty";
    EXPECT_EQ(catalogue->Text("Cancel"), nullptr) << "not UTF-8";
    EXPECT_EQ(catalogue->Text("Up"), nullptr) << "not there";
    // Under n != 1, a count of 1 gives 0, the first form, and 2 gives 1, the second.
    ASSERT_NE(catalogue->Plural("%s line", 1), nullptr);
    EXPECT_EQ(*catalogue->Plural("%s line", 1), "%s Zeile");
    EXPECT_EQ(*catalogue->Plural("%s line", 2), "%s Zeilen");
    // One unfit form drops the whole text, since a text with only some of its forms would have
    // nothing to give for some counts.
    EXPECT_EQ(catalogue->Plural("%s byte", 2), nullptr) << "%p in one form";
    // A form may leave the number out where the English singular does.
    ASSERT_NE(catalogue->Plural("one file", 1), nullptr);
    EXPECT_EQ(*catalogue->Plural("one file", 1), "eine Datei");
    EXPECT_EQ(*catalogue->Plural("one file", 3), "%s Dateien");
    // Both English forms hold %s here, so unlike "eine Datei" this singular has no English form it
    // matches.
    EXPECT_EQ(catalogue->Plural("%s folder", 1), nullptr) << "a value less than both";
    EXPECT_EQ(catalogue->Plural("%s job", 2), nullptr) << "a form missing";
    // Elapsed time, Right, Help, Cancel, byte, folder and job. A plural text counts once however
    // many forms it has, and neither the header nor the absent "Up" counts.
    EXPECT_EQ(catalogue->Dropped(), 7u);
    EXPECT_TRUE(catalogue->PluralsUsable());

    // The image for wxWidgets holds what was kept and nothing else.
    const std::string image = catalogue->Image();
    const std::optional<CheckedCatalogue> again =
        CheckedCatalogue::Read(reinterpret_cast<const unsigned char*>(image.data()), image.size());
    ASSERT_TRUE(again);
    // Zero here shows that the seven were not written to the image; had they been, this second
    // reading would drop them again.
    EXPECT_EQ(again->Dropped(), 0u);
    EXPECT_EQ(*again->Text("Left"), "Links");
    EXPECT_EQ(again->Text("Elapsed time: %s"), nullptr);
    EXPECT_EQ(*again->Plural("%s line", 7), "%s Zeilen");
    EXPECT_NE(image.find("Plural-Forms: nplurals=2; plural=(n != 1);\n"), std::string::npos);
}

// The formula decides only about plural texts: the catalogue is still read and its plain texts
// stay in use.
TEST(CheckedCatalogue, AnUnsoundPluralFormulaLeavesOutEveryPluralTranslation)
{
    const std::vector<std::string> formulas = {
        "nplurals=2; plural=n%0;", "nplurals=2; plural=n;",
        "nplurals=2; plural=" + std::string(200000, '(') + "n" + std::string(200000, ')') + ";"};
    for (const std::string& forms : formulas) {
        const std::optional<CheckedCatalogue> catalogue = Checked(Strings(forms));
        // The last formula is over 400,000 characters long, so a failure prints only its start.
        ASSERT_TRUE(catalogue) << forms.substr(0, 40);
        EXPECT_FALSE(catalogue->PluralsUsable());
        EXPECT_EQ(*catalogue->Text("Left"), "Links");
        // With plural=n, the counts 0 and 1 would land on forms that exist, and only 2 and up
        // would not. The rule is refused as a whole, so no count gets a form.
        for (const std::uint64_t n : {0u, 1u, 2u, 5u})
            EXPECT_EQ(catalogue->Plural("%s line", n), nullptr) << n;
        const std::string image = catalogue->Image();
        EXPECT_EQ(image.find("Plural-Forms"), std::string::npos);
        // This search finds "%s Zeilen" as well, since it begins with the same characters, so
        // neither form may be left in the image.
        EXPECT_EQ(image.find("%s Zeile"), std::string::npos);
    }
}

// Here Read gives nothing at all, instead of leaving out single texts, because the trouble is with
// the catalogue as a whole.
TEST(CheckedCatalogue, RefusesACatalogueInAnotherCharacterSetOrWithATextTwice)
{
    std::vector<MoString> latin1 = Strings("nplurals=2; plural=(n != 1);");
    // Only the charset differs from the catalogue accepted above, so nothing else can be the cause
    // of the refusal.
    latin1[0].translation = Header("nplurals=2; plural=(n != 1);", "ISO-8859-1");
    EXPECT_FALSE(Checked(latin1));
    std::vector<MoString> twice = Strings("nplurals=2; plural=(n != 1);");
    // Two translations for one key leave no way to tell which is meant, even though each would fit
    // by itself.
    twice.push_back({"Left", "Linke Seite"});
    EXPECT_FALSE(Checked(twice));
    // As stored, the two originals differ, "%s line" against "%s line", NUL, "%s lines". They
    // clash because a plural text is looked up by its singular.
    EXPECT_FALSE(Checked({{"", Header("nplurals=2; plural=(n != 1);")},
                          {"%s line", "%s Zeile"},
                          {kPlural, Forms("%s Zeile", "%s Zeilen")}}))
        << "a text both plain and plural";
}

}  // namespace
