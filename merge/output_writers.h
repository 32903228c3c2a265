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
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/output_origin.h"
#include "merge/progress_tracker.h"
#include "merge/slack_buffer.h"
#include "merge/writer_thread.h"
#include "replace/system_calls.h"

// Writes a file descriptor through one fixed buffer.  With a tracker, each
// write is counted, and a cancelled merge makes the writer fail there (the
// bulk padding of NewLines goes through it as well, buffer by buffer).
//
// To a pipe it writes pieces no larger than the pipe holds: a larger write
// blocks until the reader has drained the pipe several times over, so the
// two processes take turns instead of working side by side.  It first asks
// for a pipe that holds a whole buffer, which the system may refuse.
//
// With a writer thread (writer_thread.h) each full buffer is handed to the
// thread instead of written here, and Flush waits until all of it is
// written.  Nothing else changes: the same bytes arrive in the same pieces,
// and a failed write fails the writer.  The tracker then counts what the
// thread has written, on the merge's own thread: at each hand-over, and
// every 20 ms while the merge waits for a slow output.
class FdWriter {
public:
    // The buffer, a slack buffer (slack_buffer.h) for fixed-size copies.
    static constexpr std::size_t kBufferSize = 256 * 1024;

    explicit FdWriter(int fd, ProgressTracker* progress = nullptr, bool writerThread = false)
        : fd_(fd), progress_(progress), pieceSize_(PieceSizeFor(fd))
    {
        if (writerThread) {
            try {
                thread_.reset(new WriterThread(fd, WithSlack(kBufferSize), pieceSize_));
                buffer_ = thread_->buffer();
                if (progress_)
                    thread_->SetWhileWaiting([this] { return ReportWritten(); },
                                             std::chrono::milliseconds(20));
                return;
            } catch (const std::exception&) {
                // No thread to be had: write here, as without one.
            }
        }
        ownBuffer_.reset(new SlackBuffer(kBufferSize));
        buffer_ = ownBuffer_->data();
    }

    // The most a single write() hands over: the capacity of a pipe, after
    // trying to make it hold a whole buffer; the whole buffer for anything else.
    static std::size_t PieceSizeFor(int fd)
    {
        struct stat info;
        if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
            return kBufferSize;
        std::size_t capacity = 64 * 1024;  // Linux's default pipe size
#if defined(F_GETPIPE_SZ) && defined(F_SETPIPE_SZ)
        const int grown = ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kBufferSize));
        const int size = grown > 0 ? grown : ::fcntl(fd, F_GETPIPE_SZ);
        if (size > 0)
            capacity = static_cast<std::size_t>(size);
#endif
        return capacity < kBufferSize ? capacity : kBufferSize;
    }

    // For a reader that copies whole lines straight into the buffer, and
    // for the formatting step's quoting of a whole line (output_format.h):
    // the room up to where the buffer must be passed on, and the place the
    // copied bytes reach, which must lie in that room.
    static constexpr bool kTakesLinePairs = true;
    OutputSpace Space()
    {
        return OutputSpace{buffer_ + len_, buffer_ + pieceSize_};
    }
    void Filled(const char* upTo)
    {
        len_ = static_cast<std::size_t>(upTo - buffer_);
    }

    // True when full buffers go to a writer thread.
    bool threaded() const
    {
        return thread_ != nullptr;
    }

    void SetOrigin(OutputOrigin) {}

    // Write for data that has kSlack readable bytes from its start (it
    // lies in a slack buffer): a short piece goes in with CopyShort.  Both
    // are always inlined, for the merge's loops (see CopyWholeLine).
    __attribute__((always_inline)) void WriteNearby(const char* data, std::size_t n)
    {
        if (n <= kSlack && n <= pieceSize_ - len_) {
            CopyShort(buffer_ + len_, data, n);
            len_ += n;
            return;
        }
        Write(data, n);
    }

    __attribute__((always_inline)) void Write(const char* data, std::size_t n)
    {
        if (n <= pieceSize_ - len_) {
            std::memcpy(buffer_ + len_, data, n);
            len_ += n;
            return;
        }
        if (thread_) {
            // The data lives in the reader's buffer, which is refilled
            // before the thread would get to it: it goes through the ring.
            while (n && !failed_) {
                const std::size_t room = pieceSize_ - len_;
                const std::size_t part = n < room ? n : room;
                std::memcpy(buffer_ + len_, data, part);
                len_ += part;
                data += part;
                n -= part;
                if (len_ == pieceSize_)
                    Spill();
            }
            return;
        }
        Spill();
        if (n >= pieceSize_) {
            WriteAll(data, n);
        } else {
            std::memcpy(buffer_, data, n);
            len_ = n;
        }
    }

    void NewLine()
    {
        if (len_ == pieceSize_)
            Spill();
        buffer_[len_++] = '\n';
    }

    void NewLines(std::int64_t count)
    {
        while (count > 0 && !failed_) {
            if (len_ == pieceSize_)
                Spill();
            const std::size_t room = pieceSize_ - len_;
            const std::size_t n =
                count < static_cast<std::int64_t>(room) ? static_cast<std::size_t>(count) : room;
            std::memset(buffer_ + len_, '\n', n);
            len_ += n;
            count -= static_cast<std::int64_t>(n);
        }
    }

    // Writes out what is buffered, and with a writer thread waits until
    // everything handed to it is written; false once any write has failed.
    bool Flush()
    {
        Spill();
        if (thread_) {
            const int error = thread_->Drain();
            if (thread_->failed() && !failed_) {
                failed_ = true;
                error_ = error;
            }
            if (progress_ && !failed_ && !ReportWritten())
                failed_ = true;
        }
        return !failed_;
    }

    bool failed() const
    {
        return failed_;
    }
    // The errno of the failed write, once failed.
    int error() const
    {
        return error_;
    }

private:
    // Passes on what is buffered: to the writer thread, or written here.
    void Spill()
    {
        if (!len_)
            return;
        const std::size_t n = len_;
        len_ = 0;
        if (!thread_) {
            WriteAll(buffer_, n);
            return;
        }
        if (failed_)
            return;
        buffer_ = thread_->Hand(n);
        if (thread_->failed()) {
            failed_ = true;  // a failed write, or cancelled while waiting
            error_ = thread_->error();
        } else if (progress_ && !ReportWritten()) {
            // Cancelled: what is still queued is not written either.
            failed_ = true;
            thread_->Abandon();
        }
    }

    // Tells the tracker what the writer thread has written since last
    // asked; false once the merge has been cancelled.
    bool ReportWritten()
    {
        const std::uint64_t written = thread_->written();
        const auto more = static_cast<std::size_t>(written - reported_);
        reported_ = written;
        return progress_->Wrote(more);
    }

    void WriteAll(const char* data, std::size_t n)
    {
        if (failed_)
            return;
        const int result = WriteWhole(fd_, data, n, pieceSize_, [this](std::size_t put) {
            return !progress_ || progress_->Wrote(put);
        });
        if (result != 0) {
            failed_ = true;
            // A cancel (the tracker said stop) is a failure without an errno.
            error_ = result == kWritingStopped ? 0 : result;
        }
    }

    int fd_;
    ProgressTracker* progress_;
    std::size_t pieceSize_;  // the buffer holds this much before it is written
    std::unique_ptr<WriterThread> thread_;
    std::unique_ptr<SlackBuffer> ownBuffer_;  // without a thread
    char* buffer_ = nullptr;                  // the buffer being filled
    std::uint64_t reported_ = 0;              // written by the thread and told to the tracker
    std::size_t len_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

// Writes a standard output stream; the stream does its own buffering.
class StreamWriter {
public:
    explicit StreamWriter(std::ostream& out) : out_(out) {}

    static constexpr bool kTakesLinePairs = false;

    void SetOrigin(OutputOrigin) {}

    void Write(const char* data, std::size_t n)
    {
        out_.write(data, static_cast<std::streamsize>(n));
    }
    void WriteNearby(const char* data, std::size_t n) { Write(data, n); }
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
