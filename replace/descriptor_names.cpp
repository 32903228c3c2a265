#include "replace/descriptor_names.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptors open at start; written once, before any thread starts.
std::vector<bool>& OpenAtStart()
{
    static std::vector<bool> open;
    return open;
}
std::atomic<bool> g_noted{false};

void Note(int fd)
{
    if (fd < 0)
        return;
    std::vector<bool>& open = OpenAtStart();
    if (static_cast<std::size_t>(fd) >= open.size())
        open.resize(static_cast<std::size_t>(fd) + 1);
    open[static_cast<std::size_t>(fd)] = true;
}

// A descriptor's number as a folder of descriptors lists it, or -1.
int DescriptorNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return -1;
    int fd = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        fd = fd * 10 + (c - '0');
    }
    return fd;
}

// The descriptor a name spelled the usual way stands for, or -1; this
// holds without /proc too.
int SpelledDescriptor(const std::string& name)
{
    if (name == "/dev/stdin")
        return 0;
    if (name == "/dev/stdout")
        return 1;
    if (name == "/dev/stderr")
        return 2;
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            return DescriptorNumber(name.substr(prefix.size()));
    }
    return -1;
}

std::string RealPath(const std::string& name)
{
    char* resolved = ::realpath(name.c_str(), nullptr);
    if (!resolved)
        return std::string();
    std::string path(resolved);
    std::free(resolved);
    return path;
}

// The numbers /proc gives this process: its own and each of its threads'.
// /proc/TID/fd of any thread of the process is the same table.
std::set<std::string> OwnProcessIds()
{
    std::set<std::string> ids{std::to_string(::getpid())};
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (DescriptorNumber(entry->d_name) >= 0)
                ids.insert(entry->d_name);
        }
        ::closedir(tasks);
    }
    return ids;
}

// Whether `folder`, a path without links, ".", ".." or doubled slashes, is
// this process's table of descriptors: PROC/ID/fd or PROC/ID/task/ID/fd,
// where PROC is where /proc/self lies and each ID one of this process's.
bool IsOwnDescriptorFolder(const std::string& folder)
{
    const std::string self = RealPath("/proc/self");
    const std::size_t slash = self.rfind('/');
    if (self.empty() || slash == std::string::npos)
        return false;
    const std::string proc = self.substr(0, slash + 1);
    if (folder.compare(0, proc.size(), proc) != 0 || folder.size() < 3
        || folder.compare(folder.size() - 3, 3, "/fd") != 0)
        return false;
    // ID or ID/task/ID between PROC and /fd.
    const std::string ids = folder.substr(proc.size(), folder.size() - 3 - proc.size());
    const std::set<std::string> own = OwnProcessIds();
    const std::size_t task = ids.find("/task/");
    if (task == std::string::npos)
        return own.count(ids) > 0;
    return own.count(ids.substr(0, task)) > 0 && own.count(ids.substr(task + 6)) > 0;
}

// At most as many links as the kernel follows in one name (its
// MAXSYMLINKS): a longer chain fails to open anyway (ELOOP).
constexpr int kMostLinks = 40;

// The descriptor a name reaches through this process's table, whatever
// its spelling: doubled slashes, /proc/thread-self/fd, /proc/PID/fd, a
// thread's /proc/PID/task/TID/fd, a link to one of those, or a link to the
// folder followed by the number.  Each link of the name's last part is
// followed in turn; the folder it lies in is resolved whole.
int ReachedDescriptor(std::string name)
{
    for (int links = 0; links <= kMostLinks; ++links) {
        while (name.size() > 1 && name.back() == '/')
            name.pop_back();
        const std::size_t slash = name.rfind('/');
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : name.substr(0, slash);
        const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
        const std::string realFolder = RealPath(folder);
        if (realFolder.empty())
            return -1;
        if (IsOwnDescriptorFolder(realFolder))
            return DescriptorNumber(last);
        const std::string at = (realFolder == "/" ? "" : realFolder) + "/" + last;
        struct stat info;
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return -1;
        std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
        const ssize_t length = ::readlink(at.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return -1;
        const std::string to(target.data(), static_cast<std::size_t>(length));
        name = to[0] == '/' ? to : (realFolder == "/" ? "" : realFolder) + "/" + to;
    }
    return -1;
}

}  // namespace

void NoteDescriptorsOpenAtStart()
{
    OpenAtStart().clear();
    // The folder's own descriptor is listed too; it is closed again before
    // anyone could name it, so it is left out below.
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder)) {
            const int fd = DescriptorNumber(entry->d_name);
            if (fd != own)
                Note(fd);
        }
        ::closedir(folder);
    } else {
        // Without /proc, asking each of the usual range is enough: a shell
        // hands over small numbers.
        for (int fd = 0; fd < 1024; ++fd)
            if (::fcntl(fd, F_GETFD) != -1)
                Note(fd);
    }
    g_noted.store(true);
}

int DescriptorNamed(const std::string& name)
{
    const int spelled = SpelledDescriptor(name);
    return spelled >= 0 || name.empty() ? spelled : ReachedDescriptor(name);
}

bool NamesADescriptorOpenedSinceStart(const std::string& name)
{
    if (!g_noted.load())
        return false;
    const int fd = DescriptorNamed(name);
    if (fd < 0)
        return false;
    const std::vector<bool>& open = OpenAtStart();
    return static_cast<std::size_t>(fd) >= open.size() || !open[static_cast<std::size_t>(fd)];
}
