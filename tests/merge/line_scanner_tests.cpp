// Each variant of the line-end scanner against a byte-by-byte reading of
// the same buffer: every length and start of the data within a few 64-byte
// blocks, newlines and CRs packed densely and sparsely, a CR LF pair across
// every block edge, and bytes past the data that must not count.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/line_scanner.h"
#include "merge/slack_buffer.h"

namespace {

struct Maps {
    std::vector<std::uint64_t> newlines, crlfEnds;
};

Maps ByteByByte(const char* data, std::size_t len)
{
    Maps maps{std::vector<std::uint64_t>((len + 63) / 64),
              std::vector<std::uint64_t>((len + 63) / 64)};
    for (std::size_t i = 0; i < len; ++i) {
        if (data[i] != '\n')
            continue;
        maps.newlines[i / 64] |= std::uint64_t(1) << (i % 64);
        if (i > 0 && data[i - 1] == '\r')
            maps.crlfEnds[i / 64] |= std::uint64_t(1) << (i % 64);
    }
    return maps;
}

// `anyCrLf` is what the scan said: whether a newline may follow a CR.
Maps Scanned(const char* data, std::size_t len, bool* anyCrLf = nullptr)
{
    // One word more than the data needs, to see that no more is written.
    const std::uint64_t untouched = 0x5a5a5a5a5a5a5a5au;
    Maps maps{std::vector<std::uint64_t>((len + 63) / 64 + 1, untouched),
              std::vector<std::uint64_t>((len + 63) / 64 + 1, untouched)};
    const bool any = MarkLineEnds(data, len, maps.newlines.data(), maps.crlfEnds.data());
    if (anyCrLf)
        *anyCrLf = any;
    EXPECT_EQ(maps.newlines.back(), untouched);
    EXPECT_EQ(maps.crlfEnds.back(), untouched);
    maps.newlines.pop_back();
    maps.crlfEnds.pop_back();
    return maps;
}

class LineScannerVariants : public ::testing::TestWithParam<ScannerVariant> {
protected:
    void SetUp() override { UseScannerVariant(GetParam()); }
    void TearDown() override { UseScannerVariant(ScannerVariantsHere().back()); }
};

TEST_P(LineScannerVariants, MarkWhatAByteByByteReadingFinds)
{
    ASSERT_EQ(ScannerVariantInUse(), GetParam());
    std::mt19937 rng(1912);
    // Bytes drawn from a small alphabet, so that "\r\n", "\r\r\n" and "\n\n"
    // turn up often; the density of line ends goes from every byte to rare.
    for (const int spread : {2, 3, 8, 40}) {
        std::uniform_int_distribution<int> pick(0, spread);
        SlackBuffer buffer(4 * 64 + 64);
        // Newlines and CRs in the slack too: a scan must stop at the length.
        for (std::size_t i = 0; i < buffer.capacity() + kSlack; ++i) {
            const int p = pick(rng);
            buffer.data()[i] = p == 0 ? '\n' : p == 1 ? '\r' : static_cast<char>('a' + p % 26);
        }
        for (std::size_t start = 0; start < 64; start += 7) {
            for (std::size_t len = 0; start + len <= 4 * 64 + 1; ++len) {
                const char* data = buffer.data() + start;
                const Maps want = ByteByByte(data, len);
                bool anyCrLf = true;
                const Maps got = Scanned(data, len, &anyCrLf);
                ASSERT_EQ(got.newlines, want.newlines) << "start " << start << ", length " << len;
                ASSERT_EQ(got.crlfEnds, want.crlfEnds) << "start " << start << ", length " << len;
                // "None" must be right; "some" may be a false alarm from
                // bytes past the data.
                bool wantAny = false;
                for (const std::uint64_t word : want.crlfEnds)
                    wantAny = wantAny || word != 0;
                if (wantAny) {
                    ASSERT_TRUE(anyCrLf) << "start " << start << ", length " << len;
                }
            }
        }
    }
}

TEST_P(LineScannerVariants, FindACrLfPairAcrossEveryBlockEdgeOnly)
{
    SlackBuffer buffer(256);
    for (std::size_t at = 0; at + 1 < 256; ++at) {
        std::string text(256, 'x');
        text[at] = '\r';
        text[at + 1] = '\n';
        std::copy(text.begin(), text.end(), buffer.data());
        const Maps got = Scanned(buffer.data(), text.size());
        for (std::size_t w = 0; w < got.newlines.size(); ++w) {
            const std::uint64_t bit = (at + 1) / 64 == w ? std::uint64_t(1) << ((at + 1) % 64) : 0;
            EXPECT_EQ(got.newlines[w], bit) << "CR LF at " << at << ", word " << w;
            EXPECT_EQ(got.crlfEnds[w], bit) << "CR LF at " << at << ", word " << w;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Here, LineScannerVariants, ::testing::ValuesIn(ScannerVariantsHere()),
                         [](const ::testing::TestParamInfo<ScannerVariant>& row) {
                             return std::string(ScannerVariantName(row.param));
                         });

TEST(LineScannerChoice, TheWidestVariantHereIsUsedUnlessAnotherIsChosen)
{
    const std::vector<ScannerVariant> here = ScannerVariantsHere();
    ASSERT_FALSE(here.empty());
    EXPECT_EQ(here.front(), ScannerVariant::Portable);
#if defined(PLAITWORK_PORTABLE_SCANNER)
    EXPECT_EQ(here.size(), 1u);
#elif defined(__SSE2__)
    EXPECT_EQ(here[1], ScannerVariant::Sse2);
#endif
    UseScannerVariant(here.front());
    EXPECT_EQ(ScannerVariantInUse(), here.front());
    UseScannerVariant(here.back());
    EXPECT_EQ(ScannerVariantInUse(), here.back());
}

}  // namespace
