#include "merge/output_target.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/system_calls.h"

namespace {

// The new file under way, kept where a signal handler can reach it without
// allocating: the path in a fixed buffer, published only once complete.
char g_unfinishedPath[4096];
volatile std::sig_atomic_t g_unfinishedSet = 0;

void PublishUnfinished(const std::string& path)
{
    if (path.size() >= sizeof g_unfinishedPath)
        return;  // too long to hold; such a name is rare and unlink would refuse it anyway
    g_unfinishedSet = 0;
    std::memcpy(g_unfinishedPath, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_unfinishedSet = 1;
}

void WithdrawUnfinished()
{
    g_unfinishedSet = 0;
}

// Holds back every signal that can be held for as long as it lives, so that
// creating or renaming the new file and recording it happen as one step as
// far as a signal handler calling RemoveUnfinishedOutput can tell.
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

int OpenRetrying(const char* name, int flags, mode_t mode)
{
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// "dir/" of "dir/name", "" for a name without a folder.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a name finally refers to, following symbolic links the way
// open() would, so that the file behind a link is replaced, not the link.
int ResolveLinks(std::string name, std::string& target)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = name;
            return 0;
        }
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t n = ::readlink(name.c_str(), &link[0], link.size());
        if (n < 0)
            return errno;
        if (static_cast<std::size_t>(n) >= link.size())
            continue;  // the link changed while it was read: look again
        link.resize(static_cast<std::size_t>(n));
        name = (!link.empty() && link[0] == '/') ? link : FolderOf(name) + link;
    }
    return ELOOP;
}

// A name for the new file: hidden, with a random part, so that it never
// stands for the output itself and is unlikely to be anybody else's.
std::string NewFileName(const std::string& target)
{
    static std::mt19937_64 random(
        std::random_device{}()
        ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ static_cast<std::uint64_t>(::getpid()));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = FolderOf(target) + ".plaitwork-";
    std::uint64_t bits = random();
    for (int i = 0; i < 10; ++i, bits /= 62)
        name += letters[bits % 62];
    return name + ".tmp";
}

}  // namespace

OutputTarget::~OutputTarget()
{
    Discard();
}

int OutputTarget::Open(const std::string& name)
{
    std::string target;
    if (const int error = ResolveLinks(name, target))
        return error;

    struct stat info;
    if (::stat(target.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return errno;
        // A new output: 0666 less the umask, as for any new file.
        return CreateBeside(target, 0666);
    }
    existed_ = true;
    if (!S_ISREG(info.st_mode))
        return OpenInPlace(name);

    // An output that may not be written is refused, as it would be in
    // place.  O_NONBLOCK: should it have become a FIFO meanwhile, this
    // must not wait for a reader.
    const int probe = OpenRetrying(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK, 0);
    if (probe < 0)
        return errno;
    if (::fstat(probe, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(probe);
        return OpenInPlace(name);
    }

    if (info.st_nlink == 1) {
        // Private until its mode is set, then the output's own bits.
        const int error = CreateBeside(target, 0600);
        if (error == 0) {
            ::close(probe);
            // Keep the owner too where allowed (as root); failing that,
            // the file belongs to whoever merged, as a new file would.
            if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid())
                && ::fchown(fd_, info.st_uid, info.st_gid) != 0) {
            }
            if (::fchmod(fd_, info.st_mode & 07777) != 0) {
                const int chmodError = errno;
                Discard();
                return chmodError;
            }
            return 0;
        }
        // Only a folder that refuses new files leads to writing in place;
        // any other failure (a full disk, say) would hit the output as well.
        if (error != EACCES && error != EPERM) {
            ::close(probe);
            return error;
        }
    }

    if (::ftruncate(probe, 0) != 0) {
        const int error = errno;
        ::close(probe);
        return error;
    }
    fd_ = probe;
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

int OutputTarget::CreateBeside(const std::string& target, unsigned mode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = NewFileName(target);
        if (name == target)
            continue;
        SignalsHeld held;
        const int fd = OpenRetrying(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY,
                                    static_cast<mode_t>(mode));
        if (fd >= 0) {
            PublishUnfinished(name);
            fd_ = fd;
            ownsFd_ = true;
            inPlace_ = false;
            newFile_ = name;
            target_ = target;
            return 0;
        }
        const int error = errno;
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int OutputTarget::OpenInPlace(const std::string& name)
{
    const int fd = OpenRetrying(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno;
    fd_ = fd;
    ownsFd_ = true;
    inPlace_ = true;
    return 0;
}

int OutputTarget::Finish()
{
    if (fd_ < 0)
        return 0;
    int error = 0;
    // Linux releases the descriptor even when close() is interrupted.
    if (ownsFd_ && SystemCalls().close(fd_) != 0 && errno != EINTR)
        error = errno;
    fd_ = -1;
    if (!inPlace_) {
        SignalsHeld held;
        if (error == 0 && ::rename(newFile_.c_str(), target_.c_str()) != 0)
            error = errno;
        if (error != 0)
            ::unlink(newFile_.c_str());
        WithdrawUnfinished();
        newFile_.clear();
    }
    return error;
}

void OutputTarget::Discard()
{
    if (fd_ >= 0 && ownsFd_)
        ::close(fd_);
    fd_ = -1;
    if (!newFile_.empty()) {
        SignalsHeld held;
        ::unlink(newFile_.c_str());
        WithdrawUnfinished();
        newFile_.clear();
    }
}

void RemoveUnfinishedOutput() noexcept
{
    if (g_unfinishedSet)
        ::unlink(g_unfinishedPath);
}
