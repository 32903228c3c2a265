// What stays on the screen when the dialog is closed while a job is being
// saved: a small window that says so, until the save has ended.  Closing
// it is the user's choice not to wait: the program then ends at once, and
// the job may not be saved.
#ifndef PLAITWORK_DIALOG_SAVING_JOB_WINDOW_H
#define PLAITWORK_DIALOG_SAVING_JOB_WINDOW_H

#include <functional>

#include <wx/dialog.h>

class SavingJobWindow : public wxDialog {
public:
    // stopWaiting is called when the user closes the window.
    SavingJobWindow(wxWindow* parent, std::function<void()> stopWaiting);

private:
    std::function<void()> m_stopWaiting;
};

#endif
