/*
 * Checks the bytes of a compiled gettext catalogue and picks the catalogue file to use from a list
 * of paths. CatalogueStrings reads the header through Reader, makes sure the tables lie inside the
 * data and apart from each other, and then copies the strings out; the later steps rely on those
 * bounds, so the order matters. JudgeCatalogueFile loads a file whole and hands it to
 * CheckedCatalogue::Read, which comes back to CatalogueStrings for the structure.
 * FirstCatalogueIsSound goes down the paths until a file that exists decides.
 */
#include "text/catalogue_file.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

#include <sys/stat.h>

#include "text/checked_catalogue.h"

namespace {

// The first word of a file written low byte first. One written high byte first reads as 0xde120495
// here, which is how its byte order is noticed.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint64_t kHeaderSize = 28;
// Far above any catalogue of this program's few hundred texts.
constexpr std::uint64_t kLargestCatalogue = 64 * 1024 * 1024;

// Kept in 64 bits because the ends are sums of 32-bit values from the file, which could wrap in 32
// bits and then look small enough.
struct Range {
    std::uint64_t start, end;  // end not included

    bool Overlaps(const Range& other) const
    {
        // The two start < end tests let an empty range overlap nothing: a hash table of no slots
        // at offset 10 is not counted as lying in the header. Ranges that merely touch, such as 0
        // to 28 and 28 to 52, do not overlap either.
        return start < end && other.start < other.end && start < other.end && other.start < end;
    }
};

class Reader {
public:
    Reader(const unsigned char* data, std::size_t size, bool swapped)
        : m_data(data), m_size(size), m_swapped(swapped)
    {}

    // The 32-bit word at `offset`, or false when it is not inside.
    bool Word(std::uint64_t offset, std::uint32_t& word) const
    {
        if (offset + 4 > m_size)
            return false;
        const unsigned char* p = m_data + offset;
        // Put together byte by byte, so neither the machine's own byte order nor the alignment of
        // the offset matters.
        word = m_swapped ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16
                            | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]))
                         : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16
                            | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]));
        return true;
    }

    // The string of entry `i` of the (length, offset) table at `table`:
    // inside the data, followed by its NUL byte, and off every one of
    // `tables`.
    bool String(std::uint64_t table, std::uint32_t i, const std::vector<Range>& tables,
                std::string& text) const
    {
        std::uint32_t length = 0, offset = 0;
        if (!Word(table + std::uint64_t(i) * 8, length)
            || !Word(table + std::uint64_t(i) * 8 + 4, offset))
            return false;
        // The length leaves out the NUL, hence the plus one: length 5 at offset 100 covers 100 to
        // 105, and byte 105 must be the NUL. The end is compared with the size before that byte is
        // read.
        const Range range{offset, std::uint64_t(offset) + length + 1};
        if (range.end > m_size || m_data[range.end - 1] != '\0')
            return false;
        for (const Range& other : tables) {
            if (range.Overlaps(other))
                return false;
        }
        text.assign(reinterpret_cast<const char*>(m_data) + offset, length);
        return true;
    }

    // Each slot of the hash table is empty (0) or names an entry (its
    // index plus one); a lookup walks the slots until it finds its text or
    // an empty one, so one must be empty.
    bool HashTableSound(std::uint64_t table, std::uint32_t slots, std::uint32_t count) const
    {
        bool empty = false;
        for (std::uint32_t i = 0; i < slots; ++i) {
            std::uint32_t slot = 0;
            if (!Word(table + std::uint64_t(i) * 4, slot) || slot > count)
                return false;
            empty = empty || slot == 0;
        }
        // A size of 0 means the catalogue has no hash table, which is allowed.
        return slots == 0 || empty;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    bool m_swapped;
};

}  // namespace

std::optional<std::vector<CatalogueString>> CatalogueStrings(const unsigned char* data,
                                                             std::size_t size)
{
    if (size < kHeaderSize)
        return std::nullopt;
    // The magic is read low byte first to choose the byte order, then again in the chosen order;
    // if it still differs, this is no .mo file. The size test above covers all seven header words,
    // so the results of these Word calls need no test.
    std::uint32_t magic = 0;
    Reader(data, size, false).Word(0, magic);
    const bool swapped = magic != kMagic;
    const Reader reader(data, size, swapped);
    reader.Word(0, magic);
    if (magic != kMagic)
        return std::nullopt;
    std::uint32_t revision = 0, count = 0, originals = 0, translations = 0, hashSize = 0,
                  hashTable = 0;
    reader.Word(4, revision);
    reader.Word(8, count);
    reader.Word(12, originals);
    reader.Word(16, translations);
    reader.Word(20, hashSize);
    reader.Word(24, hashTable);
    // Major revisions 0 and 1 are the ones the readers know.
    if ((revision >> 16) > 1)
        return std::nullopt;
    const std::vector<Range> tables = {
        {0, kHeaderSize},
        {originals, std::uint64_t(originals) + std::uint64_t(count) * 8},
        {translations, std::uint64_t(translations) + std::uint64_t(count) * 8},
        {hashTable, std::uint64_t(hashTable) + std::uint64_t(hashSize) * 4},
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].end > size)
            return std::nullopt;
        for (std::size_t j = 0; j < i; ++j) {
            if (tables[i].Overlaps(tables[j]))
                return std::nullopt;
        }
    }
    if (!reader.HashTableSound(hashTable, hashSize, count))
        return std::nullopt;
    // The count comes from the file, but both string tables were found to fit in the data at 8
    // bytes an entry, so this allocation stays in proportion to the file's size.
    std::vector<CatalogueString> strings(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!reader.String(originals, i, tables, strings[i].original)
            || !reader.String(translations, i, tables, strings[i].translation))
            return std::nullopt;
    }
    return strings;
}

bool IsSoundCatalogue(const unsigned char* data, std::size_t size)
{
    return CatalogueStrings(data, size).has_value();
}

CatalogueFile JudgeCatalogueFile(const std::string& path, CheckedCatalogue* catalogue)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? CatalogueFile::Missing
                                                   : CatalogueFile::Unsound;
    // Tested before opening, since opening a named pipe could block, and reading a device might
    // not end.
    if (!S_ISREG(status.st_mode) || std::uint64_t(status.st_size) > kLargestCatalogue)
        return CatalogueFile::Unsound;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return CatalogueFile::Unsound;
    const std::string content((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    if (file.bad())
        return CatalogueFile::Unsound;
    std::optional<CheckedCatalogue> checked = CheckedCatalogue::Read(
        reinterpret_cast<const unsigned char*>(content.data()), content.size());
    if (!checked)
        return CatalogueFile::Unsound;
    // Written on success alone, so a caller's table keeps its contents when the file is Missing or
    // Unsound.
    if (catalogue != nullptr)
        *catalogue = std::move(*checked);
    return CatalogueFile::Sound;
}

bool FirstCatalogueIsSound(const std::vector<std::string>& paths, CheckedCatalogue* catalogue)
{
    for (const std::string& path : paths) {
        switch (JudgeCatalogueFile(path, catalogue)) {
        case CatalogueFile::Missing:
            // Goes on with the loop over the paths, not just out of the switch.
            continue;
        case CatalogueFile::Sound:
            return true;
        case CatalogueFile::Unsound:
            return false;
        }
    }
    return false;
}
