// "Go!" on a long merge: the progress window, repainting while the merge
// runs, Cancel, closing the dialog during a merge, and no window for a
// short merge.  The long merge reads a FIFO that a thread of the test
// fills slowly (merge_progress_support.h), so it lasts as long as the test
// needs.
#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "dialog/merge_progress.h"
#include "dialog/off_gui_thread.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/merge_progress_support.h"
#include "tests/named_case.h"

using namespace plaitwork_test;
using P = Plaitwork;

namespace {

const char kCancelled[] = "The merge was cancelled.  The output file is unchanged.";

// True when no control of the dialog takes input: each window in it but
// the windows of its own (preview, progress) is disabled.  The dialog
// itself stays enabled, so that closing it reaches it.
bool FormIsDisabled(wxWindow* dialog)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (!child->IsTopLevel() && child->IsEnabled())
            return false;
    }
    return true;
}

// Notes every event that a progress window sends or receives, from its
// creation on: a window that was never made leaves none.
class ProgressWindowWatcher : public wxEventFilter {
public:
    ProgressWindowWatcher() { wxEvtHandler::AddFilter(this); }
    ~ProgressWindowWatcher() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        if (dynamic_cast<MergeProgressWindow*>(event.GetEventObject()))
            ++m_events;
        return Event_Skip;
    }

    int Events() const { return m_events; }

private:
    int m_events = 0;
};

class MergeProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog = CreateMainDialog();
        m_dialog->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            wxPaintDC dc(m_dialog);
            ++m_paints;
            event.Skip();
        });
    }

    void TearDown() override
    {
        if (m_dialog) {
            EXPECT_TRUE(DestroyAndWait(m_dialog));
        }
    }

    void SetUpMerge(const wxString& input, const wxString& output)
    {
        ASSERT_TRUE(SetUpFileMerge(m_dialog, input, output));
    }

    void SetText(int id, const wxString& text)
    {
        wxTextCtrl* control = FindControl<wxTextCtrl>(m_dialog, id);
        ASSERT_NE(control, nullptr) << id;
        control->ChangeValue(text);
    }

    // Sets up a merge of the FIFO "fifo", which the returned writer fills,
    // into "out.txt".
    SlowFifoWriter& MergeFromFifo(int linesBeforeSilence = -1)
    {
        m_writer.reset(new SlowFifoWriter(m_files.File("fifo"), linesBeforeSilence));
        EXPECT_TRUE(m_writer->Made());
        SetUpMerge(m_files.File("fifo"), m_files.File("out.txt"));
        return *m_writer;
    }

    wxWeakRef<Plaitwork> m_dialog;
    int m_paints = 0;
    TempDir m_files;
    std::unique_ptr<SlowFifoWriter> m_writer;
};

// What one tick of a long merge found.
struct Seen {
    int ticksWithWindow = 0;
    bool dialogWasDisabled = false;
    int paintsWhileWindowUp = 0;
};

TEST_F(MergeProgressTest, LongMergeShowsProgressRepaintsAndCancels)
{
    const wxString output = m_files.WriteFile("out.txt", "keep me\n");
    SlowFifoWriter& writer = MergeFromFifo();

    ProgressWindowWatcher watcher;
    ModalDialogRecorder dialogs;
    Seen seen;
    int paintsAtWindow = 0;
    bool writerAliveAtCancel = false;
    Ticker ticker([&] {
        MergeProgressWindow* progress = FindProgressWindow();
        if (!progress || !m_dialog)
            return;
        if (++seen.ticksWithWindow == 1)
            paintsAtWindow = m_paints;
        // Up to the Cancel: once the merge has ended, the form is enabled
        // again while the progress window may not be gone yet.
        if (seen.ticksWithWindow <= 10)
            seen.dialogWasDisabled =
                (seen.ticksWithWindow == 1 || seen.dialogWasDisabled) && FormIsDisabled(m_dialog);
        // Ask for a repaint, as a window moved away from the dialog does.
        m_dialog->Refresh();
        seen.paintsWhileWindowUp = m_paints - paintsAtWindow;
        if (seen.ticksWithWindow == 10) {
            writerAliveAtCancel = writer.ReaderAlive();
            EXPECT_TRUE(ClickButton(progress, wxID_CANCEL));
        }
    });
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(m_dialog));
    ticker.Stop();
    writer.Stop();

    EXPECT_GE(seen.ticksWithWindow, 10);
    EXPECT_GT(watcher.Events(), 0);
    EXPECT_TRUE(seen.dialogWasDisabled) << "input to the dialog must be ignored during the merge";
    EXPECT_GT(seen.paintsWhileWindowUp, 0) << "the dialog did not repaint during the merge";
    EXPECT_TRUE(writerAliveAtCancel) << "the merge had ended before Cancel";
    EXPECT_EQ(FindProgressWindow(), nullptr);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(), kCancelled);
    EXPECT_EQ(dialogs.Shown()[0].caption, output);
    EXPECT_EQ(ReadFile(output), "keep me\n");
    EXPECT_EQ(FileNames(m_files.Path()), (std::set<std::string>{"fifo", "out.txt"}))
        << "the merge left a file behind";
}

TEST_F(MergeProgressTest, LongMergeThatEndsReportsItsLines)
{
    const wxString output = m_files.File("out.txt");
    SlowFifoWriter& writer = MergeFromFifo();

    ModalDialogRecorder dialogs;
    int ticksWithWindow = 0;
    Ticker ticker([&] {
        if (FindProgressWindow() && ++ticksWithWindow == 5)
            writer.Finish();
    });
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(m_dialog));
    ticker.Stop();
    writer.Stop();

    EXPECT_GE(ticksWithWindow, 5);
    const std::int64_t lines = writer.Written() / 4001;
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // Each line, and nothing after the last.
    EXPECT_EQ(dialogs.Shown()[0].message,
              wxString::Format("Files merged successsfully.  %lld total lines written.",
                               static_cast<long long>(lines)));
    EXPECT_EQ(static_cast<std::int64_t>(ReadFile(output).size()), writer.Written());
}

TEST_F(MergeProgressTest, ClosingTheDialogCancelsTheMergeThenCloses)
{
    SlowFifoWriter& writer = MergeFromFifo();

    ModalDialogRecorder dialogs;
    bool closeAsked = false;
    Ticker ticker([&] {
        if (FindProgressWindow() && !closeAsked && m_dialog) {
            closeAsked = true;
            m_dialog->Close();
        }
    });
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(m_dialog));
    ticker.Stop();
    const bool inputRanOut = writer.RanOut();
    writer.Stop();
    PumpEvents();

    EXPECT_TRUE(closeAsked);
    EXPECT_FALSE(inputRanOut) << "the merge went on after the close";
    EXPECT_TRUE(dialogs.Shown().empty()) << "no report when the dialog is closed";
    EXPECT_FALSE(m_dialog) << "the dialog was not closed after the merge";
    EXPECT_FALSE(wxFileExists(m_files.File("out.txt"))) << "a cancelled merge created the output";
}

// A producer that stops sending leaves the merge waiting in its read, and
// one that never opens the FIFO leaves it waiting in open(); each way of
// stopping must still end it at once, long before the input ends, with
// the window answering throughout and the old output kept.
enum class StopBy { CancelButton, EscapeKey, ClosingTheProgressWindow, ClosingTheDialog };

struct SilentInputCase {
    const char* name;
    int linesBeforeSilence;  // SlowFifoWriter::kNeverOpens: no writer ever comes
    StopBy stop;
};

class SilentInputTest : public MergeProgressTest,
                        public ::testing::WithParamInterface<SilentInputCase> {};

TEST_P(SilentInputTest, StopsAMergeWaitingOnASilentFifo)
{
    const wxString output = m_files.WriteFile("out.txt", "keep me\n");
    SlowFifoWriter& writer = MergeFromFifo(GetParam().linesBeforeSilence);

    ModalDialogRecorder dialogs;
    int ticksWithWindow = 0;
    GapWatch gaps;
    Ticker ticker([&] {
        MergeProgressWindow* progress = FindProgressWindow();
        // Five ticks with the window up: the merge has waited on the
        // silent input for half a second at least.
        if (!progress || !m_dialog || ++ticksWithWindow != 5)
            return;
        switch (GetParam().stop) {
        case StopBy::CancelButton:
            EXPECT_TRUE(ClickButton(progress, wxID_CANCEL));
            break;
        case StopBy::EscapeKey: {
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(progress);
            progress->GetEventHandler()->ProcessEvent(escape);
            break;
        }
        case StopBy::ClosingTheProgressWindow:
            progress->Close();
            break;
        case StopBy::ClosingTheDialog:
            m_dialog->Close();
            break;
        }
    });
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(m_dialog));
    ticker.Stop();
    const bool inputRanOut = writer.RanOut();
    writer.Stop();
    PumpEvents();

    gaps.Stop();
    EXPECT_GE(ticksWithWindow, 5);
    // A liveness bound, generous for a busy machine: a GUI thread that
    // waits for the worker leaves the timer waiting for seconds.
    EXPECT_LT(gaps.LongestMs(), 1000) << "the window stopped answering";
    EXPECT_FALSE(inputRanOut) << "the merge waited for the input to end";
    EXPECT_EQ(ReadFile(output), "keep me\n");
    EXPECT_EQ(FileNames(m_files.Path()), (std::set<std::string>{"fifo", "out.txt"}))
        << "the merge left a file behind";
    if (GetParam().stop == StopBy::ClosingTheDialog) {
        EXPECT_TRUE(dialogs.Shown().empty()) << "no report when the dialog is closed";
        EXPECT_FALSE(m_dialog) << "the dialog was not closed after the merge";
    } else {
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(), kCancelled);
        EXPECT_TRUE(m_dialog);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, SilentInputTest,
    ::testing::Values(
        SilentInputCase{"CancelBeforeTheFirstLine", 0, StopBy::CancelButton},
        SilentInputCase{"CancelAfterSomeLines", 50, StopBy::CancelButton},
        SilentInputCase{"Escape", 50, StopBy::EscapeKey},
        SilentInputCase{"ProgressWindowClosed", 50, StopBy::ClosingTheProgressWindow},
        SilentInputCase{"DialogClosed", 50, StopBy::ClosingTheDialog},
        // The merge waits in open(): no program writes to the FIFO.
        SilentInputCase{"NoWriterCancel", SlowFifoWriter::kNeverOpens, StopBy::CancelButton},
        SilentInputCase{"NoWriterEscape", SlowFifoWriter::kNeverOpens, StopBy::EscapeKey},
        SilentInputCase{"NoWriterProgressWindowClosed", SlowFifoWriter::kNeverOpens,
                        StopBy::ClosingTheProgressWindow},
        SilentInputCase{"NoWriterDialogClosed", SlowFifoWriter::kNeverOpens,
                        StopBy::ClosingTheDialog}),
    plaitwork_test::CaseName<SilentInputCase>);

// Waits in a blocking open() of a FIFO for reading, as a program that
// reads it does.  Let go at the end: its FIFO is opened for writing.
class WaitingFifoReader {
public:
    explicit WaitingFifoReader(const std::string& name)
        : m_name(name), m_thread([this] {
              const int fd = ::open(m_name.c_str(), O_RDONLY | O_CLOEXEC);
              m_opened = true;
              if (fd >= 0)
                  ::close(fd);
          })
    {}

    ~WaitingFifoReader()
    {
        while (!m_opened) {
            const int fd = ::open(m_name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_thread.join();
    }

    // Whether its open() has returned: some program opened the FIFO for writing.
    bool Opened() const { return m_opened; }

private:
    const std::string m_name;
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

// A merge waits in open() of a FIFO nobody writes; meanwhile another FIFO,
// which another program waits to read, is renamed over the input's name.
// Cancel must let go of the FIFO the merge is opening, and leave the other
// program waiting: opened, the other FIFO would give that program an empty
// input, and the merge would wait on.
TEST_F(MergeProgressTest, CancelLetsGoOfTheInputNotAFifoRenamedOverIt)
{
    const wxString output = m_files.WriteFile("out.txt", "keep me\n");
    MergeFromFifo(SlowFifoWriter::kNeverOpens);
    const std::string input(m_files.File("fifo").fn_str());
    const std::string other(m_files.File("other").fn_str());
    const std::string othersName(m_files.File("read-by-another").fn_str());
    ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    // The other program's own name of its FIFO, which the rename leaves.
    ASSERT_EQ(::link(other.c_str(), othersName.c_str()), 0);
    WaitingFifoReader reader(othersName);

    ModalDialogRecorder dialogs;
    int ticksWithWindow = 0;
    bool renamed = false;
    Ticker ticker([&] {
        MergeProgressWindow* progress = FindProgressWindow();
        // The merge has waited in open() for half a second at least.
        if (!progress || ++ticksWithWindow != 5)
            return;
        renamed = ::rename(other.c_str(), input.c_str()) == 0;
        EXPECT_TRUE(ClickButton(progress, wxID_CANCEL));
    });
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(m_dialog, 15)) << "the merge still waited after Cancel";
    ticker.Stop();
    PumpEvents();

    EXPECT_TRUE(renamed);
    EXPECT_FALSE(reader.Opened()) << "the cancel opened the other program's FIFO";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(), kCancelled);
    EXPECT_EQ(ReadFile(output), "keep me\n");
    EXPECT_EQ(FileNames(m_files.Path()),
              (std::set<std::string>{"fifo", "read-by-another", "out.txt"}))
        << "the merge left a file behind";
}

// Both inputs are FIFOs nobody writes: the merge waits in open() of the
// left one, and once that is let go, in open() of the right one.  Cancel
// must let go of each in turn and end the merge.
TEST_F(MergeProgressTest, CancelEndsAMergeOfTwoFifosNobodyWrites)
{
    const wxString output = m_files.WriteFile("out.txt", "keep me\n");
    MergeFromFifo(SlowFifoWriter::kNeverOpens);
    SlowFifoWriter right(m_files.File("right-fifo"), SlowFifoWriter::kNeverOpens);
    ASSERT_TRUE(right.Made());
    ASSERT_TRUE(SelectRadio(m_dialog, P::ID_RIGHT_FILE_RADIO));
    SetText(P::ID_RIGHT_FILENAME_TEXT, m_files.File("right-fifo"));

    ModalDialogRecorder dialogs;
    int ticksWithWindow = 0;
    Ticker ticker([&] {
        MergeProgressWindow* progress = FindProgressWindow();
        if (progress && ++ticksWithWindow == 5) {
            EXPECT_TRUE(ClickButton(progress, wxID_CANCEL));
        }
    });
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    // A liveness bound, generous for a busy machine.
    EXPECT_TRUE(WaitForWork(m_dialog, 15)) << "the merge was still cancelling";
    ticker.Stop();
    PumpEvents();

    EXPECT_GE(ticksWithWindow, 5);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(), kCancelled);
    EXPECT_EQ(ReadFile(output), "keep me\n");
    EXPECT_EQ(FileNames(m_files.Path()), (std::set<std::string>{"fifo", "right-fifo", "out.txt"}))
        << "the merge left a file behind";
}

// The merge's thread is one of the threads the program counts at its end
// (app/main.cpp ends with _Exit while any runs, so that one blocked in the
// file system neither keeps the program running nor wakes among destroyed
// objects): counted while the merge waits on a FIFO, and no longer once
// the cancelled merge has ended.
TEST_F(MergeProgressTest, TheMergesThreadCountsAmongTheThreadsStillRunning)
{
    const int before = OffGuiThread::ThreadsStillRunning();
    const wxString output = m_files.WriteFile("out.txt", "keep me\n");
    MergeFromFifo(SlowFifoWriter::kNeverOpens);

    ModalDialogRecorder dialogs;
    int whileMerging = -1;
    Ticker ticker([&] {
        MergeProgressWindow* progress = FindProgressWindow();
        if (progress && whileMerging < 0) {
            whileMerging = OffGuiThread::ThreadsStillRunning();
            EXPECT_TRUE(ClickButton(progress, wxID_CANCEL));
        }
    });
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(m_dialog, 15)) << "the merge was still cancelling";
    ticker.Stop();

    EXPECT_GT(whileMerging, before) << "the merge's thread was not counted";
    EXPECT_TRUE(WaitUntil([&] { return OffGuiThread::ThreadsStillRunning() <= before; }))
        << "a thread of the ended merge was still counted";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(), kCancelled);
    EXPECT_EQ(ReadFile(output), "keep me\n");
}

// Sizes count in 1024s, so they are named in binary units.
TEST(ProgressFiguresTest, NameBinaryUnits)
{
    MergeProgress progress;
    progress.bytesRead = 1536LL * 1024 * 1024;  // 1.5 GiB, 1.6 GB
    progress.totalBytes = 2048LL * 1024 * 1024;
    EXPECT_EQ(ProgressFigures(progress), "1.5 GiB of 2.0 GiB read.");
    progress.totalBytes = -1;
    progress.bytesRead = 3 * 1024 * 1024;
    EXPECT_EQ(ProgressFigures(progress), "3.0 MiB read.");
}

TEST_F(MergeProgressTest, ShortMergeShowsNoProgressWindow)
{
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "line " + std::to_string(i) + "\n";
    const wxString output = m_files.File("out.txt");
    SetUpMerge(m_files.WriteFile("in.txt", lines), output);

    ProgressWindowWatcher watcher;
    ModalDialogRecorder dialogs;
    EXPECT_TRUE(ClickButton(m_dialog, P::ID_GO_BUTTON));
    EXPECT_TRUE(WaitForWork(m_dialog));

    EXPECT_EQ(watcher.Events(), 0);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].message.utf8_string(),
              "Files merged successsfully.  1000 total lines written.");
    EXPECT_EQ(ReadFile(output), lines);
}

}  // namespace
