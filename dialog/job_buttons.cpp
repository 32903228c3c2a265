// The job commands of the dialog: "Open Job..." (Ctrl+O), "Save Job..."
// (Ctrl+S) and "Copy Command Line".  The file format and the names in it
// are the job library's (job/); this file moves values between the form
// and a MergeRequest and shows the messages.
#include <string>

#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "dialog/plaitwork_dialog.h"
#include "job/job_file.h"
#include "job/job_paths.h"
#include "job/shell_command.h"
#include "merge/merge_checks.h"

namespace {

const char kJobWildcard[] = "Plaitwork jobs (*.plaitwork)|*.plaitwork|All files (*)|*";

std::string PathBytes(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

}  // namespace

bool IsJobFileName(const wxString& path)
{
    return path.Lower().EndsWith(kJobFileExtension);
}

bool Plaitwork::OpenJob(const wxString& path)
{
    const wxString shown = wxFileName(path).GetFullName();
    const JobReadResult job = ReadJobFile(PathBytes(path), shown.utf8_string());
    if (!job.ok) {
        wxMessageBox(wxString::FromUTF8(job.message) + "  The form is unchanged.",
                     _("Couldn't open the job"), wxOK | wxICON_ERROR, this);
        return false;
    }
    FillForm(job.request);
    return true;
}

void Plaitwork::OnOpenJobClick(wxCommandEvent&)
{
    wxFileDialog chooser(this, _("Open a job"), wxEmptyString, wxEmptyString, kJobWildcard,
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() == wxID_OK)
        OpenJob(chooser.GetPath());
}

void Plaitwork::OnSaveJobClick(wxCommandEvent&)
{
    wxFileDialog chooser(this, _("Save the form as a job"), wxEmptyString, "merge.plaitwork",
                         kJobWildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chooser.ShowModal() != wxID_OK)
        return;
    const wxString path = chooser.GetPath();
    const JobWriteResult saved =
        WriteJobFile(PathBytes(path), wxFileName(path).GetFullName().utf8_string(), FormRequest());
    if (!saved.ok)
        wxMessageBox(wxString::FromUTF8(saved.message), _("Couldn't save the job"),
                     wxOK | wxICON_ERROR, this);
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
    for (SideRequest* side : {&request.left, &request.right}) {
        if (side->fromFile)
            side->fileName = absolute(side->fileName);
    }
    request.outputFileName = absolute(request.outputFileName);
    return CommandLineFor(request);
}

void Plaitwork::OnCopyCommandLineClick(wxCommandEvent&)
{
    wxClipboardLocker clipboard;
    if (!clipboard
        || !wxTheClipboard->SetData(
            new wxTextDataObject(wxString(CommandLine().c_str(), *wxConvFileName)))) {
        wxMessageBox(_("Couldn't put the command line on the clipboard."), _("Copy Command Line"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    // Kept on the clipboard after the program ends, where a clipboard
    // manager runs.
    wxTheClipboard->Flush();
}
