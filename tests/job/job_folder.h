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

#include "tests/temp_folder.h"

namespace plaitwork_test {

namespace fs = std::filesystem;

class JobFolderTest : public ::testing::Test {
protected:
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

    plaitwork_test::TempFolder folder_{"plaitwork-job-test"};
    const fs::path dir_ = folder_.Path();
};

}  // namespace plaitwork_test

#endif
