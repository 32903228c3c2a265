/*
 * Finds the X window id of a wxWidgets top-level window and has a separate helper program send the
 * close message to it. SendWmDelete takes the id from XWindowOf, gives up when it is 0, then
 * starts the helper and waits for it to end. An exit status other than 0, or an end by a signal,
 * becomes a test failure.
 */
#include "tests/gui/window_manager_close.h"

#include <string>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace plaitwork_test {

unsigned long XWindowOf(wxWindow* topLevel)
{
    // Looked up in the GTK that wxWidgets loaded: the tests need no GTK
    // headers.
    using GetWindow = void* (*)(void*);
    using GetXid = unsigned long (*)(void*);
    static const GetWindow getWindow =
        reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const GetXid getXid =
        reinterpret_cast<GetXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!getWindow || !getXid || !topLevel || !topLevel->GetHandle())
        return 0;
    void* window = getWindow(topLevel->GetHandle());
    return window ? getXid(window) : 0;
}

::testing::AssertionResult SendWmDelete(wxWindow* topLevel)
{
    const unsigned long id = XWindowOf(topLevel);
    if (id == 0)
        return ::testing::AssertionFailure() << "the window has no X window";
    std::string tool = PLAITWORK_SEND_WM_DELETE;
    std::string idText = std::to_string(id);
    // posix_spawn wants writable char pointers, so the arguments point into the two local strings,
    // which must live until it returns.
    char* argv[] = {tool.data(), idText.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv, environ) != 0)
        return ::testing::AssertionFailure() << "could not start " << tool;
    // A short-lived X client that waits for nothing of this process's.
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << tool << " failed for window " << id;
    return ::testing::AssertionSuccess();
}

}  // namespace plaitwork_test
