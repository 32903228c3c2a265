// Switching each side between its two modes, the three file choosers and
// closing the dialog.
#include <array>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "dialog/plaitwork_dialog.h"
#include "dialog/saving_job_window.h"

namespace {

// One filter that lists every file.  GTK matches patterns literally, so
// "*.*" would hide names without a dot; "*" keeps the intent.
wxString AllFilesWildcard()
{
    return _("All Files (*.*)") + " |*";
}

}  // namespace

std::array<wxWindow*, 4> SideControls::HeaderFooterGroup() const
{
    return {headerText, headerNewlineCheck, footerText, footerNewlineCheck};
}

std::array<wxWindow*, 6> SideControls::FileGroup() const
{
    return {filenameText, browseButton, includeText, skipText, headerSkipText, stripNewlinesCheck};
}

// The mode operations are the only code that enables or disables controls.
// They change no value, so a side switched back shows every text and check
// mark as it was.
void SideControls::SetHeaderFooterMode(bool headerFooter) const
{
    for (wxWindow* control : HeaderFooterGroup())
        control->Enable(headerFooter);
    for (wxWindow* control : FileGroup())
        control->Enable(!headerFooter);
}

void Plaitwork::SetLeftHeaderFooterMode(bool headerFooter)
{
    m_left.SetHeaderFooterMode(headerFooter);
}

void Plaitwork::SetRightHeaderFooterMode(bool headerFooter)
{
    m_right.SetHeaderFooterMode(headerFooter);
}

// The four radio handlers: the selected button's mode for its side.
void Plaitwork::SwitchSide(const SideControls& side, bool headerFooter, wxCommandEvent& event)
{
    side.SetHeaderFooterMode(headerFooter);
    event.Skip();
}

void Plaitwork::OnLeftHeaderFooterSelected(wxCommandEvent& event)
{
    SwitchSide(m_left, true, event);
}

void Plaitwork::OnLeftFileSelected(wxCommandEvent& event)
{
    SwitchSide(m_left, false, event);
}

void Plaitwork::OnRightHeaderFooterSelected(wxCommandEvent& event)
{
    SwitchSide(m_right, true, event);
}

void Plaitwork::OnRightFileSelected(wxCommandEvent& event)
{
    SwitchSide(m_right, false, event);
}

bool Plaitwork::ChooseFileInto(wxTextCtrl* target, const wxString& message, long style)
{
    // A fresh chooser every time, in the working directory and with no
    // file name: no earlier choice is remembered.  No parent, no overwrite
    // question and no existence check; the names are only tried by "Go!".
    wxFileDialog chooser(nullptr, message, ".", wxEmptyString, AllFilesWildcard(), style);
    if (chooser.ShowModal() != wxID_OK)
        return false;
    target->SetValue(chooser.GetPath());
    return true;
}

void Plaitwork::OnLeftBrowseClick(wxCommandEvent& event)
{
    if (ChooseFileInto(m_left.filenameText, _("Choose a file"), wxFD_OPEN))
        event.Skip();
}

void Plaitwork::OnRightBrowseClick(wxCommandEvent& event)
{
    if (ChooseFileInto(m_right.filenameText, _("Choose a file"), wxFD_OPEN))
        event.Skip();
}

void Plaitwork::OnOutputBrowseClick(wxCommandEvent& event)
{
    if (ChooseFileInto(m_outputFileText, _("Choose a file to Save"), wxFD_SAVE))
        event.Skip();
}

void Plaitwork::OnCloseWindow(wxCloseEvent& event)
{
    // While "Go!" merges, the merge is cancelled and the dialog hidden; it
    // is destroyed when the worker has removed the unfinished output
    // (dialog/go_handler.cpp).
    if (m_merge && event.CanVeto()) {
        event.Veto();
        CancelMergeAndClose();
        return;
    }
    // A job being saved is waited for, the dialog hidden meanwhile: it would
    // be lost with the program (dialog/job_buttons.cpp).
    if (m_jobsSaving > 0 && event.CanVeto()) {
        event.Veto();
        EndClosed();
        return;
    }
    // Destroy rather than hide: a hidden modeless dialog would keep the
    // run going with no window to show.  Apart from the waits for a
    // running merge and a job being saved above, the close is never
    // refused.
    // Skipping lets the framework's own close handling for dialogs run too,
    // which hides the dialog at once.
    Destroy();
    event.Skip();
}

void Plaitwork::EndClosed()
{
    if (m_jobsSaving == 0) {
        Destroy();
        return;
    }
    Hide();
    if (!m_savingWindow) {
        m_savingWindow = new SavingJobWindow(this, [this] { Destroy(); });
        m_savingWindow->Show();
    }
}
