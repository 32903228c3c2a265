// OpenFifoWriteEnd, which a cancel uses to free a merge blocked opening an
// input FIFO that no program writes: it must free that very FIFO, never
// open a regular file for writing, and never wait itself.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "merge/fifo_release.h"
#include "tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FifoReleaseTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // An O_PATH descriptor of `name`, as the engine hands it to
    // MergeObserver::OnInputOpening.
    int LookUp(const std::string& name) const
    {
        return ::open(Path(name).c_str(), O_PATH | O_CLOEXEC);
    }

    plaitwork_test::TempFolder folder_{"plaitwork-fifo"};
    const fs::path dir_ = folder_.Path();
};

std::string ThroughDescriptor(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

TEST_F(FifoReleaseTest, FreesAReaderBlockedOpeningTheFifo)
{
    ASSERT_EQ(::mkfifo(Path("in").c_str(), 0600), 0);
    const int path = LookUp("in");
    ASSERT_GE(path, 0);
    // The merge's own open: waits until a writer comes.
    int reader = -1;
    std::thread opening([&] { reader = ::open(ThroughDescriptor(path).c_str(), O_RDONLY); });
    // Until the reader is in open(), there is no reader to free: the
    // release says so without waiting, and is tried again, as the
    // dialog's cancel does.
    int writer = -1;
    bool isFifo = false;
    for (int attempt = 0; attempt < 3000 && writer < 0; ++attempt) {
        writer = OpenFifoWriteEnd(path, isFifo);
        if (writer < 0) {
            ASSERT_TRUE(isFifo);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (writer < 0) {
        // Free the reader whatever happened, so the test ends.
        const int rescue = ::open(Path("in").c_str(), O_WRONLY);
        opening.join();
        ::close(rescue);
        ::close(reader);
        ::close(path);
        FAIL() << "the blocked reader was never freed";
    }
    opening.join();
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(isFifo);
    // What the release opened is the reader's FIFO: a byte written there
    // is read there.
    ASSERT_EQ(::write(writer, "x", 1), 1);
    char got = 0;
    EXPECT_EQ(::read(reader, &got, 1), 1);
    EXPECT_EQ(got, 'x');
    ::close(writer);
    ::close(reader);
    ::close(path);
}

TEST_F(FifoReleaseTest, WithoutAReaderOpensNothingAndSaysToTryAgain)
{
    ASSERT_EQ(::mkfifo(Path("in").c_str(), 0600), 0);
    const int path = LookUp("in");
    ASSERT_GE(path, 0);
    bool isFifo = false;
    EXPECT_EQ(OpenFifoWriteEnd(path, isFifo), -1);
    EXPECT_TRUE(isFifo);
    ::close(path);
}

TEST_F(FifoReleaseTest, LeavesAFifoRenamedOverTheNameAlone)
{
    ASSERT_EQ(::mkfifo(Path("in").c_str(), 0600), 0);
    const int path = LookUp("in");
    ASSERT_GE(path, 0);
    // Another program's FIFO takes the name, and that program reads it.
    ASSERT_EQ(::mkfifo(Path("other").c_str(), 0600), 0);
    ASSERT_EQ(::rename(Path("other").c_str(), Path("in").c_str()), 0);
    const int othersReader = ::open(Path("in").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(othersReader, 0);
    bool isFifo = false;
    const int writer = OpenFifoWriteEnd(path, isFifo);
    EXPECT_EQ(writer, -1) << "opened the FIFO that now has the name, not the one looked up";
    EXPECT_TRUE(isFifo);
    if (writer >= 0)
        ::close(writer);
    ::close(othersReader);
    ::close(path);
}

TEST_F(FifoReleaseTest, NeverOpensAnythingButAFifoForWriting)
{
    {
        std::ofstream out(Path("file"), std::ios::binary);
        out << "kept\n";
    }
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0700), 0);
    for (const char* name : {"file", "folder"}) {
        const int path = LookUp(name);
        ASSERT_GE(path, 0) << name;
        // As a reader of a FIFO would, something has the file open.
        const int reading = ::open(ThroughDescriptor(path).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reading, 0) << name;
        bool isFifo = true;
        const int writer = OpenFifoWriteEnd(path, isFifo);
        EXPECT_EQ(writer, -1) << name;
        EXPECT_FALSE(isFifo) << name;
        if (writer >= 0)
            ::close(writer);
        ::close(reading);
        ::close(path);
    }
    std::ifstream in(Path("file"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "kept\n");
}

}  // namespace
