// Saving a job replaces the file as the merge replaces its output: a link
// stays a link, the file keeps its mode, ACL and attributes, is never
// readable by others while it is written, is on the disk before it takes
// the job's name, and a failure or a signal part way leaves the old job and
// no other file; a job written in place that fails part way says so.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "job/job_file.h"
#include "replace/output_target.h"
#include "replace/system_calls.h"
#include "tests/job/job_folder.h"

namespace {

namespace fs = std::filesystem;

const char kOld[] = "# an old job\n";

// What the injected calls saw and do.
struct SaveFaults {
    int writeError = 0;           // fail every write with this errno
    bool signalAtWrite = false;   // run the signal handler's clean-up at the first write
    bool noUnnamedFiles = false;  // O_TMPFILE is refused, as on NFS or vfat
    mode_t modeWhileWritten = 0;  // the new file's mode at its first write
    int fsyncError = 0;           // fail every fsync with this errno
    int fsyncCalls = 0;
    off_t sizeFlushed = -1;       // the size of the file flushed
    std::string jobWhileFlushed;  // the job file's bytes at the flush
    std::string jobPath;          // the job file, read at the flush
};
SaveFaults g_faults;

ssize_t WatchedWrite(int fd, const void* buffer, std::size_t count)
{
    struct stat info;
    if (g_faults.modeWhileWritten == 0 && ::fstat(fd, &info) == 0)
        g_faults.modeWhileWritten = info.st_mode & 07777;
    if (g_faults.signalAtWrite)
        RemoveUnfinishedOutput();
    if (g_faults.writeError) {
        errno = g_faults.writeError;
        return -1;
    }
    return ::write(fd, buffer, count);
}

int WatchedOpenAt(int folder, const char* name, int flags, mode_t mode)
{
    if (g_faults.noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

int WatchedFsync(int fd)
{
    ++g_faults.fsyncCalls;
    struct stat info;
    if (::fstat(fd, &info) == 0)
        g_faults.sizeFlushed = info.st_size;
    std::ifstream job(g_faults.jobPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << job.rdbuf();
    g_faults.jobWhileFlushed = job ? bytes.str() : "(no job file)";
    if (g_faults.fsyncError) {
        errno = g_faults.fsyncError;
        return -1;
    }
    return ::fsync(fd);
}

class JobSaveTest : public plaitwork_test::JobFolderTest {
protected:
    void SetUp() override
    {
        JobFolderTest::SetUp();
        g_faults = SaveFaults();
        saved_ = SystemCalls();
        SystemCalls().write = WatchedWrite;
        SystemCalls().openat = WatchedOpenAt;
        SystemCalls().fsync = WatchedFsync;
    }

    void TearDown() override
    {
        SystemCalls() = saved_;
        JobFolderTest::TearDown();
    }

    JobWriteResult Save(const std::string& name)
    {
        MergeRequest request;
        request.left.fromFile = true;
        request.left.fileName = PathOf("in.txt");
        return WriteJobFile(PathOf(name), name, request);
    }

    EngineSystemCalls saved_;
};

TEST_F(JobSaveTest, ThroughALinkTheLinkStaysAndItsFileIsReplaced)
{
    WriteText("real.plaitwork", kOld);
    fs::create_symlink("real.plaitwork", dir_ / "link.plaitwork");

    ASSERT_TRUE(Save("link.plaitwork").ok);

    EXPECT_TRUE(fs::is_symlink(dir_ / "link.plaitwork"));
    EXPECT_NE(ReadBack("real.plaitwork"), kOld);
    EXPECT_NE(ReadBack("real.plaitwork").find("[left]"), std::string::npos);
    EXPECT_EQ(Names(), (std::set<std::string>{"real.plaitwork", "link.plaitwork"}));
}

// A private job stays private, also while the new one is written: the new
// file is readable by its owner alone until it has the old one's mode.
TEST_F(JobSaveTest, PrivateJobIsNeverReadableByOthers)
{
    WriteText("job.plaitwork", kOld);
    ASSERT_EQ(::chmod(PathOf("job.plaitwork").c_str(), 0600), 0);
    const mode_t saved = ::umask(0);

    const JobWriteResult result = Save("job.plaitwork");
    ::umask(saved);

    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(g_faults.modeWhileWritten & 077, 0u) << std::oct << g_faults.modeWhileWritten;
    struct stat info;
    ASSERT_EQ(::stat(PathOf("job.plaitwork").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_NE(ReadBack("job.plaitwork"), kOld);
}

TEST_F(JobSaveTest, AclAndExtendedAttributeAreKept)
{
    WriteText("job.plaitwork", kOld);
    const std::string path = PathOf("job.plaitwork");
    acl_t acl = acl_from_text("u::rw-,u:1234:r--,g::r--,m::r--,o::---");
    ASSERT_NE(acl, nullptr);
    const bool hasAcl = acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
    acl_free(acl);
    const std::string value = "kept";
    const bool hasAttribute =
        ::setxattr(path.c_str(), "user.plaitwork.note", value.data(), value.size(), 0) == 0;
    if (!hasAcl || !hasAttribute)
        GTEST_SKIP() << "the file system of " << dir_ << " takes no ACLs or user.* attributes";
    acl_t before = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);

    ASSERT_TRUE(Save("job.plaitwork").ok);

    acl_t after = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(acl_cmp(before, after), 0);
    acl_free(before);
    acl_free(after);
    char got[16] = {};
    const ssize_t n = ::getxattr(path.c_str(), "user.plaitwork.note", got, sizeof got);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), value);
    EXPECT_NE(ReadBack("job.plaitwork"), kOld);
}

// A full disk, or a signal whose handler removes the unfinished file, part
// way through the new job: with the new file unnamed and with it named
// (where the file system has no unnamed files), the old job is kept and
// nothing else is left.
TEST_F(JobSaveTest, FailureOrSignalPartWayKeepsTheOldJobAndLeavesNothing)
{
    struct Row {
        const char* name;
        int writeError;
        bool signal;
    };
    for (const Row row : {Row{"full disk", ENOSPC, false}, Row{"signal", 0, true}}) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (named ? ", named new file" : ", unnamed"));
            WriteText("job.plaitwork", kOld);
            g_faults = SaveFaults();
            g_faults.writeError = row.writeError;
            g_faults.signalAtWrite = row.signal;
            g_faults.noUnnamedFiles = named;

            const JobWriteResult result = Save("job.plaitwork");

            if (row.writeError) {
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(result.message,
                          "job.plaitwork: Couldn't save the job: No space left "
                          "on device.  Nothing was written.");
                EXPECT_EQ(ReadBack("job.plaitwork"), kOld);
            } else if (named) {
                // The handler removed the named new file; the program, had
                // it ended there, would have left the old job alone.
                EXPECT_FALSE(result.ok);
                EXPECT_EQ(ReadBack("job.plaitwork"), kOld);
            } else {
                // Nothing to remove: an unnamed file is gone with the program.
                EXPECT_TRUE(result.ok) << result.message;
                EXPECT_NE(ReadBack("job.plaitwork"), kOld);
            }
            EXPECT_EQ(Names(), (std::set<std::string>{"job.plaitwork"}));
        }
    }
}

// A saved job is on the disk before it takes the job's name, so that a
// power cut leaves the old job or the new one, whole: flushed once, with
// all its bytes, while the old job is still there (or none yet); a flush
// that fails keeps the old job and says so.  Saved over a job and as a new
// one, with the new file unnamed and under a hidden name.
TEST_F(JobSaveTest, SaveIsFlushedBeforeItTakesTheJobsName)
{
    for (const bool existing : {true, false}) {
        for (const bool named : {false, true}) {
            for (const int error : {0, EIO}) {
                SCOPED_TRACE(std::string(existing ? "over a job" : "new job")
                             + (named ? ", named new file" : ", unnamed") + ", fsync "
                             + (error ? std::strerror(error) : "succeeds"));
                fs::remove(dir_ / "job.plaitwork");
                if (existing)
                    WriteText("job.plaitwork", kOld);
                g_faults = SaveFaults();
                g_faults.noUnnamedFiles = named;
                g_faults.fsyncError = error;
                g_faults.jobPath = PathOf("job.plaitwork");

                const JobWriteResult result = Save("job.plaitwork");

                EXPECT_EQ(g_faults.fsyncCalls, 1);
                EXPECT_EQ(g_faults.jobWhileFlushed, existing ? kOld : "(no job file)");
                if (error) {
                    EXPECT_FALSE(result.ok);
                    EXPECT_EQ(result.message,
                              "job.plaitwork: Couldn't save the job: Input/output error.  "
                              "Nothing was written.");
                    if (existing) {
                        EXPECT_EQ(ReadBack("job.plaitwork"), kOld);
                    }
                    EXPECT_EQ(Names(), existing ? std::set<std::string>{"job.plaitwork"}
                                                : std::set<std::string>{});
                } else {
                    ASSERT_TRUE(result.ok) << result.message;
                    const std::string saved = ReadBack("job.plaitwork");
                    EXPECT_NE(saved.find("[left]"), std::string::npos);
                    EXPECT_EQ(g_faults.sizeFlushed, static_cast<off_t>(saved.size()));
                    EXPECT_EQ(Names(), (std::set<std::string>{"job.plaitwork"}));
                }
            }
        }
    }
}

// A FIFO, or a device, where the job should go is left alone: nothing waits
// for a reader, and nothing is written.
TEST_F(JobSaveTest, NameThatIsNotARegularFileIsLeftAlone)
{
    ASSERT_EQ(::mkfifo(PathOf("fifo.plaitwork").c_str(), 0600), 0);
    for (const std::string name : {"fifo.plaitwork", "null"}) {
        SCOPED_TRACE(name);
        MergeRequest request;
        const std::string path = name == "null" ? "/dev/null" : PathOf(name);
        const JobWriteResult result = WriteJobFile(path, name, request);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(
            result.message,
            name + ": Couldn't save the job: it is not a regular file.  Nothing was written.");
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"fifo.plaitwork"}));
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.plaitwork"));
}

// A job with a second hard link is written in place (a new file would cut
// it off from its other name).  On a real full disk, a small tmpfs that
// holds the old job and nothing more, the new job, larger than the old,
// stops part way: the message says the job file is incomplete, and both
// names show the start of the new job.
TEST_F(JobSaveTest, SaveInPlaceThatFailsPartWaySaysTheJobFileIsIncomplete)
{
    ASSERT_TRUE(fs::create_directory(dir_ / "small"));
    if (::mount("plaitwork-test", PathOf("small").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{PathOf("small")};
    WriteText("small/job.plaitwork", std::string(8192, '#') + "\n");
    fs::create_hard_link(dir_ / "small/job.plaitwork", dir_ / "small/other name.plaitwork");
    // The rest of the file system, filled.
    {
        std::ofstream filler(PathOf("small/filler"), std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = PathOf("small/in.txt");
    request.right.headerText = std::string(40 * 1024, 'h');
    std::string text;
    ASSERT_TRUE(FormatJob(request, PathOf("small"), text).ok);

    const JobWriteResult result =
        WriteJobFile(PathOf("small/job.plaitwork"), "job.plaitwork", request);

    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              "job.plaitwork: Couldn't save the job: No space left on device.  The job file is "
              "incomplete.");
    const std::string partial = ReadBack("small/other name.plaitwork");
    EXPECT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), text.size());
    EXPECT_EQ(text.compare(0, partial.size(), partial), 0) << "not the start of the new job";
    EXPECT_EQ(ReadBack("small/job.plaitwork"), partial);
    EXPECT_EQ(fs::hard_link_count(dir_ / "small/job.plaitwork"), 2u);
}

}  // namespace
