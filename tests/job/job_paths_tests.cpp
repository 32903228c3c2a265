/*
 * Checks the names a job keeps against those the process uses, in both directions. NameForJob
 * shortens a name inside the job's folder and leaves others absolute, NameFromJob joins a relative
 * name to the folder again, and both pass "-" and the empty name through.
 */
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "job/job_paths.h"
#include "tests/named_case.h"

namespace {

struct PathCase : plaitwork_test::NamedCase<PathCase> {
    std::string path;    // as the process uses it
    std::string folder;  // the job's folder
    std::string inJob;   // as the job keeps it
};

class NameForJobTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(NameForJobTest, RelativeInsideTheFolderAbsoluteOutside)
{
    EXPECT_EQ(NameForJob(GetParam().path, GetParam().folder), GetParam().inJob);
}

// /jobs2 shares its first letters with /jobs but is another folder, so comparing plain prefixes is
// not enough. Dots are resolved before the comparison: /jobs/../in.txt becomes /in.txt, which lies
// outside.
INSTANTIATE_TEST_SUITE_P(
    Table, NameForJobTest,
    ::testing::Values(PathCase{{"Inside"}, "/jobs/in.txt", "/jobs", "in.txt"},
                      PathCase{{"Deeper"}, "/jobs/a/b/in.txt", "/jobs/", "a/b/in.txt"},
                      PathCase{{"Outside"}, "/data/in.txt", "/jobs", "/data/in.txt"},
                      PathCase{
                          {"SiblingWithSamePrefix"}, "/jobs2/in.txt", "/jobs", "/jobs2/in.txt"},
                      PathCase{{"DotsResolved"}, "/jobs/x/../in.txt", "/jobs", "in.txt"},
                      PathCase{{"DotsLeaving"}, "/jobs/../in.txt", "/jobs", "/in.txt"},
                      PathCase{{"TheFolderItself"}, "/jobs", "/jobs", "/jobs"},
                      PathCase{{"Empty"}, "", "/jobs", ""},
                      PathCase{{"StandardStream"}, "-", "/jobs", "-"}),
    plaitwork_test::CaseName<PathCase>);

TEST(JobPathsTest, RelativeNamesAreTakenFromTheCurrentFolder)
{
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    const std::string cwd = buffer;
    EXPECT_EQ(AbsoluteName("a/./b.txt"), cwd + "/a/b.txt");
    // A job saved in the current folder keeps a bare name bare.
    EXPECT_EQ(NameForJob("in.txt", "."), "in.txt");
    // The folder "sub" is taken from the current folder too, so a file directly in the current
    // folder lies outside it and stays absolute.
    EXPECT_EQ(NameForJob(cwd + "/in.txt", "sub"), cwd + "/in.txt");
}

TEST(JobPathsTest, NamesFromAJobAreJoinedToItsFolder)
{
    EXPECT_EQ(FolderOf("weekly.plaitwork"), ".");
    EXPECT_EQ(FolderOf("jobs/weekly.plaitwork"), "jobs");
    EXPECT_EQ(FolderOf("/weekly.plaitwork"), "/");
    EXPECT_EQ(NameFromJob("in.txt", "jobs"), "jobs/in.txt");
    // For a job in the current folder no "./" is put in front, which matches the bare name
    // NameForJob gives.
    EXPECT_EQ(NameFromJob("in.txt", "."), "in.txt");
    EXPECT_EQ(NameFromJob("/abs/in.txt", "jobs"), "/abs/in.txt");
    EXPECT_EQ(NameFromJob("-", "jobs"), "-");
    EXPECT_EQ(NameFromJob("", "jobs"), "");
}

}  // namespace
