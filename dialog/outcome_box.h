// The box that reports a merge's end: the report, or what failed.
#ifndef PLAITWORK_DIALOG_OUTCOME_BOX_H
#define PLAITWORK_DIALOG_OUTCOME_BOX_H

#include <wx/string.h>

#include "merge/merge_engine.h"

// The box's text and title.
struct OutcomeBoxText {
    wxString message;
    wxString caption;
};

// The report with the title "Plaitwork"; a failure with the file's name as
// its title.  An open failure also says the system's reason, as
// plaitwork-cli does, and names the file in the text, where a long name
// stands whole (the window manager cuts a long title short).
OutcomeBoxText OutcomeBox(const MergeRequest& request, const MergeOutcome& outcome);

// Shows that box, modal.
void ShowOutcomeBox(const MergeRequest& request, const MergeOutcome& outcome);

#endif
