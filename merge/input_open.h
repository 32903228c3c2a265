// Opening an input, the one way the merge and the preview both do it.
#ifndef PLAITWORK_MERGE_INPUT_OPEN_H
#define PLAITWORK_MERGE_INPUT_OPEN_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/input_open.h is internal to the merge engine"
#endif

#include <functional>
#include <string>

#include <sys/stat.h>

// Looks at an open input: 0, with `info`, or the errno of the failure.  A
// folder is a failure (EISDIR): it opens, but has no lines to read.
int LookAtInput(int fd, struct stat& info);

// Opens the input `name` for reading with `flags` (O_RDONLY and more),
// tried again when a signal interrupts it, and looks at it (LookAtInput).
// A name such as /dev/fd/N for a descriptor the program opened itself is
// refused (EBADF; see replace/descriptor_names.h).  The name is looked up
// once, by an O_PATH descriptor, and the file found is opened through it
// (/proc/self/fd/N); `opening`, when given, is shown that descriptor
// first (see MergeObserver::OnInputOpening).  Returns 0, with `fd` and
// `info`, or the errno of the failure; `fd` is then -1, or the descriptor
// opened, which the caller closes.
int OpenInputFile(const std::string& name, int flags, int& fd, struct stat& info,
                  const std::function<void(int pathFd)>& opening = nullptr);

#endif
