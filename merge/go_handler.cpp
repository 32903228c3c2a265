// "Go!": gathers the form into a MergeRequest, runs the checks, merges and
// reports.  The parsing, the checks and the merge itself live in the merge
// library; this file only reads the controls and shows the messages.
#include "dialog/plaitwork_dialog.h"
#include "dialog/merge_progress.h"

#include <string>

#include <wx/checkbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_messages.h"

namespace
{

// File names go to the file system in its own encoding.
// (The wxString is kept in a local: the converted buffer may point into it.)
std::string FileNameBytes(const wxTextCtrl* control)
{
    const wxString value = control->GetValue();
    const wxCharBuffer bytes = value.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

std::string Utf8Text(const wxTextCtrl* control)
{
    return control->GetValue().utf8_string();
}

int CountFrom(const wxTextCtrl* control)
{
    return ParseCount(Utf8Text(control));
}

// A caption that shows a file name as the user typed it.
wxString FileNameCaption(const std::string& name)
{
    return wxString(name.c_str(), *wxConvFileName);
}

struct SideControls
{
    wxRadioButton* fileRadio;
    wxTextCtrl* fileName;
    wxTextCtrl* include;
    wxTextCtrl* skip;
    wxTextCtrl* headerSkip;
    wxCheckBox* strip;
    wxTextCtrl* header;
    wxCheckBox* headerNewline;
    wxTextCtrl* footer;
    wxCheckBox* footerNewline;
};

// Reads only the controls of the mode the side is in.
void ReadSide(const SideControls& controls, SideRequest& side)
{
    if (side.fromFile)
    {
        side.fileName = FileNameBytes(controls.fileName);
        side.includeCount = CountFrom(controls.include);
        side.skipCount = CountFrom(controls.skip);
        side.headerSkipCount = CountFrom(controls.headerSkip);
        side.stripNewlines = controls.strip->GetValue();
    }
    else
    {
        side.headerText = Utf8Text(controls.header);
        side.headerNewline = controls.headerNewline->GetValue();
        side.footerText = Utf8Text(controls.footer);
        side.footerNewline = controls.footerNewline->GetValue();
        side.stripNewlines = false;
    }
}

} // namespace

bool Plaitwork::BuildMergeRequest(MergeRequest& request)
{
    const SideControls left = {
        m_leftFileRadio, m_leftFilenameText, m_leftIncludeText, m_leftSkipText,
        m_leftHeaderSkipText, m_leftStripNewlinesCheck, m_leftHeaderText,
        m_leftHeaderNewlineCheck, m_leftFooterText, m_leftFooterNewlineCheck};
    const SideControls right = {
        m_rightFileRadio, m_rightFilenameText, m_rightIncludeText, m_rightSkipText,
        m_rightHeaderSkipText, m_rightStripNewlinesCheck, m_rightHeaderText,
        m_rightHeaderNewlineCheck, m_rightFooterText, m_rightFooterNewlineCheck};

    request = MergeRequest();
    request.left.fromFile = m_leftFileRadio->GetValue();
    request.right.fromFile = m_rightFileRadio->GetValue();
    request.outputFileName = FileNameBytes(m_outputFileText);
    ReadSide(left, request.left);
    ReadSide(right, request.right);

    const RequestCheck check = CheckMergeRequest(request);
    if (check != RequestCheck::Passed)
    {
        wxMessageBox(wxString::FromUTF8(CheckMessage(check)));
        return false;
    }
    return true;
}

void Plaitwork::OnGoClick(wxCommandEvent& event)
{
    MergeRequest request;
    if (!BuildMergeRequest(request))
        return;

    MergeOutcome outcome;
    {
        MergeProgressView progress(this);
        m_runningMerge = &progress;
        outcome = RunMerge(request, StandardStreams(), &progress);
        m_runningMerge = nullptr;
    }
    if (m_closeAfterMerge)
    {
        Close(true);
        return;
    }
    MergeProgressView::DiscardPendingInput();

    const OutcomeMessage shown = DescribeOutcome(request, outcome);
    const wxString message = wxString::FromUTF8(shown.message);
    if (outcome.status == MergeStatus::Merged)
        wxMessageBox(message);
    else
        wxMessageBox(message, FileNameCaption(shown.caption), wxOK | wxCENTRE);
    event.Skip();
}
