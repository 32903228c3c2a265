// Closing a window the way a window manager does when the user clicks its
// close box: a WM_DELETE_WINDOW message through the X server
// (tools/send_wm_delete), which GTK turns into the window's close event.
// No window manager is needed for that: the message goes to the window
// itself, and the test's own event loop receives it.
#ifndef PLAITWORK_TESTS_GUI_WINDOW_MANAGER_CLOSE_H
#define PLAITWORK_TESTS_GUI_WINDOW_MANAGER_CLOSE_H

#include <gtest/gtest.h>
#include <wx/window.h>

namespace plaitwork_test {

// The X window of a shown top-level window, or 0.
unsigned long XWindowOf(wxWindow* topLevel);

// Sends WM_DELETE_WINDOW to a shown top-level window and returns once the
// X server has it; the close event comes when the event loop next runs.
::testing::AssertionResult SendWmDelete(wxWindow* topLevel);

}  // namespace plaitwork_test

#endif
