// Writing a small file, such as a saved job, whole: through OutputTarget,
// as the merge writes its output.
#ifndef PLAITWORK_REPLACE_WHOLE_FILE_H
#define PLAITWORK_REPLACE_WHOLE_FILE_H

#include <string>

#include "replace/output_target.h"

struct WholeFileResult {
    int error = 0;            // 0, or the errno of the step that failed
    bool incomplete = false;  // written in place and failed part way
    bool notRegular = false;  // the name is a FIFO, a device or a socket: not written
};

// Puts `bytes` in the file at `path`: a new file that takes the old one's
// place once it is written, with the old one's owner, group, mode, ACL and
// attributes, through a link to it, and with no other name left behind;
// written in place where OutputTarget writes in place (another user's
// file, a file with more than one hard link).  A name that is a FIFO, a
// device or a socket is left alone (`notRegular`): a small file is never
// meant for one, and a FIFO would wait for a reader.  On a failure the file
// is as it was, unless `incomplete` says otherwise.  `access` says who may
// read it (FileAccess::OwnerOnly: the remembered form).
//
// The new file is always flushed to the disk (fsync) before it takes its
// name, also when it replaces nothing, and a failed flush leaves the old
// file: a job is small, saved now and then, and is the user's only record
// of their settings.  (A merge's output is flushed only when it replaces a
// file: it can be large, and made again from its inputs.)
WholeFileResult WriteFileWhole(const std::string& path, const std::string& bytes,
                               FileAccess access = FileAccess::AsUsual);

#endif
