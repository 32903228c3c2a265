/*
 * Shows a one-sentence notice and turns each way of dismissing it into a call to stopWaiting; the
 * handlers themselves neither hide nor destroy the window.
 */
#include "dialog/saving_job_window.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialog/window_keys.h"

SavingJobWindow::SavingJobWindow(wxWindow* parent, std::function<void()> stopWaiting)
    : wxDialog(parent, wxID_ANY, _("Plaitwork"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX),
      m_stopWaiting(std::move(stopWaiting))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(
        new wxStaticText(this, wxID_ANY, _("Saving the job.  Plaitwork closes once it is saved.")),
        0, wxALL, 15);
    SetSizerAndFit(column);
    // Centring needs the final size, which the fit above takes from the translated message.
    CentreOnScreen();
    // Escape and the close box alike: the user would rather not wait.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { m_stopWaiting(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // Escape is consumed here; without Skip() other keys would never reach their usual
        // handling.
        if (event.GetKeyCode() == WXK_ESCAPE)
            m_stopWaiting();
        else
            event.Skip();
    });
    AnswerWindowKeys(this);
}
