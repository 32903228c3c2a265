// The program's icon, for every top-level window it opens.
#ifndef PLAITWORK_DIALOG_PROGRAM_ICON_H
#define PLAITWORK_DIALOG_PROGRAM_ICON_H

#include <wx/iconbndl.h>

// Every frame of plaitwork.ico in the installation's data directory
// (wxStandardPaths' data directory, share/plaitwork beside the program),
// never the working directory: a file of that name in the folder the
// program starts from is not its icon.  A missing or unreadable file costs
// only the icon: the bundle is empty, and no message is shown or logged.
wxIconBundle ProgramIcons();

#endif
