#include "replace/descriptor_names.h"

#include <atomic>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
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

}  // namespace

void NoteDescriptorsOpenAtStart()
{
    OpenAtStart().clear();
    // The folder's own descriptor is listed too; it is closed again before
    // anyone could name it, so it is left out below.
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                continue;
            const int fd = DescriptorNamed(std::string("/dev/fd/") + entry->d_name);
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
    if (name == "/dev/stdin")
        return 0;
    if (name == "/dev/stdout")
        return 1;
    if (name == "/dev/stderr")
        return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::size_t length = std::strlen(prefix);
        if (name.compare(0, length, prefix) != 0 || name.size() == length
            || name.size() > length + 9)
            continue;
        int fd = 0;
        for (std::size_t i = length; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9')
                return -1;
            fd = fd * 10 + (name[i] - '0');
        }
        return fd;
    }
    return -1;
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
