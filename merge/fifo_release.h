// Lets a thread blocked in open() of a FIFO go on: opening a FIFO for
// reading waits until some program opens it for writing, and no signal or
// flag reaches a thread waiting there.  Free of wxWidgets.
#ifndef PLAITWORK_MERGE_FIFO_RELEASE_H
#define PLAITWORK_MERGE_FIFO_RELEASE_H

// When `path`, an O_PATH descriptor (as MergeObserver::OnInputOpening
// hands over), is of a FIFO that some thread has open, or is opening, for
// reading, opens that very FIFO for writing without waiting and returns
// that descriptor; the reader's open() then returns, and its reads wait
// (on poll(), where a cancel is seen) until the descriptor is closed.
// Whatever has taken the FIFO's name meanwhile is left alone.  Returns -1
// for anything else (a regular file is never opened for writing), and for
// a FIFO with no reader yet; isFifo then says whether trying again later
// may help.
int OpenFifoWriteEnd(int path, bool& isFifo);

#endif
