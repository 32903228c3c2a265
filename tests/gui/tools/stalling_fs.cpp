// A FUSE file system of one read-only file, lines.txt, holding the bytes
// of a given file.  A test stops its process (SIGSTOP) to make every open
// and read of the file wait, as a network file system that has stopped
// answering does, and lets it go on (SIGCONT).
//
//   stalling_fs MOUNTPOINT SOURCE
//
// Runs in the foreground, on one thread, until the file system is
// unmounted or the process is ended.
#define FUSE_USE_VERSION 31

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <fuse.h>
#include <sys/stat.h>

namespace {

const char* const kFile = "/lines.txt";
std::string content;

int GetAttributes(const char* path, struct stat* info, fuse_file_info*)
{
    std::memset(info, 0, sizeof *info);
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, kFile) != 0)
        return -ENOENT;
    info->st_mode = S_IFREG | 0444;
    info->st_nlink = 1;
    info->st_size = static_cast<off_t>(content.size());
    return 0;
}

int ReadFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags());
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags());
    fill(buffer, kFile + 1, nullptr, 0, fuse_fill_dir_flags());
    return 0;
}

int Open(const char* path, fuse_file_info* file)
{
    if (std::strcmp(path, kFile) != 0)
        return -ENOENT;
    if ((file->flags & O_ACCMODE) != O_RDONLY)
        return -EACCES;
    // Every read comes here, none from the page cache.
    file->direct_io = 1;
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    if (std::strcmp(path, kFile) != 0)
        return -ENOENT;
    const auto at = static_cast<std::size_t>(offset);
    if (offset < 0 || at >= content.size())
        return 0;
    const std::size_t count = std::min(size, content.size() - at);
    std::memcpy(buffer, content.data() + at, count);
    return static_cast<int>(count);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MOUNTPOINT SOURCE\n", argv[0]);
        return 2;
    }
    std::ifstream source(argv[2], std::ios::binary);
    if (!source) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 2;
    }
    content.assign(std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>());

    fuse_operations operations{};
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    operations.open = Open;
    operations.read = Read;
    char foreground[] = "-f";
    char oneThread[] = "-s";
    char* fuseArgv[] = {argv[0], foreground, oneThread, argv[1], nullptr};
    return fuse_main(4, fuseArgv, &operations, nullptr);
}
