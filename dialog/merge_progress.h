// What the dialog shows while "Go!" merges: a busy cursor at once, and a
// progress window with a Cancel button once the merge has run for half a
// second.  A timer on the GUI thread reads the worker's figures; nothing
// here waits, so the dialog keeps repainting, answering and closing.  A
// merge that ends sooner shows no window at all.
#ifndef PLAITWORK_DIALOG_MERGE_PROGRESS_H
#define PLAITWORK_DIALOG_MERGE_PROGRESS_H

#include <functional>
#include <optional>

#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "merge/merge_observer.h"

class wxButton;
class wxGauge;
class wxStaticText;

// "1.4 GiB of 2.0 GiB read.", or "1.4 GiB read." when the inputs' size is
// not known.
wxString ProgressFigures(const MergeProgress& progress);

// The window itself: a message, a bar, the time taken and Cancel.  It is
// not modal: the dialog under it can still be closed, which cancels the
// merge too.  Cancel, Escape and closing it all call the cancel given.
class MergeProgressWindow : public wxDialog {
public:
    MergeProgressWindow(wxWindow* parent, std::function<void()> cancel);

    // The figures, if any yet, the time since the merge began and, once
    // the figures tell it, the time still needed.
    void ShowFigures(const std::optional<MergeProgress>& progress, long elapsedMs);
    // Says that the merge is stopping; Cancel can be pressed only once.
    void ShowCancelling();

private:
    void Cancel();
    // Puts text in label, widening the window if it needs more room.
    void ShowText(wxStaticText* label, const wxString& text);

    std::function<void()> m_cancel;
    wxStaticText* m_message = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_time = nullptr;
    wxStaticText* m_remaining = nullptr;
    wxButton* m_cancelButton = nullptr;
    bool m_cancelling = false;
};

class MergeProgressView {
public:
    // How long a merge runs before the progress window appears.
    static constexpr long kShowAfterMs = 500;
    // How often the window takes the latest figures.
    static constexpr int kTickMs = 100;

    // figures gives the latest progress; cancel is called when the user
    // cancels in the window.
    MergeProgressView(wxWindow* parent, std::function<std::optional<MergeProgress>()> figures,
                      std::function<void()> cancel);
    // Closes the window, if it is up, and ends the busy cursor.
    ~MergeProgressView();
    MergeProgressView(const MergeProgressView&) = delete;
    MergeProgressView& operator=(const MergeProgressView&) = delete;

    // The merge is stopping (cancelled from the window or elsewhere).
    void ShowCancelling();

private:
    class Ticker : public wxTimer {
    public:
        explicit Ticker(MergeProgressView& view) : m_view(view) {}
        void Notify() override { m_view.Tick(); }

    private:
        MergeProgressView& m_view;
    };

    void Tick();

    wxWindow* m_parent;
    std::function<std::optional<MergeProgress>()> m_figures;
    std::function<void()> m_cancel;
    std::optional<wxBusyCursor> m_busy;
    wxStopWatch m_watch;
    Ticker m_ticker;
    wxWeakRef<MergeProgressWindow> m_window;
    bool m_cancelling = false;
};

#endif
