// Buffers that may be read and written a little past their end, so that
// short pieces move with one fixed-size copy and line ends are searched for
// 64 bytes at a time, without a check of the length at every step.  The
// reader's input buffer and the writer's output buffer are both of this
// kind; this header is all they share (neither includes the other).
#ifndef PLAITWORK_SLACK_BUFFER_H
#define PLAITWORK_SLACK_BUFFER_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/slack_buffer.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cstddef>
#include <cstring>
#include <memory>

// Bytes past a buffer's capacity that may be read or written, never used.
constexpr std::size_t kSlack = 64;

// The bytes to allocate for a buffer of `capacity`, for code that
// allocates one itself (the writer thread's ring).
constexpr std::size_t WithSlack(std::size_t capacity)
{
    return capacity + kSlack;
}

// A buffer of `capacity` bytes followed by kSlack bytes: from any place
// before the capacity, kSlack bytes may be loaded or stored.  All of it
// starts zeroed, so a load past the data never meets memory nobody wrote.
class SlackBuffer {
public:
    explicit SlackBuffer(std::size_t capacity)
        : capacity_(capacity), bytes_(new char[WithSlack(capacity)]())
    {}

    char* data() { return bytes_.get(); }
    const char* data() const { return bytes_.get(); }
    std::size_t capacity() const { return capacity_; }

private:
    std::size_t capacity_;
    std::unique_ptr<char[]> bytes_;
};

// Copies n <= kSlack bytes with one fixed-size move, much cheaper than a
// memcpy of varying length; the shortest with a move of 16 bytes, since a
// 64-byte move for a piece of a byte or two costs more than the branch.
// Both `from` and `to` must lie before the capacity of a slack buffer (or
// have kSlack bytes of room some other way).
inline void CopyShort(char* to, const char* from, std::size_t n)
{
    if (n <= 16)
        std::memcpy(to, from, 16);
    else
        std::memcpy(to, from, kSlack);
}

// Room in a writer's buffer that a reader may fill directly (see
// FdLineReader::CopyLinePairs): bytes go to [to, end), with kSlack bytes of
// slack past end for CopyShort.  The writer hands it out with Space() and
// takes back the place the bytes reach with Filled().
struct OutputSpace {
    char* to;
    char* end;
};

#endif
