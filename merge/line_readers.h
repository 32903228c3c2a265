// Line sources for the merge.  Both hand each line to a callback in one or
// more pieces, so a line of any length streams through without being held
// in memory whole.  A CR right before a newline is dropped; the newline
// itself is consumed and never handed on.
//
// "good" follows the standard stream's notion: an input stays good after a
// line that ended with a newline, even the last one; only the next read
// meets the end.  A read from an input that is no longer good yields an
// empty line.
#ifndef PLAITWORK_LINE_READERS_H
#define PLAITWORK_LINE_READERS_H

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <istream>
#include <memory>
#include <string>

#include <unistd.h>

// Reads a file descriptor through one fixed buffer.
class FdLineReader {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    explicit FdLineReader(int fd) : fd_(fd), buffer_(new char[kBufferSize]) {}

    bool good() const { return good_; }
    // True when a read failed (as opposed to reaching the end).
    bool readFailed() const { return readError_ != 0; }

    template <class Emit>
    void ReadLine(Emit&& emit)
    {
        if (!good_)
            return;
        static const char cr = '\r';
        bool pendingCr = false;   // a CR at the end of the buffer, not yet known to precede '\n'
        for (;;) {
            if (pos_ == len_ && !Fill()) {
                if (pendingCr)
                    emit(&cr, 1);
                good_ = false;
                return;
            }
            const char* start = buffer_.get() + pos_;
            const std::size_t avail = len_ - pos_;
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', avail));
            if (newline) {
                std::size_t n = static_cast<std::size_t>(newline - start);
                pos_ += n + 1;
                if (n == 0)
                    return;                 // a pending CR preceded the newline: dropped
                if (pendingCr)
                    emit(&cr, 1);
                if (start[n - 1] == '\r')
                    --n;
                if (n)
                    emit(start, n);
                return;
            }
            pos_ = len_;
            if (pendingCr) {
                emit(&cr, 1);
                pendingCr = false;
            }
            std::size_t n = avail;
            if (start[n - 1] == '\r') {
                pendingCr = true;
                --n;
            }
            if (n)
                emit(start, n);
        }
    }

private:
    bool Fill()
    {
        if (atEnd_)
            return false;
        for (;;) {
            const ssize_t got = ::read(fd_, buffer_.get(), kBufferSize);
            if (got > 0) {
                pos_ = 0;
                len_ = static_cast<std::size_t>(got);
                return true;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                readError_ = errno;
            atEnd_ = true;
            return false;
        }
    }

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool good_ = true;
    bool atEnd_ = false;
    int readError_ = 0;
};

// Reads a standard input stream, one reused string per line.
class StreamLineReader {
public:
    explicit StreamLineReader(std::istream& in) : in_(in) {}

    bool good() const { return in_.good(); }
    bool readFailed() const { return in_.bad(); }

    template <class Emit>
    void ReadLine(Emit&& emit)
    {
        if (!in_.good())
            return;
        std::getline(in_, line_);
        std::size_t n = line_.size();
        // Without eof the newline was found, so a CR before it is a CR LF end.
        if (!in_.eof() && n && line_[n - 1] == '\r')
            --n;
        if (n)
            emit(line_.data(), n);
    }

private:
    std::istream& in_;
    std::string line_;
};

#endif
