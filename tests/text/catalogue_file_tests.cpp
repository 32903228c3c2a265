// IsSoundCatalogue and JudgeCatalogueFile: a catalogue msgfmt wrote, in
// either byte order, holds together; the same cut short, with a table or a
// string pointing past its end, tables on top of each other or a hash table
// that names strings that are not there or has no empty slot, does not.
// The C library would look every text of such a file up as an empty
// string, or hang, or crash, and wxWidgets crashes on it.  The build's own
// catalogues hold together, keep every translation, and cut short by a few
// bytes are refused.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/crafted_catalogue.h"
#include "tests/temp_folder.h"
#include "text/catalogue_file.h"
#include "text/checked_catalogue.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

class CatalogueFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream po(dir_ / "de.po");
        po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n"
              "Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
              "msgid \"Left\"\nmsgstr \"Links\"\n\n"
              "msgid \"%s line\"\nmsgid_plural \"%s lines\"\n"
              "msgstr[0] \"%s Zeile\"\nmsgstr[1] \"%s Zeilen\"\n";
    }

    // The catalogue msgfmt writes in `endianness` ("little" or "big").
    Bytes Compiled(const std::string& endianness)
    {
        const fs::path mo = dir_ / (endianness + ".mo");
        const std::string command = std::string(PLAITWORK_MSGFMT) + " --endianness=" + endianness
                                    + " -o '" + mo.string() + "' '" + (dir_ / "de.po").string()
                                    + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return Read(mo);
    }

    static Bytes Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    fs::path Write(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = dir_ / name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    plaitwork_test::TempFolder folder_{"plaitwork-catalogue"};
    const fs::path dir_ = folder_.Path();
};

bool Sound(const Bytes& bytes)
{
    return IsSoundCatalogue(bytes.data(), bytes.size());
}

// Puts `value` as the 32-bit word at `offset`, in little-endian order.
Bytes WithWord(Bytes bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    return bytes;
}

std::uint32_t WordAt(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

TEST_F(CatalogueFileTest, WhatMsgfmtWritesHoldsTogetherInEitherByteOrder)
{
    const Bytes little = Compiled("little");
    const Bytes big = Compiled("big");
    ASSERT_GT(little.size(), 28u);
    ASSERT_EQ(little.size(), big.size());
    EXPECT_NE(little, big);
    EXPECT_TRUE(Sound(little));
    EXPECT_TRUE(Sound(big));
}

TEST_F(CatalogueFileTest, CutShortAnywhereDoesNot)
{
    for (const std::string endianness : {"little", "big"}) {
        const Bytes whole = Compiled(endianness);
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_FALSE(Sound(cut)) << endianness << ", cut to " << size << " of " << whole.size();
        }
    }
}

TEST_F(CatalogueFileTest, ABadHeaderTableOrStringDoesNot)
{
    const Bytes whole = Compiled("little");
    ASSERT_TRUE(Sound(whole));
    const std::uint32_t count = WordAt(whole, 8);
    const std::uint32_t originals = WordAt(whole, 12);
    const std::uint32_t translations = WordAt(whole, 16);
    const std::uint32_t last = translations + (count - 1) * 8;
    const auto size = static_cast<std::uint32_t>(whole.size());
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"another magic number", WithWord(whole, 0, 0x12345678)},
        {"major revision 2", WithWord(whole, 4, 2u << 16)},
        {"more strings than the tables hold", WithWord(whole, 8, count + 1000)},
        {"a count that wraps the table's end", WithWord(whole, 8, 0x20000000)},
        {"the originals' table past the end", WithWord(whole, 12, size - 4)},
        {"the translations' table past the end", WithWord(whole, 16, 0xfffffff0)},
        {"a hash table past the end", WithWord(whole, 20, size)},
        {"a translation past the end", WithWord(whole, last + 4, size)},
        {"a translation as long as the file", WithWord(whole, last, size)},
        {"an original without its NUL byte",
         WithWord(whole, originals, WordAt(whole, originals) + 1)},
        {"the originals' table over the header", WithWord(whole, 12, 20)},
        {"the translations' table over the originals'", WithWord(whole, 16, originals + 8)},
        {"the hash table over the translations'", WithWord(whole, 24, translations)},
        // Empty strings on a zero byte of a table: only where they lie is wrong.
        {"an empty translation on the originals' table",
         WithWord(WithWord(whole, translations, 0), translations + 4, originals + 2)},
        {"an empty original inside the header", WithWord(whole, originals + 4, 10)},
    };
    for (const Case& bad : cases)
        EXPECT_FALSE(Sound(bad.bytes)) << bad.what;
}

// A lookup walks the hash table from the slot of its text's hash until it
// finds the text or an empty slot; each slot holds a string's index plus
// one.  The C library hangs on a table without an empty slot and crashes on
// one naming a string past the table.
TEST_F(CatalogueFileTest, AHashTableThatDoesNotAddUpDoesNot)
{
    Bytes whole = Compiled("little");
    const std::uint32_t count = WordAt(whole, 8);
    const std::uint32_t slots = WordAt(whole, 20);
    const std::uint32_t table = WordAt(whole, 24);
    ASSERT_GT(slots, count) << "msgfmt writes a hash table larger than the strings";
    const auto everySlot = [&](std::uint32_t value, bool alsoEmpty) {
        Bytes bytes = whole;
        for (std::uint32_t i = 0; i < slots; ++i) {
            if (alsoEmpty || WordAt(bytes, table + i * 4) != 0)
                bytes = WithWord(bytes, table + i * 4, value);
        }
        return bytes;
    };
    EXPECT_TRUE(Sound(everySlot(count, false))) << "the last string, in every full slot";
    EXPECT_FALSE(Sound(everySlot(1, true))) << "no empty slot";
    EXPECT_FALSE(Sound(everySlot(count + 1, false))) << "one past the strings";
    EXPECT_FALSE(Sound(everySlot(0xffffffff, false))) << "far past the strings";
    EXPECT_TRUE(Sound(WithWord(WithWord(whole, 20, 0), 24, 0))) << "no hash table";
}

// A build's catalogue cut by the last one to sixteen bytes: all of its
// tables may still lie inside, and only a string's end is missing.
TEST_F(CatalogueFileTest, TheBuildsCatalogueCutByOneToSixteenBytesIsRefused)
{
    const fs::path built =
        fs::path(PLAITWORK_BUILT_LOCALE_DIR) / "de" / "LC_MESSAGES" / "plaitwork.mo";
    const Bytes whole = Read(built);
    ASSERT_GT(whole.size(), 1000u) << built;
    ASSERT_EQ(JudgeCatalogueFile(built.string()), CatalogueFile::Sound);
    for (std::size_t cut = 1; cut <= 16; ++cut) {
        const Bytes shorter(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Sound(shorter)) << "cut by " << cut;
        EXPECT_EQ(JudgeCatalogueFile(Write("cut.mo", shorter).string()), CatalogueFile::Unsound)
            << "cut by " << cut;
    }
}

// The catalogues the build makes from po/ lose nothing to the checks, and
// the fresh catalogue made for wxWidgets gives every text as the file does.
TEST_F(CatalogueFileTest, TheBuildsCataloguesKeepEveryTranslation)
{
    for (const std::string language : {"de", "fr", "es"}) {
        const fs::path built =
            fs::path(PLAITWORK_BUILT_LOCALE_DIR) / language / "LC_MESSAGES" / "plaitwork.mo";
        const Bytes bytes = Read(built);
        CheckedCatalogue catalogue;
        const CheckedCatalogue* const first = &catalogue;
        ASSERT_EQ(JudgeCatalogueFile(built.string(), &catalogue), CatalogueFile::Sound) << built;
        EXPECT_EQ(catalogue.Dropped(), 0u) << language;
        EXPECT_TRUE(catalogue.PluralsUsable()) << language;
        const std::string image = catalogue.Image();
        const std::optional<CheckedCatalogue> again = CheckedCatalogue::Read(
            reinterpret_cast<const unsigned char*>(image.data()), image.size());
        ASSERT_TRUE(again) << language;
        const std::string file(bytes.begin(), bytes.end());
        std::size_t plurals = 0;
        for (const plaitwork_test::MoString& string : plaitwork_test::ReadMoStrings(file)) {
            if (string.original.empty())
                continue;
            const std::size_t nul = string.original.find('\0');
            const std::string singular = string.original.substr(0, nul);
            for (const CheckedCatalogue* read : {first, &again.value()}) {
                if (nul == std::string::npos) {
                    ASSERT_NE(read->Text(singular), nullptr) << singular;
                    EXPECT_EQ(*read->Text(singular), string.translation);
                    continue;
                }
                ++plurals;
                const std::string one = string.translation.substr(0, string.translation.find('\0'));
                const std::string many = string.translation.substr(one.size() + 1);
                ASSERT_NE(read->Plural(singular, 1), nullptr) << singular;
                ASSERT_NE(read->Plural(singular, 5), nullptr) << singular;
                EXPECT_EQ(*read->Plural(singular, 1), one) << language << " " << singular;
                EXPECT_EQ(*read->Plural(singular, 5), many) << language << " " << singular;
                // French takes the singular for none, German and Spanish the plural.
                EXPECT_EQ(*read->Plural(singular, 0), language == "fr" ? one : many);
            }
        }
        EXPECT_GT(plurals, 0u) << language;
    }
}

TEST_F(CatalogueFileTest, FilesAreJudgedMissingSoundOrUnsound)
{
    const Bytes whole = Compiled("little");
    EXPECT_EQ(JudgeCatalogueFile((dir_ / "none.mo").string()), CatalogueFile::Missing);
    EXPECT_EQ(JudgeCatalogueFile((dir_ / "none" / "de.mo").string()), CatalogueFile::Missing);
    EXPECT_EQ(JudgeCatalogueFile(Write("whole.mo", whole).string()), CatalogueFile::Sound);
    EXPECT_EQ(JudgeCatalogueFile(Write("empty.mo", {}).string()), CatalogueFile::Unsound);
    const Bytes half(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    EXPECT_EQ(JudgeCatalogueFile(Write("half.mo", half).string()), CatalogueFile::Unsound);
    // A folder, or a FIFO that would never give an end, in its place.
    fs::create_directory(dir_ / "folder.mo");
    EXPECT_EQ(JudgeCatalogueFile((dir_ / "folder.mo").string()), CatalogueFile::Unsound);
    ASSERT_EQ(::mkfifo((dir_ / "fifo.mo").c_str(), 0600), 0);
    EXPECT_EQ(JudgeCatalogueFile((dir_ / "fifo.mo").string()), CatalogueFile::Unsound);
}

}  // namespace
