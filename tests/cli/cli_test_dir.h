// A fresh directory for each process test of plaitwork-cli, with the
// helpers to put files in it, read them back and run the program there.
#ifndef PLAITWORK_TESTS_CLI_TEST_DIR_H
#define PLAITWORK_TESTS_CLI_TEST_DIR_H

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/cli/child_process.h"
#include "tests/temp_folder.h"

namespace plaitwork_test {

class CliTestDir : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    void WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream file(PathOf(name), std::ios::binary | std::ios::trunc);
        file << content;
        ASSERT_TRUE(file.good()) << name;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream file(PathOf(name), std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    // Runs plaitwork-cli in the test's directory, so relative names in the
    // arguments refer to the files made there.
    ChildResult RunWith(ChildRun run) const
    {
        run.program = PLAITWORK_CLI_PATH;
        run.workDir = dir_.string();
        return RunChild(run);
    }

    ChildResult Run(std::vector<std::string> args, std::string stdinText = std::string()) const
    {
        ChildRun run;
        run.args = std::move(args);
        run.stdinText = std::move(stdinText);
        return RunWith(run);
    }

    TempFolder folder_{"plaitwork-cli-test"};
    const std::filesystem::path dir_ = folder_.Path();
};

}  // namespace plaitwork_test

#endif
