/*
 * Turns a merge's outcome into a message and a title without opening a window, then shows the two
 * in a message box.
 */
#include "dialog/outcome_box.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "dialog/file_names.h"
#include "merge/merge_messages.h"

OutcomeBoxText OutcomeBox(const MergeRequest& request, const MergeOutcome& outcome)
{
    const OutcomeMessage shown =
        DescribeOutcome(request, outcome, SystemReason::OpenFailureSentence);
    // FromUTF8 yields an empty string for invalid UTF-8, which would leave the box without its
    // report.
    const wxString message = wxString::FromUTF8(shown.message);
    if (outcome.status == MergeStatus::Merged)
        return {message, _("Plaitwork")};
    const wxString name = FileNameText(shown.caption);
    const bool openFailed = outcome.status == MergeStatus::OpenFailed
                            || outcome.status == MergeStatus::OutputOpenFailed;
    if (!openFailed)
        return {message, name};
    // The same line as the preview's under its failures.
    return {message + "\n" + _("File:") + " " + name, name};
}

void ShowOutcomeBox(const MergeRequest& request, const MergeOutcome& outcome)
{
    const OutcomeBoxText box = OutcomeBox(request, outcome);
    // Returns only once the user dismisses the box, so the caller waits here.
    wxMessageBox(box.message, box.caption, wxOK | wxCENTRE);
}
