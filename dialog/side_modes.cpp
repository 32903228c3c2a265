// Switching each side between its two modes, the three file choosers and
// closing the dialog.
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

void Plaitwork::SetHeaderFooterMode(MergeSide side, bool headerFooter)
{
    m_sides[side].SetHeaderFooterMode(headerFooter);
}

const SideControls* Plaitwork::SideHolding(int id) const
{
    for (MergeSide side : kBothSides) {
        if (m_sides[side].Holds(id))
            return &m_sides[side];
    }
    return nullptr;
}

bool Plaitwork::BothSidesReadFiles() const
{
    for (MergeSide side : kBothSides) {
        if (!m_sides[side].fileRadio->GetValue())
            return false;
    }
    return true;
}

// Both radio buttons of both sides: the selected button's mode for its
// side.
void Plaitwork::OnSideModeSelected(wxCommandEvent& event)
{
    if (const SideControls* side = SideHolding(event.GetId()))
        side->SetHeaderFooterMode(event.GetId() == side->headerFooterRadio->GetId());
    event.Skip();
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

void Plaitwork::OnSideBrowseClick(wxCommandEvent& event)
{
    const SideControls* side = SideHolding(event.GetId());
    if (side && ChooseFileInto(side->filenameText, _("Choose a file"), wxFD_OPEN))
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
