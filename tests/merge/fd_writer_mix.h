// Writes through an FdWriter in the ways the merge does, for the tests of
// how the writer hands its bytes to write(): short pieces of varying
// length through the fixed-size copy, line ends, a piece larger than
// several buffers, bulk padding and a short tail.
#ifndef PLAITWORK_TESTS_MERGE_FD_WRITER_MIX_H
#define PLAITWORK_TESTS_MERGE_FD_WRITER_MIX_H

#include <cstddef>
#include <string>

#include "merge/output_writers.h"

namespace plaitwork_test {

// Letters in an order that does not repeat every 26 bytes.
inline std::string Pattern(std::size_t n)
{
    std::string text(n, 'x');
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    return text;
}

// Returns the bytes written; the caller flushes.
inline std::string WriteMix(FdWriter& out)
{
    const std::string big = Pattern(5 * FdWriter::kBufferSize + 77);
    std::string expected;
    for (std::size_t at = 0; at + 100 < 300000; at += 41) {
        // 64 readable bytes from each start, as WriteNearby wants.
        out.WriteNearby(big.data() + at, at % 60);
        expected.append(big, at, at % 60);
        out.NewLine();
        expected += '\n';
    }
    out.Write(big.data(), big.size());
    expected += big;
    out.NewLines(700000);
    expected.append(700000, '\n');
    out.Write("end", 3);
    expected += "end";
    return expected;
}

}  // namespace plaitwork_test

#endif
