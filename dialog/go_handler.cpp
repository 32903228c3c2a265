// "Go!": gathers the form into a MergeRequest, runs the checks, merges and
// reports.  The parsing, the checks and the merge itself live in the merge
// library (merge/); this file only reads the controls and shows the messages.
#include <chrono>
#include <string>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "dialog/merge_progress.h"
#include "dialog/merge_worker.h"
#include "dialog/plaitwork_dialog.h"
#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_messages.h"

namespace {

// A caption that shows a file name as the user typed it (DescribeOutcome
// quotes one that holds control characters).
wxString FileNameCaption(const std::string& name)
{
    return wxString(name.c_str(), *wxConvFileName);
}

// Points the dialog at the running merge for as long as it runs, so that
// closing the dialog can cancel it; no pointer outlives the merge.
class RunningMergeScope {
public:
    RunningMergeScope(MergeWorker*& slot, MergeWorker& worker) : m_slot(slot) { m_slot = &worker; }
    ~RunningMergeScope() { m_slot = nullptr; }
    RunningMergeScope(const RunningMergeScope&) = delete;
    RunningMergeScope& operator=(const RunningMergeScope&) = delete;

private:
    MergeWorker*& m_slot;
};

}  // namespace

bool Plaitwork::BuildMergeRequest(MergeRequest& request)
{
    const RequestCheck check = ReadMergeRequest(request, CheckOptions());
    if (check != RequestCheck::Passed) {
        wxMessageBox(wxString::FromUTF8(CheckMessage(check)), _("Plaitwork"), wxOK | wxCENTRE);
        return false;
    }
    return true;
}

void Plaitwork::OnGoClick(wxCommandEvent& event)
{
    MergeRequest request;
    if (!BuildMergeRequest(request))
        return;

    // The merge runs on the worker's thread; this one only shows progress
    // and hands on a cancel, so the window never waits on the files.  The
    // worker is gone (cancelled and joined, should anything here throw)
    // before this block ends, and m_runningMerge with it.
    MergeOutcome outcome;
    std::string failure;
    {
        MergeProgressView progress(this);
        MergeWorker worker(request);
        const RunningMergeScope running(m_runningMerge, worker);
        while (!worker.WaitFor(std::chrono::milliseconds(15))) {
            if (!progress.Update(worker.Progress()))
                worker.Cancel();
        }
        outcome = worker.Outcome();
        failure = worker.Failure();
    }
    if (m_closeAfterMerge) {
        Close(true);
        return;
    }
    MergeProgressView::DiscardPendingInput();

    if (!failure.empty()) {
        wxMessageBox(wxString::Format(_("The merge stopped on an internal error: %s.  A new "
                                        "output file was not kept; an output written in place "
                                        "may be incomplete."),
                                      wxString::FromUTF8(failure)),
                     FileNameCaption(request.outputFileName), wxOK | wxCENTRE | wxICON_ERROR);
        return;
    }
    const OutcomeMessage shown = DescribeOutcome(request, outcome);
    const wxString message = wxString::FromUTF8(shown.message);
    if (outcome.status == MergeStatus::Merged)
        wxMessageBox(message, _("Plaitwork"), wxOK | wxCENTRE);
    else
        wxMessageBox(message, FileNameCaption(shown.caption), wxOK | wxCENTRE);
    event.Skip();
}
