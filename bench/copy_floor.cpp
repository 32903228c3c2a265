// copy_floor: the least a program that reads its inputs into its own memory
// can do to join them.  Reads each input in 256 KiB pieces with read() and
// writes every byte to the output with write(): no line is looked at.  The
// benchmark measures plaitwork-cli against it.
//
//   copy_floor OUT IN...    OUT "-" writes to standard output
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPiece = 256 * 1024;

bool WriteAll(int fd, const char* data, std::size_t n)
{
    while (n) {
        const ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

int Fail(const char* what, const char* name)
{
    std::fprintf(stderr, "copy_floor: %s %s: %s\n", what, name, std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: copy_floor OUT IN...\n");
        return 2;
    }
    const bool toStdout = std::strcmp(argv[1], "-") == 0;
    const int out = toStdout ? STDOUT_FILENO : ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0)
        return Fail("cannot open", argv[1]);
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (int i = 2; i < argc; ++i) {
        const int in = ::open(argv[i], O_RDONLY);
        if (in < 0)
            return Fail("cannot open", argv[i]);
        for (;;) {
            const ssize_t got = ::read(in, buffer.get(), kPiece);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return Fail("cannot read", argv[i]);
            if (got == 0)
                break;
            if (!WriteAll(out, buffer.get(), static_cast<std::size_t>(got)))
                return Fail("cannot write", argv[1]);
        }
        ::close(in);
    }
    if (!toStdout && ::close(out) != 0)
        return Fail("cannot close", argv[1]);
    return 0;
}
