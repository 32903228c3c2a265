// Entry point: --help and --version are answered before the framework
// starts (they need no display); otherwise the framework creates the one
// PlaitworkApp and runs it, with the job file named among the arguments
// taken here, as the bytes of its name.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "app/plaitwork_app.h"
#include "app/program_arguments.h"
#include "dialog/off_gui_thread.h"
#include "replace/descriptor_names.h"
#include "replace/output_target.h"
#include "text/c_library_catalogue.h"

wxIMPLEMENT_APP_NO_MAIN(PlaitworkApp);

int main(int argc, char** argv)
{
    // Before anything is opened: /dev/fd/N names only what the desktop or
    // the shell gave the program.
    NoteDescriptorsOpenAtStart();
    // --help in the user's language; the window's texts are looked up
    // through wxWidgets once it starts (PlaitworkApp::OnInit).
    UseCLibraryCatalogue();
    if (const std::optional<int> status = PrintOnlyArguments(argc, argv, std::cout, std::cerr))
        return *status;
    if (const std::optional<std::string> job = JobArgument(argc, argv))
        PlaitworkApp::OpenJobAtStart(*job);
    const int status = wxEntry(argc, argv);
    // A merge or a job save let go of when the dialog closed may still be
    // writing its new file under a hidden name, where the file system
    // gives none without: the program ends now and leaves none behind.
    RemoveUnfinishedOutput();
    // A preview's or a job file's thread may still wait in a file system
    // that does not answer (a network mount gone, a stopped FUSE server).
    // It must not keep the program running, nor wake to find the static
    // objects it uses destroyed: the program ends here, its streams
    // flushed, without their destructors, and the thread ends with it.
    if (OffGuiThread::ThreadsStillRunning() > 0) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
