// FormatText puts values into a looked-up text as a translation may order
// them, and Tr and TrPlural give the English until a lookup is installed.
#include <string>

#include <gtest/gtest.h>

#include "text/translation.h"

namespace {

TEST(FormatTextTest, PutsValuesInOrderOrByPlace)
{
    struct Case {
        const char* pattern;
        std::initializer_list<std::string> values;
        const char* expected;
    } cases[] = {
        {"%s: %s", {"a.txt", "gone"}, "a.txt: gone"},
        // A translation that gives the values the other way round.
        {"%2$s (%1$s)", {"a.txt", "gone"}, "gone (a.txt)"},
        {"%1$s, %1$s", {"left"}, "left, left"},
        {"50%% of %s", {"a.txt"}, "50% of a.txt"},
        // A value that looks like a placeholder is not read again.
        {"%s and %s", {"%s", "b"}, "%s and b"},
        // Too few values leave nothing; other % sequences stand as written.
        {"%s and %s", {"a"}, "a and "},
        {"%3$s|%d|%", {"a", "b"}, "|%d|%"},
        {"no values", {}, "no values"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(c.pattern, c.values), c.expected) << c.pattern;
}

std::string Upper(const char* english)
{
    std::string text = english;
    for (char& c : text)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

std::string Counted(const char* singular, const char* plural, unsigned long count)
{
    return std::to_string(count) + ":" + (count == 1 ? singular : plural);
}

TEST(TranslationTest, EnglishUntilALookupIsInstalled)
{
    EXPECT_EQ(Tr("Left"), "Left");
    EXPECT_EQ(TrPlural("%s line", "%s lines", 1), "%s line");
    EXPECT_EQ(TrPlural("%s line", "%s lines", 0), "%s lines");

    MessageTranslator translator;
    translator.text = Upper;
    translator.plural = Counted;
    SetMessageTranslator(translator);
    EXPECT_EQ(Tr("Left"), "LEFT");
    EXPECT_EQ(TrPlural("%s line", "%s lines", 3), "3:%s lines");
    SetMessageTranslator(MessageTranslator());
    EXPECT_EQ(Tr("Left"), "Left");
}

}  // namespace

namespace {

TEST(PluralFormCountTest, KeepsTheLastDigitsOfACountTooLargeForAnUnsigned)
{
    EXPECT_EQ(PluralFormCount(0), 0u);
    EXPECT_EQ(PluralFormCount(1), 1u);
    EXPECT_EQ(PluralFormCount(1000000000), 1000000000u);
    // 2^32 would wrap to 0 (French's singular); 2^32 + 1 to 1.
    EXPECT_EQ(PluralFormCount(4294967296ull), 1967296u);
    EXPECT_EQ(PluralFormCount(4294967297ull), 1967297u);
    EXPECT_EQ(PluralFormCount(5000000001ull), 1000001u);
}

}  // namespace
