// What RunMerge keeps of an existing output when the new file cannot be made
// like it, when the output is a mount point or one of the inputs reached
// under another name, and what a failure leaves where a link pointed.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "merge/merge_messages.h"
#include "replace/system_calls.h"
#include "tests/merge/merge_test_support.h"
#include "tests/merge/output_folder.h"
#include "tests/named_case.h"

namespace {

namespace fs = std::filesystem;
using plaitwork_test::FileSide;
using plaitwork_test::LeftInto;
using plaitwork_test::Lines;
using plaitwork_test::Request;
using OutputKeepingTest = plaitwork_test::OutputFolderTest;

ino_t InodeOf(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// ---- attributes that cannot be given to the new file ---------------------------

// The calls that make the new file like the old one.
enum class AttributeCall { Owner, Mode, ReadAcl, SetAcl, ExtendedAttributes };

struct AttributeCase {
    std::string name;
    AttributeCall call;
    int error;
};

void PrintTo(const AttributeCase& c, std::ostream* os)
{
    *os << c.name;
}

AttributeCase g_attributeFault;

int FailingFchown(int fd, uid_t owner, gid_t group)
{
    if (g_attributeFault.call == AttributeCall::Owner) {
        errno = g_attributeFault.error;
        return -1;
    }
    return ::fchown(fd, owner, group);
}

int FailingFchmod(int fd, mode_t mode)
{
    if (g_attributeFault.call == AttributeCall::Mode) {
        errno = g_attributeFault.error;
        return -1;
    }
    return ::fchmod(fd, mode);
}

acl_t FailingAclGetFd(int fd)
{
    if (g_attributeFault.call == AttributeCall::ReadAcl) {
        errno = g_attributeFault.error;
        return nullptr;
    }
    return ::acl_get_fd(fd);
}

int FailingAclSetFd(int fd, acl_t acl)
{
    if (g_attributeFault.call == AttributeCall::SetAcl) {
        errno = g_attributeFault.error;
        return -1;
    }
    return ::acl_set_fd(fd, acl);
}

int (*g_copyAttributes)(int, int) = nullptr;

int FailingCopyAttributes(int from, int to)
{
    if (g_attributeFault.call == AttributeCall::ExtendedAttributes) {
        errno = g_attributeFault.error;
        return -1;
    }
    return g_copyAttributes(from, to);
}

class AttributeTable : public OutputKeepingTest,
                       public ::testing::WithParamInterface<AttributeCase> {
protected:
    // Whether the call the row fails is made for an output in this folder.
    bool PrepareOutput(const std::string& name)
    {
        Write(name, "old\n");
        const std::string path = Path(name);
        switch (GetParam().call) {
        case AttributeCall::Owner:
            // Made only where the owner or group differ, which takes root.
            return ::geteuid() == 0 && ::chown(path.c_str(), 1234, 1235) == 0;
        case AttributeCall::SetAcl: {
            // Made only where the old file has more than its mode says.
            acl_t acl = acl_from_text("u::rw-,u:1234:r--,g::r--,m::r--,o::---");
            const bool set = acl && acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
            if (acl)
                acl_free(acl);
            return set;
        }
        case AttributeCall::Mode:
        case AttributeCall::ReadAcl:
        case AttributeCall::ExtendedAttributes:
            return true;
        }
        return false;
    }

    MergeOutcome MergeWithTheFault(const std::string& output)
    {
        const EngineSystemCalls saved = SystemCalls();
        g_copyAttributes = saved.copyAttributes;
        SystemCalls().fchown = FailingFchown;
        SystemCalls().fchmod = FailingFchmod;
        SystemCalls().aclGetFd = FailingAclGetFd;
        SystemCalls().aclSetFd = FailingAclSetFd;
        SystemCalls().copyAttributes = FailingCopyAttributes;
        const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path(output)));
        SystemCalls() = saved;
        return outcome;
    }
};

// Not permitted, or not supported here: no new file could have it, so the
// output is written in place to keep it (but for a file system without
// modes or without ACLs, where there is none to keep: replaced).  Any other error
// (a full disk, a quota, an I/O error, no memory) would meet the output
// just as well: the merge is refused and the output is exactly as it was,
// reached directly, through a link, or through a link to no file yet
// (whose file is gone again).
TEST_P(AttributeTable, WritesInPlaceOnlyWhatCannotBeKeptAndElseKeepsTheOutput)
{
    const AttributeCase& c = GetParam();
    g_attributeFault = c;
    const bool cannotBeKept = c.error == EPERM || c.error == ENOTSUP;
    Write("in.txt", "a\n");
    ASSERT_TRUE(fs::create_directory(Path("sub")));
    if (!PrepareOutput("out.txt") || !PrepareOutput("sub/real.txt"))
        GTEST_SKIP() << "this call is made only for another user's file or one with an ACL, "
                        "which takes root or a file system with ACLs";
    fs::create_symlink("sub/real.txt", Path("link.txt"));
    fs::create_symlink("sub/later.txt", Path("dangling.txt"));

    for (const char* output : {"out.txt", "link.txt"}) {
        SCOPED_TRACE(output);
        const std::string file = fs::is_symlink(Path(output)) ? "sub/real.txt" : output;
        const ino_t before = InodeOf(Path(file));
        const MergeOutcome outcome = MergeWithTheFault(output);
        if (cannotBeKept) {
            EXPECT_EQ(outcome.status, MergeStatus::Merged);
            EXPECT_EQ(Read(file), "a\n");
            // Without modes, or without ACLs at all, there is nothing to
            // keep: replaced.
            const bool nothingToKeep = c.call == AttributeCall::Mode
                                       || (c.call == AttributeCall::ReadAcl && c.error == ENOTSUP);
            EXPECT_EQ(InodeOf(Path(file)) != before, nothingToKeep)
                << "replaced, or written in place";
        } else {
            EXPECT_EQ(outcome.status, MergeStatus::OutputOpenFailed);
            EXPECT_EQ(outcome.systemError, c.error);
            EXPECT_EQ(Read(file), "old\n");
            EXPECT_EQ(InodeOf(Path(file)), before);
        }
        EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    }
    if (c.call != AttributeCall::Owner && c.call != AttributeCall::SetAcl) {
        // The file made through the link is the program's own: its
        // attributes are those of any new file, so only calls made for
        // every output reach it.
        SCOPED_TRACE("dangling.txt");
        const MergeOutcome outcome = MergeWithTheFault("dangling.txt");
        EXPECT_EQ(outcome.status,
                  cannotBeKept ? MergeStatus::Merged : MergeStatus::OutputOpenFailed);
        EXPECT_EQ(Read("sub/later.txt"),
                  cannotBeKept ? std::optional<std::string>("a\n") : std::nullopt);
        EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
    }
    std::set<std::string> names = Names();
    for (const fs::directory_entry& entry : fs::directory_iterator(Path("sub")))
        names.insert("sub/" + entry.path().filename().string());
    std::set<std::string> expected = {"in.txt",       "out.txt", "link.txt",
                                      "dangling.txt", "sub",     "sub/real.txt"};
    if (cannotBeKept && c.call != AttributeCall::Owner && c.call != AttributeCall::SetAcl)
        expected.insert("sub/later.txt");
    EXPECT_EQ(names, expected);
}

std::vector<AttributeCase> AttributeCases()
{
    const std::pair<const char*, AttributeCall> calls[] = {
        {"Owner", AttributeCall::Owner},
        {"Mode", AttributeCall::Mode},
        {"ReadAcl", AttributeCall::ReadAcl},
        {"SetAcl", AttributeCall::SetAcl},
        {"ExtendedAttributes", AttributeCall::ExtendedAttributes}};
    const std::pair<const char*, int> errors[] = {
        {"NotPermitted", EPERM}, {"NotSupported", ENOTSUP}, {"FullDisk", ENOSPC},
        {"Quota", EDQUOT},       {"InputOutput", EIO},      {"NoMemory", ENOMEM}};
    std::vector<AttributeCase> cases;
    for (const auto& [callName, call] : calls)
        for (const auto& [errorName, error] : errors)
            cases.push_back({std::string(callName) + errorName, call, error});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Attributes, AttributeTable, ::testing::ValuesIn(AttributeCases()),
                         plaitwork_test::CaseName<AttributeCase>);

// The same on a real full disk: a small tmpfs that holds the old output
// with an extended attribute, but neither the merge as well nor a second
// copy of the attribute (tmpfs takes attributes out of the room it has for
// inodes, which nr_inodes sets), so that giving it to the new file fails.
TEST_F(OutputKeepingTest, FullDiskKeepsAnOutputWithExtendedAttributes)
{
    ASSERT_TRUE(fs::create_directory(Path("small")));
    if (::mount("plaitwork-test", Path("small").c_str(), "tmpfs", 0, "size=1m,nr_inodes=4") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    const std::string old = Lines("old ", 360 * 1024);
    Write("small/out.txt", old);
    const std::string value(900, 'v');
    const bool attribute = ::setxattr(Path("small/out.txt").c_str(), "user.plaitwork.note",
                                      value.data(), value.size(), 0)
                           == 0;
    Write("in.txt", Lines("in ", 700 * 1024));
    const ino_t before = InodeOf(Path("small/out.txt"));

    const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path("small/out.txt")));
    const std::optional<std::string> after = Read("small/out.txt");
    const ino_t inodeAfter = InodeOf(Path("small/out.txt"));
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Path("small")))
        names.insert(entry.path().filename().string());
    ASSERT_EQ(::umount(Path("small").c_str()), 0);

    EXPECT_TRUE(attribute) << "the attribute was not set: the row shows less than it should";
    EXPECT_NE(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.output, OutputEffect::Unchanged);
    EXPECT_EQ(outcome.systemError, ENOSPC);
    EXPECT_TRUE(after == old) << "the old output was not kept";
    EXPECT_EQ(inodeAfter, before);
    EXPECT_EQ(names, (std::set<std::string>{"out.txt"}));
}

// A new file takes its folder's default ACL; the old output had none, so
// the replaced one must not have it either: a named user there could read
// what the output's mode keeps from them.
TEST_F(OutputKeepingTest, ReplacedOutputTakesNoDefaultAclFromItsFolder)
{
    acl_t inherited = acl_from_text("u::rwx,u:1234:rwx,g::r-x,m::rwx,o::r-x");
    ASSERT_NE(inherited, nullptr);
    const bool folderAcl = acl_set_file(dir_.c_str(), ACL_TYPE_DEFAULT, inherited) == 0;
    acl_free(inherited);
    if (!folderAcl)
        GTEST_SKIP() << "the file system of " << dir_ << " takes no ACLs";
    Write("in.txt", "a\n");
    Write("out.txt", "old\n");
    // The test's own write gave it the folder's ACL: back to its mode alone.
    acl_t plain = acl_from_mode(0640);
    ASSERT_EQ(acl_set_file(Path("out.txt").c_str(), ACL_TYPE_ACCESS, plain), 0);
    acl_free(plain);
    const ino_t before = InodeOf(Path("out.txt"));

    ASSERT_EQ(RunMerge(LeftInto(Path("in.txt"), Path("out.txt"))).status, MergeStatus::Merged);

    EXPECT_NE(InodeOf(Path("out.txt")), before) << "not replaced";
    EXPECT_EQ(fs::status(Path("out.txt")).permissions(), fs::perms(0640));
    acl_t acl = acl_get_file(Path("out.txt").c_str(), ACL_TYPE_ACCESS);
    ASSERT_NE(acl, nullptr);
    char* text = acl_to_any_text(acl, nullptr, ',', 0);
    EXPECT_EQ(acl_equiv_mode(acl, nullptr), 0) << "the ACL is " << text;
    acl_free(text);
    acl_free(acl);
}

// ---- what a failed finish leaves where a link pointed -----------------------

int FailingClose(int fd)
{
    ::close(fd);
    errno = EIO;
    return -1;
}

// The link pointed to no file; the merge made one there and then failed
// when the new file was closed: the link points to nothing again.
TEST_F(OutputKeepingTest, FailedCloseThroughADanglingLinkLeavesNoFile)
{
    Write("in.txt", "a\n");
    fs::create_symlink("later.txt", Path("dangling.txt"));
    MergeOutcome outcome;
    {
        const EngineSystemCalls saved = SystemCalls();
        SystemCalls().close = FailingClose;
        outcome = RunMerge(LeftInto(Path("in.txt"), Path("dangling.txt")));
        SystemCalls() = saved;
    }
    EXPECT_EQ(outcome.status, MergeStatus::OutputWriteFailed);
    EXPECT_EQ(outcome.systemError, EIO);
    EXPECT_EQ(outcome.output, OutputEffect::NotCreated);
    EXPECT_EQ(Names(), (std::set<std::string>{"in.txt", "dangling.txt"}));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.txt")));
}

// ---- outputs that a rename cannot replace, or that are an input ---------------

// A single file mounted over another name, as containers have them: the
// kernel refuses a rename over it, so it is written in place, as `>` would.
TEST_F(OutputKeepingTest, BindMountedOutputIsWrittenInPlace)
{
    Write("in.txt", "a\n");
    Write("source.txt", "old\n");
    Write("out.txt", "");
    if (::mount(Path("source.txt").c_str(), Path("out.txt").c_str(), nullptr, MS_BIND, nullptr)
        != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    const MergeOutcome outcome = RunMerge(LeftInto(Path("in.txt"), Path("out.txt")));
    const std::optional<std::string> seen = Read("out.txt");
    const std::set<std::string> names = Names();
    ASSERT_EQ(::umount(Path("out.txt").c_str()), 0);

    EXPECT_EQ(outcome.status, MergeStatus::Merged);
    EXPECT_EQ(outcome.output, OutputEffect::Written);
    EXPECT_EQ(seen, "a\n");
    EXPECT_EQ(Read("source.txt"), "a\n");
    EXPECT_EQ(names, (std::set<std::string>{"in.txt", "source.txt", "out.txt"}));
}

// The output's name is compared with the inputs' before anything is opened,
// and the file it reaches once opened too: /dev/fd/N with N the descriptor
// the engine opens for the left input names no file before, and that input
// after.  The engine looks the name up first (an O_PATH descriptor, on the
// lowest free number, held while the input is opened), so the input's own
// descriptor is the next one.  The input stays as it was.
TEST_F(OutputKeepingTest, OutputThatReachesAnInputOnceOpenedIsRefused)
{
    Write("left.txt", "l1\nl2\n");
    Write("right.txt", "r1\n");
    const int lowest = ::dup(STDERR_FILENO);  // the lowest free number, as open takes
    ASSERT_GE(lowest, 0);
    const int next = ::dup(STDERR_FILENO);
    ASSERT_GE(next, 0);
    ::close(next);
    ::close(lowest);
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        SCOPED_TRACE(prefix);
        const MergeRequest request =
            Request(FileSide(1, 0, 0, false, Path("left.txt")),
                    FileSide(1, 0, 0, false, Path("right.txt")), prefix + std::to_string(next));
        const MergeOutcome outcome = RunMerge(request);
        EXPECT_EQ(outcome.status, MergeStatus::OutputIsInput);
        EXPECT_EQ(Read("left.txt"), "l1\nl2\n");
        EXPECT_EQ(Read("right.txt"), "r1\n");
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"left.txt", "right.txt"}));
}

}  // namespace
