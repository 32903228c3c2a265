// Where a merge writes its output.  docs/output-file.md says the same for
// users: what is replaced, what is written in place, and what is left
// behind in which case.
//
// The output is opened through the kernel's own path walk, so that the
// kernel decides which symbolic links may be followed (fs.protected_symlinks
// refuses another user's link in a sticky folder such as /tmp).  The file
// that open reaches is the one replaced: its folder and name are learnt from
// the descriptor (/proc/self/fd), and the folder is held open from then on,
// so that every later step names files relative to it, whatever the length
// of the path.
//
// A regular output file, or one that does not exist yet, is never written
// directly: the merge goes to a new file in the same folder, which takes the
// output's place by rename only once every byte is written and the file is
// closed.  A failure part way therefore leaves an existing output exactly as
// it was.  Where the file system allows it (O_TMPFILE), the new file has no
// name at all until the end, so nothing is left behind whatever ends the
// program; elsewhere it is a hidden ".plaitwork-XXXXXXXXXX.tmp", which
// RemoveUnfinishedOutput removes from a signal handler.
//
// A new file that replaces an existing one is flushed to the disk (fsync)
// before the rename, so that a power cut leaves the old file or the new one,
// whole: a file system may commit the rename before the data.  A new output
// that replaces nothing is not flushed unless asked (FlushNewFile::Always): there
// the worst a power cut leaves is a short new file beside inputs that are
// still there, and a large merge would wait for the disk.  The folder is not
// flushed after the rename: either name the folder then holds is a whole
// file.
//
// The new file gets the output's owner, group, mode, ACL and extended
// attributes before anything is written to it.  Where one of them cannot be
// kept by design (not permitted to this user, such as another user's file,
// or not supported by the file system), or the folder's sticky bit would
// refuse the rename, the output is written in place instead.  Any other
// failure to keep them (a full disk, an I/O error) refuses the merge and
// leaves the output as it was.
//
// Written in place, from the start, as they are opened: standard output, a
// FIFO, a device, /dev/stdout and the like naming a pipe, socket or
// terminal, a file with more than one hard link (a rename would cut it off
// from its other names), a file that is a mount point (a bind-mounted file,
// which a rename cannot replace), a file in a folder where no new file may
// be created, and the cases above.
#ifndef PLAITWORK_OUTPUT_TARGET_H
#define PLAITWORK_OUTPUT_TARGET_H

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "replace/file_identity.h"

// Who may read the file once it is written.
enum class FileAccess {
    // A new file gets 0666 less the umask; a replaced one keeps its mode.
    AsUsual,
    // For what is the user's own business (the remembered form): a new file
    // gets 0600 whatever the umask, a replaced one keeps its mode without a
    // bit for the group or others, also where an ACL would give them more.
    OwnerOnly,
};

// Which new files are flushed to the disk before they take their name.
enum class FlushNewFile {
    WhenReplacing,  // only one that replaces an existing file
    Always,         // also one that replaces nothing (a saved job)
};

class OutputTarget {
public:
    OutputTarget() = default;
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;
    // Drops an unfinished output as Discard does.
    ~OutputTarget();

    // What Open returns when the file it reached is one of `inputs`.
    static constexpr int kIsAnInput = -1;

    // Opens the output file by name.  Returns 0, kIsAnInput, or the errno
    // of the failure; on either failure nothing has been created or
    // changed.  `inputs` are the files the merge reads, opened already.
    int Open(const std::string& name, const std::vector<FileIdentity>& inputs = {},
             FileAccess access = FileAccess::AsUsual);

    // Writes to the process's standard output, in place.  `closed` says the
    // process started without one (a stand-in then holds its place), which
    // makes this fail with EBADF.
    int OpenStandardOutput(bool closed);

    int fd() const { return fd_; }
    bool inPlace() const { return inPlace_; }
    // True when an output file existed before it was opened.
    bool existed() const { return existed_; }

    // Flushes a new file to the disk, once, when `which` asks it for this
    // one; the output is finished or discarded after.  Returns 0, or the
    // errno of the failure.  A file system that cannot flush a file (fsync
    // says EINVAL or not supported) has nothing to flush.
    int FlushToDisk(FlushNewFile which = FlushNewFile::WhenReplacing);

    // What Finish returns when `goOn` said no.
    static constexpr int kWithdrawn = -2;

    // Closes the output and, when it is a new file, flushes it as
    // FlushToDisk(which) does, unless that was done, and renames it over
    // the output.  Returns 0, or the errno of the failure (a failed flush
    // included), after which the new file is gone and an existing output as
    // it was.  A new file asks goOn, when given, last of all, right before
    // the rename: false withdraws it (kWithdrawn), the output as it was.
    // An output written in place has nothing to withdraw and asks nothing.
    int Finish(FlushNewFile which = FlushNewFile::WhenReplacing,
               const std::function<bool()>& goOn = {});

    // Closes the output without finishing it: a new file is removed, an
    // output written in place keeps what it has.
    void Discard();

private:
    bool IsAnInput(const struct stat& info) const;
    // `fd` is the output, opened; decides between replacing and writing in
    // place, and takes `fd` either way.
    int ReplaceOrWriteInPlace(int fd, const struct stat& info);
    // Gives up on an output whose new file could not be made ready: closes
    // `fd`, leaves the output as it was and returns `error`.
    int Refuse(int fd, int error);
    int OpenNew(const std::string& name);
    int OpenThroughDanglingLink(const std::string& name);
    int OpenInPlace(const std::string& name);
    int TakeInPlace(int fd, bool truncate);
    // Creates the new file in folder_, unnamed where the file system allows.
    int CreateUnfinished(mode_t mode);
    // Gives the new file the owner, group, mode, ACL and extended
    // attributes of `old`; 0 or the errno of what could not be kept.
    int KeepAttributes(int old, const struct stat& info);
    // The permission bits a file may have: all, or the owner's alone.
    mode_t AllowedMode() const;
    // Sets the new file's mode; a file system without modes has its files
    // all alike and is let be.  0 or the errno of the failure.
    int SetMode(mode_t mode);
    // Gives an unnamed new file its hidden name, just before the rename.
    int NameUnfinished();
    void DropUnfinished();
    void RemovePlaceholder();
    void CloseFolder();

    std::vector<FileIdentity> inputs_;
    FileAccess access_ = FileAccess::AsUsual;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool inPlace_ = false;
    bool existed_ = false;
    int folder_ = -1;           // the output's folder, held open while it is replaced
    std::string base_;          // the output's name in folder_
    std::string hidden_;        // the new file's name in folder_, once it has one
    bool unnamed_ = false;      // the new file has no name yet (O_TMPFILE)
    bool flushed_ = false;      // FlushToDisk has flushed it
    bool placeholder_ = false;  // base_ is an empty file made through a dangling link
    struct stat placeholderInfo_ = {};
};

// Removes the new file of a merge or a job being saved, if there is one.  Only
// async-signal-safe calls, so a signal handler may call it before the
// program ends; the engine installs no handler itself.
void RemoveUnfinishedOutput() noexcept;

#endif
