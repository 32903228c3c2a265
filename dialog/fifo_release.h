// Lets a thread blocked in open() of a FIFO go on: opening a FIFO for
// reading waits until some program opens it for writing, and no signal or
// flag reaches a thread waiting there.  Free of wxWidgets.
#ifndef PLAITWORK_DIALOG_FIFO_RELEASE_H
#define PLAITWORK_DIALOG_FIFO_RELEASE_H

#include <string>

// When name is a FIFO that some thread has open, or is opening, for
// reading, opens it for writing without waiting and returns that
// descriptor; the reader's open() then returns, and its reads wait (on
// poll(), where a cancel is seen) until the descriptor is closed.  Returns
// -1 for anything else (a regular file is never opened for writing), and
// for a FIFO with no reader yet; isFifo then says whether trying again
// later may help.  May block on a slow file system, so it belongs on a
// thread of its own.
int OpenFifoWriteEnd(const std::string& name, bool& isFifo);

#endif
