// The "Preview" button and what keeps its window current.  The window
// (dialog/preview_window.h) reads the form as "Go!" does, with the output
// name's check skipped, since a preview writes nothing.
#include "dialog/plaitwork_dialog.h"
#include "merge/merge_checks.h"

void Plaitwork::OnPreviewClick(wxCommandEvent& event)
{
    if (!m_preview) {
        m_preview = new PreviewWindow(this, [this](MergeRequest& request) {
            CheckOptions options;
            options.outputNameUnused = true;
            return ReadMergeRequest(request, options);
        });
    }
    m_preview->Show();
    m_preview->Raise();
    event.Skip();
}

void Plaitwork::OnFormChanged(wxCommandEvent& event)
{
    if (m_preview)
        m_preview->ScheduleUpdate();
    event.Skip();
}
