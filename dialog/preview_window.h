// The "Preview" window: the first lines of what "Go!" would write with the
// form as it is, each line numbered and coloured by where its text comes
// from, with a mark at each line end.  It belongs to the dialog that opens
// it (a child top-level window: it closes with the dialog and never keeps
// the program running by itself), reads the form through the function it
// is given, and never writes any file.
#ifndef PLAITWORK_PREVIEW_WINDOW_H
#define PLAITWORK_PREVIEW_WINDOW_H

#include <cstddef>
#include <functional>
#include <string>

#include <wx/frame.h>
#include <wx/timer.h>

#include "merge/merge_checks.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;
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

    // Creates the window beside owner (see PlaceBeside) and shows the
    // preview of the form at once.
    PreviewWindow(wxWindow* owner, RequestReader readRequest);

    // The form has changed: shows the new preview after a short pause, so
    // that typing a name does not merge once per key.
    void ScheduleUpdate();

    // Shows the preview of the form as it is now.
    void UpdatePreview();

    // Exactly the bytes shown, as "Copy" puts them on the clipboard; empty
    // while a message stands in place of the lines.
    const std::string& PreviewedBytes() const { return m_bytes; }

private:
    void OnTimer(wxTimerEvent& event);
    void OnCopyClick(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    void ShowLines(const PreviewResult& result);
    void ShowMessage(const wxString& message);
    // Beside owner where the screen has room, moving owner aside when only
    // that makes room.
    void PlaceBeside(wxWindow* owner);

    RequestReader m_readRequest;
    wxTimer m_timer;
    wxTextCtrl* m_text = nullptr;
    wxStaticText* m_status = nullptr;
    wxButton* m_copyButton = nullptr;
    std::string m_bytes;
};

#endif
