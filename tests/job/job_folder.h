// A fresh folder for each job test, with the helpers to put files in it
// and read them back.
#ifndef PLAITWORK_TESTS_JOB_FOLDER_H
#define PLAITWORK_TESTS_JOB_FOLDER_H

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <stdlib.h>

namespace plaitwork_test {

namespace fs = std::filesystem;

class JobFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
        // folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "plaitwork-job-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        // With an error code, remove_all reports failure without throwing, so a folder that cannot
        // be removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::string ReadBack(const std::string& name) const
    {
        // Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty
        // text.
        std::ifstream file(PathOf(name), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void WriteText(const std::string& name, const std::string& text) const
    {
        std::ofstream file(PathOf(name), std::ios::binary | std::ios::trunc);
        file << text;
        // ASSERT returns from this helper, not from the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(file.good());
    }

    // The names in the folder, hidden ones included.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Empty until SetUp has made the folder.
    fs::path dir_;
};

}  // namespace plaitwork_test

#endif
