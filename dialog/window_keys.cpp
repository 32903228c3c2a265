#include "dialog/window_keys.h"

#include <vector>

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "dialog/plaitwork_dialog.h"

namespace {

bool IsControlKey(const wxKeyEvent& event, int letter)
{
    return event.GetKeyCode() == letter && event.GetModifiers() == wxMOD_CONTROL;
}

// The dialog whose help F1 opens: the one window belongs to, else (the
// help window has no owner) the program's first.
Plaitwork* DialogOf(wxTopLevelWindow* window)
{
    for (wxWindow* owner = window; owner != nullptr; owner = owner->GetParent()) {
        if (auto* dialog = dynamic_cast<Plaitwork*>(owner))
            return dialog;
    }
    for (wxWindow* top : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<Plaitwork*>(top))
            return dialog;
    }
    return nullptr;
}

}  // namespace

bool AnswerWindowKey(wxTopLevelWindow* window, const wxKeyEvent& event)
{
    if (IsControlKey(event, 'W')) {
        window->Close();
        return true;
    }
    if (IsControlKey(event, 'Q')) {
        EndProgram();
        return true;
    }
    if (event.GetKeyCode() == WXK_F1 && event.GetModifiers() == wxMOD_NONE) {
        if (Plaitwork* dialog = DialogOf(window))
            dialog->ShowHelpWindow();
        return true;
    }
    return false;
}

void AnswerWindowKeys(wxTopLevelWindow* window)
{
    window->Bind(wxEVT_CHAR_HOOK, [window](wxKeyEvent& event) {
        if (!AnswerWindowKey(window, event))
            event.Skip();
    });
}

void EndProgram()
{
    // Taken first: a close may destroy a window, or make one.
    std::vector<wxWeakRef<wxTopLevelWindow>> dialogs;
    std::vector<wxWeakRef<wxTopLevelWindow>> others;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* topLevel = dynamic_cast<wxTopLevelWindow*>(window);
        if (topLevel == nullptr)
            continue;
        if (dynamic_cast<Plaitwork*>(topLevel) != nullptr)
            dialogs.emplace_back(topLevel);
        else if (topLevel->GetParent() == nullptr)
            others.emplace_back(topLevel);
    }
    // The dialog's own close decides what becomes of a merge or a job
    // being saved; the windows it owns go with it.
    for (const wxWeakRef<wxTopLevelWindow>& dialog : dialogs) {
        if (dialog)
            dialog->Close();
    }
    for (const wxWeakRef<wxTopLevelWindow>& other : others) {
        if (other)
            other->Close();
    }
}
