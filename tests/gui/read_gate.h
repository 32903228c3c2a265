// The engine's read call swapped for one a test can hold, so that a
// merge or a preview waits in its read for as long as the test needs, where
// no cancel reaches it, as on a slow file system.
#ifndef PLAITWORK_TESTS_GUI_READ_GATE_H
#define PLAITWORK_TESTS_GUI_READ_GATE_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include <sys/types.h>

#include "dialog/off_gui_thread.h"
#include "replace/system_calls.h"

namespace plaitwork_test {

// The engine's read call, held while the gate is shut.  Installed before a
// worker starts and taken away after it ends, so that no read runs while
// the pointer changes: nothing else waits for the threads of
// dialog/off_gui_thread.h (the preview's), so the gate, as it goes, opens
// and waits for them to end.
class ReadGate {
public:
    ReadGate() : m_saved(SystemCalls().read)
    {
        s_gate = this;
        SystemCalls().read = HeldRead;
    }
    ~ReadGate()
    {
        Open();
        for (int waited = 0; waited < 10000 && OffGuiThread::ThreadsStillRunning() > 0;
             waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SystemCalls().read = m_saved;
        s_gate = nullptr;
    }
    ReadGate(const ReadGate&) = delete;
    ReadGate& operator=(const ReadGate&) = delete;

    void Shut() { Set(false); }
    void Open() { Set(true); }

    // The reads asked for so far, held ones included.
    static int Reads() { return s_reads; }

private:
    void Set(bool open)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = open;
        }
        m_changed.notify_all();
    }

    static ssize_t HeldRead(int fd, void* buffer, std::size_t count)
    {
        ++s_reads;
        {
            std::unique_lock<std::mutex> lock(s_gate->m_mutex);
            s_gate->m_changed.wait(lock, [] { return s_gate->m_open; });
        }
        return s_gate->m_saved(fd, buffer, count);
    }

    static inline ReadGate* s_gate = nullptr;
    static inline std::atomic<int> s_reads{0};
    decltype(EngineSystemCalls::read) m_saved;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
};

// Opens the gate when it goes, before the worker declared ahead of it
// lets go of its thread, whatever ended the test.
struct OpenOnExit {
    ReadGate& gate;
    ~OpenOnExit() { gate.Open(); }
};

}  // namespace plaitwork_test

#endif
