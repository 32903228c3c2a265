// Loaded into plaitwork-cli with LD_PRELOAD by the process tests, to give
// it a machine it cannot otherwise meet in a test:
//   PLAITWORK_FAULT_NO_TMPFILE=1   the file system has no unnamed files
//                                  (O_TMPFILE fails with EOPNOTSUPP, as on
//                                  NFS or vfat), so the named new file and
//                                  its removal on a signal are used;
//   PLAITWORK_FAULT_NO_DEV_NULL=1  /dev/null cannot be opened (ENOENT), as
//                                  in a bare chroot or sandbox.
// Every other open goes through to the system's.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>

namespace {

bool Set(const char* name)
{
    const char* value = std::getenv(name);
    return value && std::strcmp(value, "1") == 0;
}

// True, with errno set, when this open is to fail.
bool Refused(const char* path, int flags)
{
    if ((flags & O_TMPFILE) == O_TMPFILE && Set("PLAITWORK_FAULT_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return true;
    }
    if (path && std::strcmp(path, "/dev/null") == 0 && Set("PLAITWORK_FAULT_NO_DEV_NULL")) {
        errno = ENOENT;
        return true;
    }
    return false;
}

template <class Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(arguments, unsigned))
               : 0;
}

}  // namespace

#define PLAITWORK_SHIM_OPEN(name)                                   \
    extern "C" int name(const char* path, int flags, ...)           \
    {                                                               \
        va_list arguments;                                          \
        va_start(arguments, flags);                                 \
        const mode_t mode = ModeOf(flags, arguments);               \
        va_end(arguments);                                          \
        if (Refused(path, flags))                                   \
            return -1;                                              \
        static const OpenFunction next = Next<OpenFunction>(#name); \
        return next(path, flags, mode);                             \
    }

#define PLAITWORK_SHIM_OPENAT(name)                                     \
    extern "C" int name(int folder, const char* path, int flags, ...)   \
    {                                                                   \
        va_list arguments;                                              \
        va_start(arguments, flags);                                     \
        const mode_t mode = ModeOf(flags, arguments);                   \
        va_end(arguments);                                              \
        if (Refused(path, flags))                                       \
            return -1;                                                  \
        static const OpenAtFunction next = Next<OpenAtFunction>(#name); \
        return next(folder, path, flags, mode);                         \
    }

PLAITWORK_SHIM_OPEN(open)
PLAITWORK_SHIM_OPEN(open64)
PLAITWORK_SHIM_OPENAT(openat)
PLAITWORK_SHIM_OPENAT(openat64)

// The checked forms that _FORTIFY_SOURCE calls when no mode is given.
extern "C" int __open_2(const char* path, int flags)
{
    return open(path, flags);
}
extern "C" int __open64_2(const char* path, int flags)
{
    return open64(path, flags);
}
extern "C" int __openat_2(int folder, const char* path, int flags)
{
    return openat(folder, path, flags);
}
extern "C" int __openat64_2(int folder, const char* path, int flags)
{
    return openat64(folder, path, flags);
}
