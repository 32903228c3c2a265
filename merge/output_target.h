// Where a merge writes its output.
//
// A regular output file, or one that does not exist yet, is never written
// directly: the merge goes to a new file in the same folder, which takes the
// output's place by rename only once every byte is written and the file is
// closed.  A failure part way therefore leaves an existing output exactly as
// it was.  There is no fsync: like the standard text tools, the merge relies
// on the file system to order the rename after the data.
//
// Some outputs cannot be replaced that way and are written in place, from
// the start, as they are opened: standard output, a FIFO, a device, a file
// with more than one hard link (a rename would cut it off from its other
// names), and a file in a folder where no new file may be created.
#ifndef PLAITWORK_OUTPUT_TARGET_H
#define PLAITWORK_OUTPUT_TARGET_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/output_target.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <string>

class OutputTarget {
public:
    OutputTarget() = default;
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;
    // Drops an unfinished output as Discard does.
    ~OutputTarget();

    // Opens the output file by name.  A symbolic link is followed: the file
    // it points to is replaced and the link stays a link.  Returns 0, or the
    // errno of the failure, in which case nothing has been created or changed.
    int Open(const std::string& name);

    // Writes to the process's standard output, in place.  `closed` says the
    // process started without one (a stand-in then holds its place), which
    // makes this fail with EBADF.
    int OpenStandardOutput(bool closed);

    int fd() const { return fd_; }
    bool inPlace() const { return inPlace_; }
    // True when an output file existed before it was opened.
    bool existed() const { return existed_; }

    // Closes the output and, when it is a new file, renames it over the
    // output.  Returns 0, or the errno of the failure, after which the new
    // file is gone.
    int Finish();

    // Closes the output without finishing it: a new file is removed, an
    // output written in place keeps what it has.
    void Discard();

private:
    int CreateBeside(const std::string& target, unsigned mode);
    int OpenInPlace(const std::string& name);

    int fd_ = -1;
    bool ownsFd_ = false;
    bool inPlace_ = false;
    bool existed_ = false;
    std::string newFile_;  // the file being written, when not in place
    std::string target_;   // the file it replaces
};

#endif
