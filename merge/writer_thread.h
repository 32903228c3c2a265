// A thread that writes the output while the merge goes on filling the next
// buffer, so that a write which waits (on the reader of a pipe, on a
// terminal) does not hold up the merge.  The merge thread fills one buffer of a
// small ring, hands it over and goes on with the next; it waits only when
// every buffer is still queued.
//
// The first failed write stops all writing: the buffers still queued are
// dropped and the error is kept for the merge thread, which sees it at its
// next hand-over or at Drain.  Nothing is written after a failure, so an
// output written in place holds exactly the bytes that came before it.
//
// While the merge waits for a buffer, or for the last ones to be written,
// it can be called back now and then (SetWhileWaiting), so that a slow
// output still shows progress and can be cancelled.
//
// The thread blocks every signal that comes from outside, so a handler (the
// command line's clean-up on SIGINT) always runs on the merge thread.  Of
// the signals a write raises, SIGPIPE acts as it would without the thread;
// SIGXFSZ is held, so that a file-size limit is an ordinary failed write.
#ifndef PLAITWORK_WRITER_THREAD_H
#define PLAITWORK_WRITER_THREAD_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/writer_thread.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class WriterThread {
public:
    // Eight buffers.  The thread, once idle, sleeps until half of them are
    // queued, so the two threads meet once per four buffers, not per
    // buffer; or until a buffer has waited kLongestDelay, so that output
    // still flows when the input trickles in.  When nothing at all has come
    // in kLongestDelay, it sleeps without a time-out until the next buffer.
    static constexpr std::size_t kBuffers = 8;
    static constexpr std::size_t kWakeAt = kBuffers / 2;
    static constexpr std::chrono::milliseconds kLongestDelay{20};

    // Buffers of bufferSize bytes; each write() hands over at most
    // pieceSize bytes.  Throws std::system_error when no thread can be
    // started, and the caller then writes by itself.
    WriterThread(int fd, std::size_t bufferSize, std::size_t pieceSize);
    // Drops whatever is still queued and ends the thread.
    ~WriterThread();

    WriterThread(const WriterThread&) = delete;
    WriterThread& operator=(const WriterThread&) = delete;

    // Calls `callback` on the merge's thread every `every` while Hand or
    // Drain waits.  When it returns false, writing stops as after Abandon.
    void SetWhileWaiting(std::function<bool()> callback, std::chrono::milliseconds every)
    {
        whileWaiting_ = std::move(callback);
        waitTick_ = every;
    }

    // The buffer to fill now.
    char* buffer() const { return slots_[fill_].get(); }

    // Queues the first `length` bytes of the buffer being filled and
    // returns the next one to fill, waiting until it is free.
    char* Hand(std::size_t length);

    // Waits until everything queued has been written or dropped.  Returns 0
    // or the errno of the failed write.
    int Drain();

    // Stops writing: what is queued is dropped, and nothing more is written.
    void Abandon();

    // True once a write has failed (or Abandon was called); cheap enough to
    // ask at every hand-over.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // The errno of the failed write; 0 after Abandon.
    int error() const { return error_; }

    // Bytes written so far; the merge's thread may ask at any time.
    std::uint64_t written() const { return written_.load(std::memory_order_relaxed); }

private:
    void Run();
    // Waits on the merge's thread until `done` holds, calling whileWaiting_.
    template <class Done>
    void WaitUntil(std::unique_lock<std::mutex>& lock, Done done);
    // Writes one buffer whole, in pieces; returns 0 or the errno.
    int WriteAll(const char* data, std::size_t n);

    const int fd_;
    const std::size_t pieceSize_;
    std::unique_ptr<char[]> slots_[kBuffers];
    std::size_t lengths_[kBuffers] = {};

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t fill_ = 0;    // the slot the merge fills (the merge's own)
    std::size_t next_ = 0;    // the oldest queued slot; the thread's
    std::size_t queued_ = 0;  // slots handed over and not yet written or dropped
    bool draining_ = false;   // the merge waits in Drain for the last buffers
    bool sleeping_ = false;   // the thread waits, without a time-out, for any buffer
    bool stop_ = false;       // end the thread once the queue is empty
    std::atomic<bool> failed_{false};
    int error_ = 0;  // set before failed_, read after it
    std::atomic<std::uint64_t> written_{0};

    std::function<bool()> whileWaiting_;
    std::chrono::milliseconds waitTick_{0};

    std::thread thread_;
};

#endif
