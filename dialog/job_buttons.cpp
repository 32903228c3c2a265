// The job commands of the dialog: "Open Job..." (Ctrl+O), "Save Job..."
// (Ctrl+S) and "Copy Command Line".  The file format and the names in it
// are the job library's (job/); this file moves values between the form
// and a MergeRequest and shows the messages.
#include <cstdint>
#include <string>

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "dialog/file_names.h"
#include "dialog/plaitwork_dialog.h"
#include "dialog/running_merge.h"
#include "job/job_file.h"
#include "job/job_paths.h"
#include "job/shell_command.h"
#include "merge/merge_checks.h"

namespace {

// The choosers' filters, in the user's language; the patterns stay as they are.
wxString JobWildcard()
{
    return _("Plaitwork jobs (*.plaitwork)") + "|*.plaitwork|" + _("All files (*)") + "|*";
}

}  // namespace

bool IsJobFileName(const wxString& path)
{
    return path.Lower().EndsWith(kJobFileExtension);
}

bool Plaitwork::OpenJob(const wxString& path)
{
    return OpenJobFile(FileNameBytes(path));
}

bool Plaitwork::OpenJobFile(const std::string& bytes)
{
    // A job must not change the form under a running merge.
    if (m_merge)
        return false;
    // The file is read on a thread of its own: it may sit on a slow or
    // frozen file system.  (A name that is not a regular file is refused
    // there without being opened for reading.)  Its messages are UTF-8,
    // so the name in them is the one the dialog shows.
    const std::string shown = wxFileName(FileNameText(bytes)).GetFullName().utf8_string();
    const std::uint64_t generation = ++m_jobGeneration;
    m_fileWork.Run([bytes, shown] { return ReadJobFile(bytes, shown); },
                   [this, generation](const JobReadResult& job) {
                       // A job asked for later has overtaken this one.
                       if (generation == m_jobGeneration)
                           TakeJob(job);
                   });
    return true;
}

void Plaitwork::TakeJob(const JobReadResult& job)
{
    if (!job.ok) {
        wxMessageBox(wxString::FromUTF8(job.message) + "  " + _("The form is unchanged."),
                     _("Couldn't open the job"), wxOK | wxICON_ERROR, this);
        return;
    }
    // Go! pressed while the job was read: the merge keeps the form it read,
    // and the job fills it when the merge has ended.
    if (m_merge) {
        m_jobAfterMerge = job.request;
        return;
    }
    FillForm(job.request);
}

void Plaitwork::TakeJobReadDuringMerge()
{
    if (!m_jobAfterMerge)
        return;
    FillForm(*m_jobAfterMerge);
    m_jobAfterMerge.reset();
}

void Plaitwork::OnOpenJobClick(wxCommandEvent&)
{
    // Ctrl+O reaches here while the buttons are disabled for a merge.
    if (m_merge)
        return;
    wxFileDialog chooser(this, _("Open a job"), wxEmptyString, wxEmptyString, JobWildcard(),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() == wxID_OK)
        OpenJob(chooser.GetPath());
}

void Plaitwork::OnSaveJobClick(wxCommandEvent&)
{
    if (m_merge)
        return;
    wxFileDialog chooser(this, _("Save the form as a job"), wxEmptyString, "merge.plaitwork",
                         JobWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK)
        return;
    // The form is read here, as it is now; the file is written on a thread
    // of its own, and only a failure comes back as a box.
    const wxString path = chooser.GetPath();
    const std::string bytes = FileNameBytes(path);
    const std::string shown = wxFileName(path).GetFullName().utf8_string();
    const MergeRequest request = FormRequest();
    // A close meanwhile waits for the save (Plaitwork::EndClosed); the
    // dialog is hidden then, and the box of a failure stands over the
    // window that says the job is being saved.
    ++m_jobsSaving;
    m_fileWork.Run([bytes, shown, request] { return WriteJobFile(bytes, shown, request); },
                   [this](const JobWriteResult& saved) {
                       --m_jobsSaving;
                       wxWindow* over = IsShown() || !m_savingWindow ? this : m_savingWindow.get();
                       if (!saved.ok)
                           wxMessageBox(wxString::FromUTF8(saved.message),
                                        _("Couldn't save the job"), wxOK | wxICON_ERROR, over);
                       if (m_jobsSaving == 0 && m_savingWindow && !m_merge)
                           Destroy();
                   });
}

std::string Plaitwork::CommandLine() const
{
    // Relative names are the dialog's: they are made absolute so that the
    // command does the same from any folder.
    // A name "-" is a file of that name here, but standard input or output
    // to plaitwork-cli, hence "./-".
    const auto absolute = [](const std::string& name) {
        return AbsoluteName(name == "-" ? "./-" : name);
    };
    MergeRequest request = FormRequest();
    for (MergeSide which : kBothSides) {
        SideRequest& side = SideOf(request, which);
        if (side.fromFile)
            side.fileName = absolute(side.fileName);
    }
    request.outputFileName = absolute(request.outputFileName);
    return CommandLineFor(request);
}

void Plaitwork::OnCopyCommandLineClick(wxCommandEvent&)
{
    wxClipboardLocker clipboard;
    if (!clipboard || !wxTheClipboard->SetData(new wxTextDataObject(FileNameText(CommandLine())))) {
        wxMessageBox(_("Couldn't put the command line on the clipboard."), _("Copy Command Line"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    // Kept on the clipboard after the program ends, where a clipboard
    // manager runs.
    wxTheClipboard->Flush();
    // A copy shows nothing of itself: for a moment the button says it was
    // done (its width stays: the dialog is not laid out again).
    if (m_copyCommandLineLabel.empty()) {
        m_copyCommandLineLabel = m_copyCommandLineButton->GetLabel();
        m_copiedTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            m_copyCommandLineButton->SetLabel(m_copyCommandLineLabel);
        });
    }
    m_copyCommandLineButton->SetLabel(_("Copied"));
    m_copiedTimer.StartOnce(kCopiedShownMs);
}
