#include "replace/output_target.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include <acl/libacl.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "replace/descriptor_names.h"
#include "replace/open_retrying.h"
#include "replace/system_calls.h"

namespace {

// A file that a signal handler must remove, named relative to a folder held
// open, so that any path length is covered.  Kept where the handler can
// reach it without allocating: the name in a fixed buffer (a name in a
// folder is at most NAME_MAX bytes), published only once complete.
struct HeldName {
    std::atomic<int> set{0};
    std::atomic<int> folder{-1};
    char name[NAME_MAX + 1] = {};
    // For a placeholder: removed only while it is still this empty file.
    bool checkIdentity = false;
    dev_t device = 0;
    ino_t inode = 0;
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads these");

HeldName g_unfinished;
HeldName g_placeholder;

void Publish(HeldName& held, int folder, const std::string& name, const struct stat* identity)
{
    held.set.store(0);
    if (name.size() >= sizeof held.name)
        return;  // longer than any name a folder can hold: it was never created
    std::memcpy(held.name, name.c_str(), name.size() + 1);
    held.checkIdentity = identity != nullptr;
    held.device = identity ? identity->st_dev : 0;
    held.inode = identity ? identity->st_ino : 0;
    held.folder.store(folder);
    held.set.store(1);
}

void Withdraw(HeldName& held)
{
    held.set.store(0);
}

// Only async-signal-safe calls.
void RemoveHeld(const HeldName& held) noexcept
{
    if (!held.set.load())
        return;
    const int folder = held.folder.load();
    if (held.checkIdentity) {
        struct stat info;
        if (::fstatat(folder, held.name, &info, AT_SYMLINK_NOFOLLOW) != 0
            || info.st_dev != held.device || info.st_ino != held.inode || info.st_size != 0)
            return;
    }
    ::unlinkat(folder, held.name, 0);
}

// Holds back every signal that can be held for as long as it lives, so that
// creating, naming or renaming the new file and recording it happen as one
// step as far as a signal handler calling RemoveUnfinishedOutput can tell.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// A hidden name for the new file, with a random part, so that it never
// stands for the output itself and is unlikely to be anybody else's.
std::string HiddenName()
{
    static std::mt19937_64 random(
        std::random_device{}()
        ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ static_cast<std::uint64_t>(::getpid()));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = ".plaitwork-";
    std::uint64_t bits = random();
    for (int i = 0; i < 10; ++i, bits /= 62)
        name += letters[bits % 62];
    return name + ".tmp";
}

// The folder that holds the file open on `fd`, opened, and the file's name
// in it; -1 when it cannot be told for certain (no /proc, a path too long
// for the kernel to give, the file renamed or removed meanwhile).
int FolderOfOpenFile(int fd, const struct stat& info, std::string& base)
{
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char path[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path || path[0] != '/')
        return -1;
    std::string whole(path, static_cast<std::size_t>(n));
    const std::size_t slash = whole.rfind('/');
    base = whole.substr(slash + 1);
    const std::string folderPath = slash == 0 ? std::string("/") : whole.substr(0, slash);
    const int folder =
        OpenRetryingOnInterrupt(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    struct stat named;
    if (base.empty() || ::fstatat(folder, base.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
        ::close(folder);
        return -1;
    }
    return folder;
}

// Whether a rename by this process would be refused by the folder's sticky
// bit: only the file's owner, the folder's owner and a privileged process
// may replace a file there.
bool StickyFolderRefusesRename(int folder, const struct stat& file)
{
    struct stat info;
    if (::fstat(folder, &info) != 0)
        return true;
    const uid_t me = ::geteuid();
    return (info.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && info.st_uid != me;
}

// A file mounted over another name (a single bind-mounted file, as
// containers have) cannot be replaced by a rename, which the kernel refuses
// with EBUSY; like the shell's `>`, the merge writes it in place.
bool IsMountPoint(int fd)
{
    struct statx info;
    return ::statx(fd, "", AT_EMPTY_PATH, 0, &info) == 0
           && (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
           && (info.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

bool NotSupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Whether what KeepAttributes could not keep cannot be kept by this user or
// on this file system at all (another user's file, a group not theirs, a
// trusted.* attribute, a file system without ACLs), so that writing in
// place is the only way to keep it.  Any other failure (a full disk, a
// quota, an I/O error, no memory) is no reason to write in place, where it
// would hit the output as well.
bool CannotBeKeptHere(int error)
{
    return error == EPERM || error == EACCES || NotSupported(error);
}

// fsync, again after EINTR.  A file system that cannot flush a file
// (EINVAL, or not supported) has nothing that a flush would add.
int FlushedFile(int fd)
{
    while (SystemCalls().fsync(fd) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EINVAL || NotSupported(errno))
            return 0;
        return errno;
    }
    return 0;
}

bool HasExtendedAcl(int fd)
{
    acl_t acl = ::acl_get_fd(fd);
    if (!acl)
        return false;
    const bool extended = ::acl_equiv_mode(acl, nullptr) != 0;
    ::acl_free(acl);
    return extended;
}

}  // namespace

OutputTarget::~OutputTarget()
{
    Discard();
}

bool OutputTarget::IsAnInput(const struct stat& info) const
{
    const std::optional<FileIdentity> output = StoredFileIdentity(info);
    return output && std::find(inputs_.begin(), inputs_.end(), *output) != inputs_.end();
}

int OutputTarget::Open(const std::string& name, const std::vector<FileIdentity>& inputs,
                       FileAccess access)
{
    inputs_ = inputs;
    access_ = access;
    // "/dev/stdout" into a pipe, a socket or a terminal: the stream the
    // program was given, written in place as the shell would.  Named like
    // that, a socket cannot be opened again at all.
    const int stream = DescriptorNamed(name);
    if (stream >= 0) {
        struct stat info;
        if (::fstat(stream, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            if (IsAnInput(info))
                return kIsAnInput;
            const int copy = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
            if (copy < 0)
                return errno;
            existed_ = true;
            return TakeInPlace(copy, false);
        }
    }

    // O_NONBLOCK: a FIFO must not wait for a reader here; without O_CREAT,
    // so that opening creates nothing.
    const int fd =
        OpenRetryingOnInterrupt(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENXIO)  // a FIFO with no reader yet: wait for one, as the shell does
            return OpenInPlace(name);
        if (error == ENOENT)
            return OpenNew(name);
        return error;
    }
    existed_ = true;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // The name was compared with the inputs' before anything was opened;
    // the file it reached now is compared too, since a name can reach
    // another file than it did then (a descriptor opened meanwhile, a link
    // changed).  Nothing has been written or truncated yet.
    if (IsAnInput(info)) {
        ::close(fd);
        return kIsAnInput;
    }
    if (!S_ISREG(info.st_mode))
        return TakeInPlace(fd, false);
    return ReplaceOrWriteInPlace(fd, info);
}

int OutputTarget::ReplaceOrWriteInPlace(int fd, const struct stat& info)
{
    if (folder_ < 0 && info.st_nlink == 1 && !IsMountPoint(fd))
        folder_ = FolderOfOpenFile(fd, info, base_);
    if (folder_ >= 0 && !StickyFolderRefusesRename(folder_, info)) {
        // Private until its owner and mode are set.
        int error = CreateUnfinished(0600);
        if (error == 0) {
            error = KeepAttributes(fd, info);
            if (error == 0) {
                ::close(fd);
                return 0;
            }
            DropUnfinished();
            if (!CannotBeKeptHere(error))
                return Refuse(fd, error);
            // What cannot be kept on a new file is kept by writing in place.
        } else if (error != EACCES && error != EPERM) {
            // Only a folder that refuses new files leads to writing in place;
            // any other failure (a full disk, say) would hit the output too.
            return Refuse(fd, error);
        }
    }
    CloseFolder();
    // A placeholder written in place is the output from now on.
    if (placeholder_) {
        Withdraw(g_placeholder);
        placeholder_ = false;
    }
    return TakeInPlace(fd, true);
}

int OutputTarget::Refuse(int fd, int error)
{
    ::close(fd);
    RemovePlaceholder();
    CloseFolder();
    return error;
}

int OutputTarget::OpenNew(const std::string& name)
{
    struct stat info;
    if (::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        return OpenThroughDanglingLink(name);

    const std::size_t slash = name.rfind('/');
    base_ = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base_.empty() || base_ == "." || base_ == "..")
        return EISDIR;
    const std::string folderPath = slash == std::string::npos ? std::string(".")
                                   : slash == 0               ? std::string("/")
                                                              : name.substr(0, slash);
    folder_ = OpenRetryingOnInterrupt(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return errno;
    // 0666 less the umask, as for any new file; the owner's alone, whatever
    // the umask, for a private one.
    int error = CreateUnfinished(AllowedMode() & 0666);
    if (error == 0 && access_ == FileAccess::OwnerOnly && (error = SetMode(0600)) != 0)
        DropUnfinished();
    if (error)
        CloseFolder();
    return error;
}

// What `>` does: the kernel follows the link, if it may, and creates the
// file it names.  That empty file stands in for the output until the merge
// takes its place, and is removed again should the merge fail.
int OutputTarget::OpenThroughDanglingLink(const std::string& name)
{
    const int fd = OpenRetryingOnInterrupt(
        name.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, AllowedMode() & 0666);
    if (fd < 0)
        return errno;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (!S_ISREG(info.st_mode) || info.st_size != 0) {
        // Something else took the name meanwhile: an output that exists.
        existed_ = true;
        if (IsAnInput(info)) {
            ::close(fd);
            return kIsAnInput;
        }
        return S_ISREG(info.st_mode) ? ReplaceOrWriteInPlace(fd, info) : TakeInPlace(fd, false);
    }
    if (info.st_nlink == 1)
        folder_ = FolderOfOpenFile(fd, info, base_);
    if (folder_ >= 0) {
        SignalsHeld held;
        placeholder_ = true;
        placeholderInfo_ = info;
        Publish(g_placeholder, folder_, base_, &placeholderInfo_);
    }
    return ReplaceOrWriteInPlace(fd, info);
}

int OutputTarget::OpenInPlace(const std::string& name)
{
    const int fd = OpenRetryingOnInterrupt(
        name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    existed_ = true;
    return TakeInPlace(fd, false);
}

int OutputTarget::TakeInPlace(int fd, bool truncate)
{
    // Writes may wait from now on, as they would in place for the shell.
    const int flags = ::fcntl(fd, F_GETFL);
    if ((flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        || (truncate && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    ownsFd_ = true;
    inPlace_ = true;
    return 0;
}

int OutputTarget::OpenStandardOutput(bool closed)
{
    inPlace_ = true;
    if (closed)
        return EBADF;
    fd_ = STDOUT_FILENO;
    ownsFd_ = false;
    return 0;
}

int OutputTarget::CreateUnfinished(mode_t mode)
{
    // An unnamed file must be given a name at the end, through /proc or,
    // with privilege, AT_EMPTY_PATH; without either, a named one is used.
    if (::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0) {
        const int fd =
            OpenAtRetryingOnInterrupt(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            fd_ = fd;
            ownsFd_ = true;
            inPlace_ = false;
            unnamed_ = true;
            return 0;
        }
        // Not on this file system: a named file instead.  Anything else
        // (a folder that refuses new files, a full disk) holds for both.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = HiddenName();
        SignalsHeld held;
        const int fd = OpenAtRetryingOnInterrupt(
            folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0) {
            Publish(g_unfinished, folder_, name, nullptr);
            fd_ = fd;
            ownsFd_ = true;
            inPlace_ = false;
            hidden_ = name;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int OutputTarget::KeepAttributes(int old, const struct stat& info)
{
    struct stat now;
    if (::fstat(fd_, &now) != 0)
        return errno;
    // The kernel decides whether the owner and group can be kept: a user
    // may give a file only to a group of their own, and only root may give
    // it to another user.  Before the mode, since chown clears set-id bits.
    if ((now.st_uid != info.st_uid || now.st_gid != info.st_gid)
        && SystemCalls().fchown(fd_, info.st_uid, info.st_gid) != 0)
        return errno;
    const mode_t mode = info.st_mode & AllowedMode();
    if (const int error = SetMode(mode))
        return error;
    // The ACL, when either file has more than its mode says (the new one
    // may have taken a default ACL from the folder).
    if (acl_t acl = SystemCalls().aclGetFd(old)) {
        int error = 0;
        if ((::acl_equiv_mode(acl, nullptr) != 0 || HasExtendedAcl(fd_))
            && SystemCalls().aclSetFd(fd_, acl) != 0)
            error = errno;
        ::acl_free(acl);
        if (error)
            return error;
    } else if (!NotSupported(errno)) {
        return errno;
    }
    if (SystemCalls().copyAttributes(old, fd_) != 0)
        return errno;
    // An ACL, the old file's or one the folder gave the new file, can let
    // the group or others in; set again last, the mode has the final word.
    if (access_ == FileAccess::OwnerOnly)
        return SetMode(mode);
    return 0;
}

mode_t OutputTarget::AllowedMode() const
{
    return access_ == FileAccess::OwnerOnly ? 07700 : 07777;
}

int OutputTarget::SetMode(mode_t mode)
{
    // A file system without modes (vfat, some FUSE mounts) refuses this;
    // its files all look alike anyway.
    if (SystemCalls().fchmod(fd_, mode) != 0 && errno != EPERM && !NotSupported(errno))
        return errno;
    return 0;
}

int OutputTarget::NameUnfinished()
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = HiddenName();
        SignalsHeld held;
        int result = ::linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (result != 0 && errno != EEXIST)
            result = ::linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH);
        if (result == 0) {
            Publish(g_unfinished, folder_, name, nullptr);
            hidden_ = name;
            unnamed_ = false;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

int OutputTarget::FlushToDisk(FlushNewFile which)
{
    if (fd_ < 0 || inPlace_ || flushed_ || !(existed_ || which == FlushNewFile::Always))
        return 0;
    const int error = FlushedFile(fd_);
    flushed_ = error == 0;
    return error;
}

int OutputTarget::Finish(FlushNewFile which, const std::function<bool()>& goOn)
{
    if (fd_ < 0)
        return 0;
    // On the disk before it takes the output's name, so that after a power
    // cut the name leads to the old file or the new one, whole.
    int error = FlushToDisk(which);
    // Named while still open: /proc/self/fd needs the descriptor.
    if (error == 0 && unnamed_)
        error = NameUnfinished();
    // Linux releases the descriptor even when close() is interrupted.
    if (ownsFd_ && SystemCalls().close(fd_) != 0 && errno != EINTR && error == 0)
        error = errno;
    fd_ = -1;
    unnamed_ = false;
    flushed_ = false;
    if (!inPlace_) {
        // The last moment the old output can still be kept: everything
        // before (the flush, the naming, the close) may take long.
        if (error == 0 && goOn && !goOn())
            error = kWithdrawn;
        SignalsHeld held;
        if (error == 0 && ::renameat(folder_, hidden_.c_str(), folder_, base_.c_str()) != 0)
            error = errno;
        if (error != 0 && !hidden_.empty())
            ::unlinkat(folder_, hidden_.c_str(), 0);
        Withdraw(g_unfinished);
        hidden_.clear();
        if (error != 0)
            RemovePlaceholder();
        Withdraw(g_placeholder);
        placeholder_ = false;
    }
    CloseFolder();
    return error;
}

void OutputTarget::DropUnfinished()
{
    if (fd_ >= 0 && ownsFd_)
        ::close(fd_);
    fd_ = -1;
    unnamed_ = false;
    flushed_ = false;
    if (!hidden_.empty()) {
        SignalsHeld held;
        ::unlinkat(folder_, hidden_.c_str(), 0);
        Withdraw(g_unfinished);
        hidden_.clear();
    }
}

void OutputTarget::RemovePlaceholder()
{
    if (!placeholder_)
        return;
    SignalsHeld held;
    RemoveHeld(g_placeholder);
    Withdraw(g_placeholder);
    placeholder_ = false;
}

void OutputTarget::CloseFolder()
{
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

void OutputTarget::Discard()
{
    DropUnfinished();
    // Written in place, the placeholder is the output and keeps what it has.
    if (!inPlace_)
        RemovePlaceholder();
    CloseFolder();
}

void RemoveUnfinishedOutput() noexcept
{
    RemoveHeld(g_unfinished);
    RemoveHeld(g_placeholder);
}
