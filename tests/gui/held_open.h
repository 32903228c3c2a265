// A file held in its open(), as a file another machine holds on a network
// file system: a write lease makes every other open() of it wait until the
// lease goes.  And the threads of this process that wait in openat().
#ifndef PLAITWORK_TESTS_GUI_HELD_OPEN_H
#define PLAITWORK_TESTS_GUI_HELD_OPEN_H

#include <csignal>
#include <set>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wx/string.h>

#include "tests/gui/gui_test_support.h"

namespace plaitwork_test {

// The ids of this process's threads.
inline std::set<std::string> Threads()
{
    std::set<std::string> ids;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        }
        ::closedir(tasks);
    }
    return ids;
}

// A thread that has come since `before` and waits in openat(), or "".
inline std::string NewThreadInOpen(const std::set<std::string>& before)
{
    for (const std::string& id : Threads()) {
        if (before.count(id))
            continue;
        const std::string call = ReadFile("/proc/self/task/" + id + "/syscall");
        if (call.rfind(std::to_string(SYS_openat) + " ", 0) == 0)
            return id;
    }
    return std::string();
}

// A write lease on a file for its lifetime: another open() of the file
// waits until the lease goes.  The kernel signals the holder when that
// happens, by SIGIO unless told otherwise, which would end the process.
class WriteLease {
public:
    explicit WriteLease(const wxString& path)
        : m_fd(::open(path.fn_str(), O_RDWR | O_CLOEXEC)), m_previous(std::signal(SIGIO, SIG_IGN))
    {
        m_held = m_fd >= 0 && ::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0;
    }
    ~WriteLease()
    {
        Release();
        std::signal(SIGIO, m_previous);
    }
    WriteLease(const WriteLease&) = delete;
    WriteLease& operator=(const WriteLease&) = delete;

    bool Held() const { return m_held; }
    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    void (*m_previous)(int);
    bool m_held = false;
};

}  // namespace plaitwork_test

#endif
