// Helpers of the tests of a merge that Go! runs for a while: a FIFO input
// that a thread of the test fills slowly (so the merge lasts as long as
// the test needs), the progress window, a timer that runs a step of the
// test while the merge runs, and a form set up to merge one file.
#ifndef PLAITWORK_TESTS_GUI_MERGE_PROGRESS_SUPPORT_H
#define PLAITWORK_TESTS_GUI_MERGE_PROGRESS_SUPPORT_H

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "dialog/merge_progress.h"
#include "tests/gui/gui_test_support.h"

namespace plaitwork_test {

// The names in a folder, hidden ones too.
inline std::set<std::string> FileNames(const wxString& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(folder.fn_str())))
        names.insert(entry.path().filename().string());
    return names;
}

inline MergeProgressWindow* FindProgressWindow()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* progress = dynamic_cast<MergeProgressWindow*>(window);
        if (progress && !progress->IsBeingDeleted())
            return progress;
    }
    return nullptr;
}

// Writes lines into a FIFO, a few at a time, until told to stop or until
// the reader goes away; after 15 seconds in any case, so that a merge that
// the test fails to end still ends.  With linesBeforeSilence, it falls
// silent after that many lines and holds the FIFO open, as a stalled
// producer does.
class SlowFifoWriter {
public:
    // With kNeverOpens, no program ever opens the FIFO for writing, so the
    // merge's open() of it waits.
    static constexpr int kNeverOpens = -2;

    explicit SlowFifoWriter(const wxString& path, int linesBeforeSilence = -1)
        : m_linesBeforeSilence(linesBeforeSilence)
    {
        std::signal(SIGPIPE, SIG_IGN);
        const std::string name(path.fn_str());
        m_made = ::mkfifo(name.c_str(), 0600) == 0;
        if (m_made && linesBeforeSilence != kNeverOpens)
            m_thread = std::thread([this, name] { Write(name); });
    }

    ~SlowFifoWriter() { Stop(); }

    bool Made() const { return m_made; }
    std::int64_t Written() const { return m_written; }
    // True while the reader still took what was written.
    bool ReaderAlive() const { return !m_readerGone; }
    // True once the writing has ended because its time was up.
    bool RanOut() const { return m_ranOut; }

    // Ends the input: the merge then reads to its end.  Does not wait, so
    // that the reader, which may be the caller, can take what is left.
    void Finish() { m_stop = true; }

    // Ends the input and waits for the writing thread.
    void Stop()
    {
        Finish();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Write(const std::string& name)
    {
        const int fd = ::open(name.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        const std::string chunk = std::string(4000, 'x') + "\n";
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        int lines = 0;
        while (!m_stop && std::chrono::steady_clock::now() < giveUp) {
            if (lines++ == m_linesBeforeSilence) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
                m_readerGone = true;
                break;
            }
            m_written += static_cast<std::int64_t>(chunk.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        m_ranOut = !m_stop && !m_readerGone;
        ::close(fd);
    }

    const int m_linesBeforeSilence;
    bool m_made = false;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_readerGone{false};
    std::atomic<bool> m_ranOut{false};
    std::atomic<std::int64_t> m_written{0};
};

// Runs a step of the test every 20 ms, while the merge runs too.
class Ticker : public wxTimer {
public:
    explicit Ticker(std::function<void()> step) : m_step(std::move(step)) { Start(20); }
    void Notify() override { m_step(); }

private:
    std::function<void()> m_step;
};

// Puts the left side into "Get Lines From File" mode reading input, and
// the output name into the form.
inline ::testing::AssertionResult SetUpFileMerge(Plaitwork* dialog, const wxString& input,
                                                 const wxString& output)
{
    if (!SelectRadio(dialog, Plaitwork::ID_LEFT_FILE_RADIO))
        return ::testing::AssertionFailure() << "no left file radio button";
    auto* name = FindControl<wxTextCtrl>(dialog, Plaitwork::ID_LEFT_FILENAME_TEXT);
    auto* out = FindControl<wxTextCtrl>(dialog, Plaitwork::ID_OUTPUT_FILE_TEXT);
    if (!name || !out)
        return ::testing::AssertionFailure() << "no file name fields";
    name->ChangeValue(input);
    out->ChangeValue(output);
    return ::testing::AssertionSuccess();
}

}  // namespace plaitwork_test

#endif
