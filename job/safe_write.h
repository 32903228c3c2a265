// Replaces a small file whole or not at all: the bytes go into a new file
// beside it, which is then renamed over it.
#ifndef PLAITWORK_JOB_SAFE_WRITE_H
#define PLAITWORK_JOB_SAFE_WRITE_H

#include <string>

// Returns 0, or the errno of the step that failed; the file at `path` is
// then as it was, and the new file is gone.  A new file gets the usual
// permissions (0666 less the umask), a replaced one keeps its own.
int WriteFileWhole(const std::string& path, const std::string& bytes);

#endif
