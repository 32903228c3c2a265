// The "Preview" window: the first lines of what "Go!" would write with the
// form as it is, each line numbered and coloured by where its text comes
// from, with a mark at each line end.  It belongs to the dialog that opens
// it (a child top-level window that floats above it: it closes with the
// dialog and never keeps the program running by itself), reads the form
// through the function it is given, and never writes any file.  The
// inputs are read on a thread of its own (dialog/preview_worker.h) and the
// lines drawn by dialog/preview_view.h, so the window never waits.
#ifndef PLAITWORK_PREVIEW_WINDOW_H
#define PLAITWORK_PREVIEW_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/frame.h>
#include <wx/timer.h>

#include "dialog/preview_worker.h"
#include "merge/merge_checks.h"
#include "merge/merge_engine.h"

class wxButton;
class wxStaticText;
class PreviewView;
struct PreviewResult;

class PreviewWindow : public wxFrame {
    wxDECLARE_EVENT_TABLE();

public:
    // Fills request from the form and returns the first check that fails
    // (Passed when none does).  Shows nothing itself.
    using RequestReader = std::function<RequestCheck(MergeRequest& request)>;

    enum { ID_PREVIEW_TEXT = 10100, ID_PREVIEW_STATUS, ID_PREVIEW_COPY_BUTTON };

    // Line ends shown at most.
    static constexpr std::size_t kLineLimit = 200;

    // Creates the window beside owner (see PlaceBeside) and starts the
    // preview of the form at once.
    PreviewWindow(wxWindow* owner, RequestReader readRequest);
    ~PreviewWindow() override;

    // The form has changed: shows the new preview after a short pause, so
    // that typing a name does not merge once per key.
    void ScheduleUpdate();

    // Starts the preview of the form as it is now; a preview still being
    // computed is superseded and never shown.
    void UpdatePreview();

    // True when what the window shows is the preview of the form as it was
    // last read, with no change waiting and nothing being computed.
    bool IsUpToDate() const;

    // What the view shows, as text (see PreviewView::Text).
    wxString ShownText() const;

    // How many computed previews have been shown (superseded ones never are).
    std::uint64_t PreviewsShown() const;

    // Exactly the bytes shown, as "Copy" puts them on the clipboard; empty
    // while a message stands in place of the lines.
    const std::string& PreviewedBytes() const { return m_bytes; }

private:
    void OnTimer(wxTimerEvent& event);
    void OnCopyClick(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);

    // The newest preview, computed; superseded ones never come here.
    void ShowOutcome(const PreviewWorker::Outcome& outcome);
    void ShowLines(const PreviewResult& result);
    void ShowMessage(const wxString& message);
    void SetStatus(const wxString& status);
    // Beside owner where the screen has room (moving owner aside when only
    // that makes room), else where it overlaps owner least.
    void PlaceBeside(wxWindow* owner);

    RequestReader m_readRequest;
    wxTimer m_timer;
    PreviewView* m_view = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_copyButton = nullptr;
    std::string m_bytes;
    // The request of the preview being computed, for naming its files.
    MergeRequest m_pendingRequest;
    std::unique_ptr<PreviewWorker> m_worker;
};

#endif
