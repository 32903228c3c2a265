// A private folder for tests of how RunMerge opens, replaces or writes its
// output, with the helpers those tests share.
#ifndef PLAITWORK_TESTS_OUTPUT_FOLDER_H
#define PLAITWORK_TESTS_OUTPUT_FOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "merge/merge_engine.h"
#include "tests/merge/merge_test_support.h"
#include "tests/temp_folder.h"

namespace plaitwork_test {

namespace fs = std::filesystem;

class OutputFolderTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << name;
    }

    std::optional<std::string> Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names in the directory, hidden ones included.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    plaitwork_test::TempFolder folder_{"plaitwork-output"};
    const fs::path dir_ = folder_.Path();
};

inline std::string Lines(const std::string& stem, std::size_t bytes)
{
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += stem + std::to_string(i) + " some text to fill the line\n";
    return text;
}

inline MergeRequest LeftInto(const std::string& left, const std::string& output)
{
    return Request(FileSide(1, 0, 0, false, left), PlainSide(), output);
}

// Runs the merge in a child process as user `uid`, group `gid` and the
// supplementary `groups` (when it has root to give up), so that permissions
// apply; returns the outcome's status and effect.
inline std::optional<std::pair<MergeStatus, OutputEffect>> RunAs(uid_t uid, gid_t gid,
                                                                 const std::vector<gid_t>& groups,
                                                                 const MergeRequest& request)
{
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        if (::geteuid() == 0
            && (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0
                || ::setuid(uid) != 0))
            ::_exit(255);
        const MergeOutcome outcome = RunMerge(request);
        ::_exit(static_cast<int>(outcome.status) * 10 + static_cast<int>(outcome.output));
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return std::nullopt;
    return std::make_pair(static_cast<MergeStatus>(WEXITSTATUS(status) / 10),
                          static_cast<OutputEffect>(WEXITSTATUS(status) % 10));
}

// As "nobody" when run as root; otherwise as the user running the tests.
inline std::optional<std::pair<MergeStatus, OutputEffect>> RunWithoutRoot(
    const MergeRequest& request)
{
    return RunAs(65534, 65534, {}, request);
}

}  // namespace plaitwork_test

#endif
