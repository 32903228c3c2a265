// Output sinks for the merge.  Line ends are "\n"; nothing is flushed per
// line.  A sink that has failed ignores further writes and says so through
// failed(), so the merge can stop and report it.  Where a piece comes from
// (SetOrigin) matters only to the preview (preview_writer.h): these sinks
// ignore it, and the empty inline call costs nothing.
#ifndef PLAITWORK_OUTPUT_WRITERS_H
#define PLAITWORK_OUTPUT_WRITERS_H

// Part of the engine, not of its interface: only plaitwork_merge and its
// tests may include it.
#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/output_writers.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>

#include <unistd.h>

#include "merge/merge_preview.h"
#include "merge/system_calls.h"

// Writes a file descriptor through one fixed buffer.
class FdWriter {
public:
    static constexpr std::size_t kBufferSize = 256 * 1024;

    // Room past the end of the buffer for WriteNearby's fixed-size copy.
    static constexpr std::size_t kSlack = 64;

    explicit FdWriter(int fd) : fd_(fd), buffer_(new char[kBufferSize + kSlack]) {}

    void SetOrigin(OutputOrigin) {}

    // Write for data that has at least 64 readable bytes from its start:
    // short pieces are copied with one fixed-size move, which is much
    // cheaper than a memcpy of varying length.
    void WriteNearby(const char* data, std::size_t n)
    {
        if (n <= kSlack && n <= kBufferSize - len_) {
            std::memcpy(buffer_.get() + len_, data, kSlack);
            len_ += n;
            return;
        }
        Write(data, n);
    }

    void Write(const char* data, std::size_t n)
    {
        if (n <= kBufferSize - len_) {
            std::memcpy(buffer_.get() + len_, data, n);
            len_ += n;
            return;
        }
        Flush();
        if (n >= kBufferSize) {
            WriteAll(data, n);
        } else {
            std::memcpy(buffer_.get(), data, n);
            len_ = n;
        }
    }

    void NewLine()
    {
        if (len_ == kBufferSize)
            Flush();
        buffer_[len_++] = '\n';
    }

    void NewLines(std::int64_t count)
    {
        while (count > 0 && !failed_) {
            if (len_ == kBufferSize)
                Flush();
            const std::size_t room = kBufferSize - len_;
            const std::size_t n = count < static_cast<std::int64_t>(room)
                                      ? static_cast<std::size_t>(count) : room;
            std::memset(buffer_.get() + len_, '\n', n);
            len_ += n;
            count -= static_cast<std::int64_t>(n);
        }
    }

    // Writes out what is buffered; false once any write has failed.
    bool Flush()
    {
        if (len_) {
            WriteAll(buffer_.get(), len_);
            len_ = 0;
        }
        return !failed_;
    }

    bool failed() const { return failed_; }
    // The errno of the failed write, once failed.
    int error() const { return error_; }

private:
    void WriteAll(const char* data, std::size_t n)
    {
        while (n && !failed_) {
            const ssize_t put = SystemCalls().write(fd_, data, n);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                failed_ = true;
                // Nothing written without an error: the device took no more.
                error_ = put < 0 ? errno : ENOSPC;
                break;
            }
            data += put;
            n -= static_cast<std::size_t>(put);
        }
    }

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t len_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

// Writes a standard output stream; the stream does its own buffering.
class StreamWriter {
public:
    explicit StreamWriter(std::ostream& out) : out_(out) {}

    void SetOrigin(OutputOrigin) {}

    void Write(const char* data, std::size_t n) { out_.write(data, static_cast<std::streamsize>(n)); }
    void NewLine() { out_.put('\n'); }
    void NewLines(std::int64_t count)
    {
        for (; count > 0 && out_.good(); --count)
            out_.put('\n');
    }
    bool failed() const { return !out_.good(); }

private:
    std::ostream& out_;
};

#endif
