// Switching each side between its two modes, the three file choosers and
// closing the dialog.
#include "dialog/plaitwork_dialog.h"
#include "dialog/merge_progress.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

namespace
{

// One filter that lists every file.  GTK matches patterns literally, so
// "*.*" would hide names without a dot; "*" keeps the intent.
const wxString kAllFilesWildcard = "All Files (*.*) |*";

} // namespace

// The two mode operations are the only code that enables or disables
// controls.  They change no value, so a side switched back shows every text
// and check mark as it was.
void Plaitwork::SetLeftHeaderFooterMode(bool headerFooter)
{
    m_leftHeaderText->Enable(headerFooter);
    m_leftHeaderNewlineCheck->Enable(headerFooter);
    m_leftFooterText->Enable(headerFooter);
    m_leftFooterNewlineCheck->Enable(headerFooter);

    m_leftFilenameText->Enable(!headerFooter);
    m_leftBrowseButton->Enable(!headerFooter);
    m_leftIncludeText->Enable(!headerFooter);
    m_leftSkipText->Enable(!headerFooter);
    m_leftHeaderSkipText->Enable(!headerFooter);
    m_leftStripNewlinesCheck->Enable(!headerFooter);
}

void Plaitwork::SetRightHeaderFooterMode(bool headerFooter)
{
    m_rightHeaderText->Enable(headerFooter);
    m_rightHeaderNewlineCheck->Enable(headerFooter);
    m_rightFooterText->Enable(headerFooter);
    m_rightFooterNewlineCheck->Enable(headerFooter);

    m_rightFilenameText->Enable(!headerFooter);
    m_rightBrowseButton->Enable(!headerFooter);
    m_rightIncludeText->Enable(!headerFooter);
    m_rightSkipText->Enable(!headerFooter);
    m_rightHeaderSkipText->Enable(!headerFooter);
    m_rightStripNewlinesCheck->Enable(!headerFooter);
}

void Plaitwork::OnLeftHeaderFooterSelected(wxCommandEvent& event)
{
    SetLeftHeaderFooterMode(true);
    event.Skip();
}

void Plaitwork::OnLeftFileSelected(wxCommandEvent& event)
{
    SetLeftHeaderFooterMode(false);
    event.Skip();
}

void Plaitwork::OnRightHeaderFooterSelected(wxCommandEvent& event)
{
    SetRightHeaderFooterMode(true);
    event.Skip();
}

void Plaitwork::OnRightFileSelected(wxCommandEvent& event)
{
    SetRightHeaderFooterMode(false);
    event.Skip();
}

bool Plaitwork::ChooseFileInto(wxTextCtrl* target, const wxString& message, long style)
{
    // A fresh chooser every time, in the working directory and with no
    // file name: no earlier choice is remembered.  No parent, no overwrite
    // question and no existence check; the names are only tried by "Go!".
    wxFileDialog chooser(nullptr, message, ".", wxEmptyString,
                         kAllFilesWildcard, style);
    if (chooser.ShowModal() != wxID_OK)
        return false;
    target->SetValue(chooser.GetPath());
    return true;
}

void Plaitwork::OnLeftBrowseClick(wxCommandEvent& event)
{
    if (ChooseFileInto(m_leftFilenameText, _("Choose a file"), wxFD_OPEN))
        event.Skip();
}

void Plaitwork::OnRightBrowseClick(wxCommandEvent& event)
{
    if (ChooseFileInto(m_rightFilenameText, _("Choose a file"), wxFD_OPEN))
        event.Skip();
}

void Plaitwork::OnOutputBrowseClick(wxCommandEvent& event)
{
    if (ChooseFileInto(m_outputFileText, _("Choose a file to Save"), wxFD_SAVE))
        event.Skip();
}

void Plaitwork::OnCloseWindow(wxCloseEvent& event)
{
    // While "Go!" merges, its handler is still running: stop the merge and
    // let the handler close the dialog when it returns.
    if (m_runningMerge)
    {
        m_runningMerge->Cancel();
        m_closeAfterMerge = true;
        event.Veto();
        return;
    }
    // Destroy rather than hide: a hidden modeless dialog would keep the
    // run going with no window to show.  Apart from the wait for a running
    // merge above, the close is never refused.
    // Skipping lets the framework's own close handling for dialogs run too,
    // which hides the dialog at once.
    Destroy();
    event.Skip();
}
