// The longest time the dialog's GUI thread leaves a 10 ms timer waiting
// while it previews and merges: the figure a window manager's ping sees.
// Drives the real dialog (dialog/) without showing message boxes.
//
//   plaitwork-gui-gap-bench DIR CASE...
//
// DIR holds the inputs bench/gui_gap.sh made; each CASE is one of
//   preview-small   Preview: left.txt of DIR/small.txt, Strip Newlines, right
//                   header "<" and footer ">" without Newline After
//   preview-large   the same on DIR/large.txt
//   preview-long    Preview of DIR/long.txt (200 lines of 256 KiB) between
//                   "<" and ">"
//   merge-replace   Go!: DIR/big.txt into DIR/out.txt, which already exists
//   fifo-stall      Go!: DIR/fifo, whose writer (the script) stalls 5 s
//   preview-stall   Preview of DIR/stalled/lines.txt, on a FUSE file system
//                   whose server the script has stopped, closed half a
//                   second later while its read waits; the script lets
//                   the server go on after 3 s
// and prints "CASE  longest gap N ms  (ticks T, seconds S)".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "dialog/off_gui_thread.h"
#include "dialog/plaitwork_dialog.h"
#include "dialog/preview_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers every modal box at once, unseen, so nothing waits for a person.
class AnswerEverything : public wxModalDialogHook {
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

// Notes the longest time between two of its ticks.
class GapTimer : public wxTimer {
public:
    GapTimer() { Start(10); }
    void Notify() override
    {
        const Clock::time_point now = Clock::now();
        if (m_ticks++ > 0)
            m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    // Stops, counting the wait since the last tick too: a GUI thread held
    // up until just before the end would otherwise go unseen.
    void Finish()
    {
        if (!IsRunning())
            return;
        Stop();
        if (m_ticks > 0)
            m_longest = std::max(m_longest, Clock::now() - m_last);
    }
    double LongestMs() const
    {
        return std::chrono::duration<double, std::milli>(m_longest).count();
    }
    long Ticks() const { return m_ticks; }

private:
    Clock::time_point m_last;
    Clock::duration m_longest{};
    long m_ticks = 0;
};

template <typename T>
T* Control(wxWindow* dialog, int id)
{
    return dynamic_cast<T*>(dialog->FindWindow(id));
}

void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void UseLeftFile(Plaitwork* dialog, const std::string& path)
{
    Control<wxRadioButton>(dialog, Plaitwork::ID_LEFT_FILE_RADIO)->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, Plaitwork::ID_LEFT_FILE_RADIO);
    event.SetEventObject(dialog->FindWindow(Plaitwork::ID_LEFT_FILE_RADIO));
    dialog->GetEventHandler()->ProcessEvent(event);
    Control<wxTextCtrl>(dialog, Plaitwork::ID_LEFT_FILENAME_TEXT)->ChangeValue(path);
}

// Runs the event loop for about `ms`, or until done() holds.
template <typename Done>
void RunLoop(long ms, Done done)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end && !done()) {
        wxYield();
        wxMilliSleep(1);
    }
}

PreviewWindow* FindPreview(Plaitwork* dialog)
{
    for (wxWindow* child : dialog->GetChildren()) {
        if (auto* preview = dynamic_cast<PreviewWindow*>(child))
            return preview;
    }
    return nullptr;
}

void RunCase(const std::string& dir, const std::string& name)
{
    auto* dialog =
        new Plaitwork(nullptr, Plaitwork::ID_MAIN_DIALOG, "Plaitwork", wxDefaultPosition,
                      wxSize(400, 300), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX);
    dialog->Show();
    RunLoop(300, [] { return false; });

    const Clock::time_point start = Clock::now();
    GapTimer timer;
    if (name == "preview-stall") {
        UseLeftFile(dialog, dir + "/stalled/lines.txt");
        Click(dialog, Plaitwork::ID_PREVIEW_BUTTON);
        RunLoop(500, [] { return false; });
        // As Escape closes it; its read still waits.
        if (PreviewWindow* preview = FindPreview(dialog))
            preview->Close();
        RunLoop(1500, [] { return false; });
        timer.Finish();
        // The read goes on once the script lets the server go on; its
        // result is dropped.
        RunLoop(60000, [] { return OffGuiThread::ThreadsStillRunning() == 0; });
    } else if (name.rfind("preview-", 0) == 0) {
        const std::string file = name == "preview-small"   ? "small.txt"
                                 : name == "preview-large" ? "large.txt"
                                                           : "long.txt";
        UseLeftFile(dialog, dir + "/" + file);
        if (name != "preview-long")
            Control<wxCheckBox>(dialog, Plaitwork::ID_LEFT_STRIP_NEWLINES_CHECK)->SetValue(true);
        Control<wxTextCtrl>(dialog, Plaitwork::ID_RIGHT_HEADER_TEXT)->ChangeValue("<");
        Control<wxTextCtrl>(dialog, Plaitwork::ID_RIGHT_FOOTER_TEXT)->ChangeValue(">");
        Click(dialog, Plaitwork::ID_PREVIEW_BUTTON);
        PreviewWindow* preview = FindPreview(dialog);
        RunLoop(60000, [&] { return preview && preview->IsUpToDate(); });
        // A later change while the preview is open, as a user makes one.
        Control<wxTextCtrl>(dialog, Plaitwork::ID_RIGHT_HEADER_TEXT)->SetValue("[");
        RunLoop(400, [] { return false; });
        RunLoop(60000, [&] { return preview && preview->IsUpToDate(); });
        // Scrolling and repainting the shown lines.
        RunLoop(300, [] { return false; });
    } else {
        UseLeftFile(dialog, dir + "/" + (name == "fifo-stall" ? "fifo" : "big.txt"));
        Control<wxTextCtrl>(dialog, Plaitwork::ID_OUTPUT_FILE_TEXT)->ChangeValue(dir + "/out.txt");
        Click(dialog, Plaitwork::ID_GO_BUTTON);
        // Go! returns at once; the merge ends by an event.
        RunLoop(120000, [&] { return !dialog->IsWorking(); });
        RunLoop(300, [] { return false; });
    }
    timer.Finish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-14s longest gap %7.1f ms  (ticks %ld, seconds %.1f)\n", name.c_str(),
                timer.LongestMs(), timer.Ticks(), seconds);
    std::fflush(stdout);
    dialog->Destroy();
    RunLoop(200, [] { return false; });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DIR CASE...\n", argv[0]);
        return 2;
    }
    int wxArgc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "cannot start wxWidgets (is there a display?)\n");
        return 2;
    }
    wxTheApp->SetAppName("plaitwork");
    AnswerEverything answers;
    answers.Register();
    for (int i = 2; i < argc; ++i)
        RunCase(argv[1], argv[i]);
    answers.Unregister();
    wxEntryCleanup();
    return 0;
}
