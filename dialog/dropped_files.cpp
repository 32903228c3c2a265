// Files dropped onto the dialog: onto a side's group, the side reads that
// file; onto the output field, it becomes the output file.
#include <initializer_list>

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "dialog/file_drop_target.h"
#include "dialog/plaitwork_dialog.h"

void Plaitwork::AcceptDroppedFiles()
{
    for (MergeSide which : kBothSides) {
        const SideControls* side = &m_sides[which];
        // The group's box and every window inside it, in creation order:
        // the box comes first and the skip count last.
        bool inGroup = false;
        for (wxWindow* child : GetChildren()) {
            inGroup = inGroup || child == side->groupBox;
            if (!inGroup)
                continue;
            child->SetDropTarget(new FileDropTarget(
                child, [this, side](const wxString& path) { TakeDroppedFile(*side, path); }));
            if (child == side->skipText)
                break;
        }
    }
    m_outputFileText->SetDropTarget(
        new FileDropTarget(m_outputFileText, [this](const wxString& path) {
            if (IsJobFileName(path))
                OpenJob(path);
            else
                m_outputFileText->SetValue(path);
        }));
    // A job file dropped anywhere else opens too; other files mean nothing there.
    for (wxWindow* window : std::initializer_list<wxWindow*>{
             this, m_outputBrowseButton, m_goButton, m_previewButton, m_helpButton, m_openJobButton,
             m_saveJobButton, m_copyCommandLineButton}) {
        window->SetDropTarget(new FileDropTarget(window, [this](const wxString& path) {
            if (IsJobFileName(path))
                OpenJob(path);
        }));
    }
}

void Plaitwork::TakeDroppedFile(const SideControls& side, const wxString& path)
{
    // The form stays as the running merge read it.
    if (m_merge)
        return;
    if (IsJobFileName(path)) {
        OpenJob(path);
        return;
    }
    // As if the user had selected "Get Lines From File" and chosen the file
    // with "Browse".  A radio value set from code sends no event, so the
    // mode operation is called here.
    side.filenameText->SetValue(path);
    side.fileRadio->SetValue(true);
    side.SetHeaderFooterMode(false);
}
