// Whether the two sides would read one and the same stream.
#ifndef PLAITWORK_CLI_SAME_STREAM_H
#define PLAITWORK_CLI_SAME_STREAM_H

#include "merge/merge_engine.h"

// True when both sides read files and their names (or "-") stand for the
// same pipe, FIFO, terminal, socket or device, however spelled: "-",
// /dev/stdin, /proc/self/fd/0, two names of one FIFO.  Each side would get
// only some of its lines.  Two opens of one regular file read it
// independently, so a regular file on both sides is fine.
bool SidesReadTheSameStream(const MergeRequest& request, const StandardStreams& streams);

#endif
