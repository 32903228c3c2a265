/*
 * Decides whether the tables and strings of a .mo file can be followed without leaving its bytes.
 * JudgeCatalogueFile turns away missing, irregular and oversized files by their stat, reads the
 * rest whole and hands the bytes to IsSoundCatalogue. That finds the byte order from the magic
 * number, then checks the header, the hash table's extent and both string tables. Offsets are
 * added in 64 bits, so sums of the file's 32-bit words cannot wrap before they are compared with
 * the size.
 */
#include "merge/catalogue_file.h"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

#include <sys/stat.h>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// Far above any catalogue of this program's few hundred texts.
constexpr std::uint64_t kLargestCatalogue = 64 * 1024 * 1024;

class Reader {
public:
    Reader(const unsigned char* data, std::size_t size, bool swapped)
        : m_data(data), m_size(size), m_swapped(swapped)
    {
    }

    // The 32-bit word at `offset`, or false when it is not inside.
    bool Word(std::uint64_t offset, std::uint32_t& word) const
    {
        if (offset + 4 > m_size)
            return false;
        const unsigned char* p = m_data + offset;
        // Each byte is widened before its shift: as an int, one of 0x80 or more shifted by 24
        // would overflow.
        word = m_swapped ? (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16
                            | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]))
                         : (std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16
                            | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]));
        return true;
    }

    // Every string of the table of `count` (length, offset) pairs at
    // `table` inside the data, each followed by its NUL byte.
    bool StringsInside(std::uint64_t table, std::uint32_t count) const
    {
        if (table + std::uint64_t(count) * 8 > m_size)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t length = 0, offset = 0;
            if (!Word(table + std::uint64_t(i) * 8, length)
                || !Word(table + std::uint64_t(i) * 8 + 4, offset))
                return false;
            const std::uint64_t end = std::uint64_t(offset) + length;
            // The NUL must lie inside too: in 100 bytes, offset 90 with length 9 ends at 99, the
            // last byte, but length 10 is refused.
            if (end >= m_size || m_data[end] != '\0')
                return false;
        }
        return true;
    }

    std::size_t Size() const { return m_size; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    bool m_swapped;
};

}  // namespace

bool IsSoundCatalogue(const unsigned char* data, std::size_t size)
{
    // The header is seven 32-bit words; once they are present the Word calls below cannot fail, so
    // their results are not looked at.
    if (size < 28)
        return false;
    // Without swapping, Word puts bytes together as little-endian whatever the machine's own
    // order.
    const Reader native(data, size, false);
    std::uint32_t magic = 0;
    native.Word(0, magic);
    bool swapped = false;
    if (magic != kMagic) {
        const Reader other(data, size, true);
        other.Word(0, magic);
        if (magic != kMagic)
            return false;
        swapped = true;
    }
    const Reader reader(data, size, swapped);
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
        return false;
    // With a size of 0 there is no hash table, and its offset is ignored.
    if (hashSize != 0 && std::uint64_t(hashTable) + std::uint64_t(hashSize) * 4 > size)
        return false;
    return reader.StringsInside(originals, count) && reader.StringsInside(translations, count);
}

CatalogueFile JudgeCatalogueFile(const std::string& path, std::string* bytes)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? CatalogueFile::Missing : CatalogueFile::Unsound;
    // Tested before the open, because opening a FIFO could wait for a writer.
    if (!S_ISREG(status.st_mode) || std::uint64_t(status.st_size) > kLargestCatalogue)
        return CatalogueFile::Unsound;
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        return CatalogueFile::Unsound;
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()
        || !IsSoundCatalogue(reinterpret_cast<const unsigned char*>(content.data()), content.size()))
        return CatalogueFile::Unsound;
    if (bytes != nullptr)
        *bytes = std::move(content);
    return CatalogueFile::Sound;
}
