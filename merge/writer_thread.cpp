#include "merge/writer_thread.h"

#include <cerrno>
#include <initializer_list>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "replace/system_calls.h"

WriterThread::WriterThread(int fd, std::size_t bufferSize, std::size_t pieceSize)
    : fd_(fd), pieceSize_(pieceSize)
{
    for (auto& slot : slots_)
        slot.reset(new char[bufferSize]);
    // The new thread inherits the signal mask in force when it starts.
    // SIGPIPE stays open: from a reader that went away it must end the
    // program as it would without the thread (`plaitwork-cli ... | head`),
    // not be held back and turn into EPIPE.  SIGXFSZ is held: a write past
    // the file-size limit then fails with EFBIG and is reported like any
    // failed write, even where the program has not ignored the signal, and
    // the signal dies with the thread.
    sigset_t all, previous;
    sigfillset(&all);
    for (const int raisedByTheThread : {SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigdelset(&all, raisedByTheThread);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        thread_ = std::thread(&WriterThread::Run, this);
    } catch (...) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

WriterThread::~WriterThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queued_)
            failed_.store(true, std::memory_order_release);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

char* WriterThread::Hand(std::size_t length)
{
    std::unique_lock<std::mutex> lock(mutex_);
    lengths_[fill_] = length;
    ++queued_;
    fill_ = (fill_ + 1) % kBuffers;
    if (queued_ >= kWakeAt || sleeping_)
        changed_.notify_all();
    WaitUntil(lock, [this] { return queued_ < kBuffers; });
    return slots_[fill_].get();
}

int WriterThread::Drain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    draining_ = true;
    changed_.notify_all();
    WaitUntil(lock, [this] { return queued_ == 0; });
    draining_ = false;
    return error_;
}

template <class Done>
void WriterThread::WaitUntil(std::unique_lock<std::mutex>& lock, Done done)
{
    if (!whileWaiting_) {
        changed_.wait(lock, done);
        return;
    }
    while (!changed_.wait_for(lock, waitTick_, done)) {
        lock.unlock();
        const bool goOn = whileWaiting_();
        lock.lock();
        if (!goOn)
            failed_.store(true, std::memory_order_release);
    }
}

void WriterThread::Abandon()
{
    std::lock_guard<std::mutex> lock(mutex_);
    failed_.store(true, std::memory_order_release);
}

void WriterThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (queued_ == 0) {
            if (stop_)
                return;
            // Idle: wait for several buffers, since each wake-up costs both
            // threads far more than a buffer's worth of waiting; but never
            // keep a buffer back for long when the input comes slowly.
            const bool ready = changed_.wait_for(lock, kLongestDelay, [this] {
                return queued_ >= kWakeAt || (queued_ > 0 && draining_) || stop_;
            });
            if (!ready && queued_ == 0) {
                // Nothing came for a while (input that waits, say): sleep
                // without a time-out until the next buffer is handed over.
                sleeping_ = true;
                changed_.wait(lock, [this] { return queued_ > 0 || stop_; });
                sleeping_ = false;
            }
            if (queued_ == 0)
                continue;
        }
        const std::size_t slot = next_;
        const bool drop = failed_.load(std::memory_order_relaxed);
        lock.unlock();
        const int error = drop ? 0 : WriteAll(slots_[slot].get(), lengths_[slot]);
        lock.lock();
        if (error && !failed_.load(std::memory_order_relaxed)) {
            error_ = error;
            failed_.store(true, std::memory_order_release);
        }
        next_ = (next_ + 1) % kBuffers;
        --queued_;
        changed_.notify_all();
    }
}

int WriterThread::WriteAll(const char* data, std::size_t n)
{
    return WriteWhole(fd_, data, n, pieceSize_, [this](std::size_t put) {
        written_.fetch_add(static_cast<std::uint64_t>(put), std::memory_order_relaxed);
        return true;
    });
}
