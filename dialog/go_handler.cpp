// "Go!": gathers the form into a MergeRequest, runs the checks, merges and
// reports.  The parsing, the checks and the merge itself live in the merge
// library (merge/); this file only reads the controls and shows the messages.
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/weakref.h>

#include "dialog/file_names.h"
#include "dialog/outcome_box.h"
#include "dialog/plaitwork_dialog.h"
#include "dialog/running_merge.h"
#include "merge/merge_checks.h"
#include "merge/merge_engine.h"

bool Plaitwork::BuildMergeRequest(MergeRequest& request)
{
    const RequestCheck check = ReadMergeRequest(request, CheckOptions());
    if (!check.passed()) {
        wxMessageBox(wxString::FromUTF8(CheckMessage(check)), _("Plaitwork"), wxOK | wxCENTRE);
        return false;
    }
    return true;
}

void Plaitwork::OnGoClick(wxCommandEvent& event)
{
    // The form's controls are disabled while a merge runs; Enter in a
    // field still reaches here.
    if (m_merge)
        return;
    MergeRequest request;
    if (!BuildMergeRequest(request))
        return;

    // The merge runs off the GUI thread and this handler returns: the
    // progress window follows the merge's figures, and OnMergeEnded brings
    // the outcome through the event loop.
    m_merge = std::make_unique<RunningMerge>(
        this, m_fileWork, request, [this](const MergeOutcome& outcome, const std::string& failure) {
            OnMergeEnded(outcome, failure);
        });
    event.Skip();
}

bool Plaitwork::IsWorking() const
{
    return m_merge || m_fileWork.Running() > 0;
}

bool Plaitwork::IsMerging() const
{
    return m_merge != nullptr;
}

void Plaitwork::CancelMergeAndClose()
{
    // The dialog goes from the screen at once; it is destroyed once the
    // merge has removed the unfinished output, or after a while if the
    // merge waits where no cancel reaches it (its thread is let go then).
    Hide();
    // Let go of from the event loop: the timer that calls this is the
    // merge's own.
    m_merge->EndUnseen(kCloseWaitMs, [this] {
        CallAfter([this] {
            m_merge.reset();
            EndClosed();
        });
    });
}

void Plaitwork::GiveFocusBack(wxWindow* control)
{
    if (control == nullptr || !control->IsShownOnScreen() || !control->IsEnabled()
        || !control->CanAcceptFocus())
        control = m_goButton;
    control->SetFocus();
}

void Plaitwork::OnMergeEnded(const MergeOutcome& outcome, const std::string& failure)
{
    if (!m_merge)
        return;
    const MergeRequest request = m_merge->Request();
    const wxWeakRef<wxWindow> focused = m_merge->FocusedAtStart();
    // The progress window goes and the form's controls come back before
    // any box is shown.
    m_merge.reset();
    if (!IsShown()) {
        // Closed while it merged: nothing to report to.
        EndClosed();
        return;
    }
    TakeJobReadDuringMerge();
    // After the job, which may have switched off the control's mode; before
    // the box, which gives the focus back to the dialog's focused control
    // when it goes.
    GiveFocusBack(focused.get());

    if (!failure.empty()) {
        wxMessageBox(wxString::Format(_("The merge stopped on an internal error: %s.  A new "
                                        "output file was not kept; an output written in place "
                                        "may be incomplete."),
                                      wxGetTranslation(wxString::FromUTF8(failure))),
                     FileNameText(request.outputFileName), wxOK | wxCENTRE | wxICON_ERROR);
        return;
    }
    ShowOutcomeBox(request, outcome);
}
