// A job file whose reading is still under way when the dialog goes: its
// result comes after the dialog has been destroyed and must be dropped,
// with no assertion and no crash.  The job is held in its open() by a
// write lease, as a file another machine holds on a network file system:
// the open waits until the lease is let go.  The same lease holds a job
// being read while the form's controls are looked at.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "job/job_file.h"
#include "tests/gui/gui_test_support.h"
#include "tests/gui/held_open.h"
#include "tests/gui/window_manager_close.h"
#include "tests/named_case.h"

using namespace plaitwork_test;

namespace {

// While a job is read, every control keeps the state its mode gives it:
// the job fills the whole form when it comes, as Open Job asks, so the
// form is not greyed for as long as the file is held.  Pad The Shorter
// File and the texts around the lines used to grey out.
TEST(JobReadTest, EveryControlKeepsItsStateWhileAJobIsRead)
{
    TempDir files;
    const wxString job = files.File("held.plaitwork");
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = files.File("in.txt").utf8_string();
    request.outputFileName = files.File("out.txt").utf8_string();
    ASSERT_TRUE(WriteJobFile(job.utf8_string(), "held.plaitwork", request).ok);
    WriteLease lease(job);
    if (!lease.Held())
        GTEST_SKIP() << "no file leases here";

    wxWeakRef<Plaitwork> dialog = CreateMainDialog();
    // Two files with the shorter padded: every text around the lines applies.
    for (const int radio : {Plaitwork::ID_LEFT_FILE_RADIO, Plaitwork::ID_RIGHT_FILE_RADIO})
        ASSERT_TRUE(SelectRadio(dialog, radio));
    ASSERT_TRUE(EnabledControls(dialog).at(Plaitwork::ID_PAD_SHORTER_CHECK));
    ASSERT_TRUE(ClickCheckBox(dialog, Plaitwork::ID_PAD_SHORTER_CHECK));
    const std::map<int, bool> before = EnabledControls(dialog);
    ASSERT_TRUE(before.at(Plaitwork::ID_PAD_WITH_TEXT));

    ModalDialogRecorder dialogs;
    const std::set<std::string> threads = Threads();
    ASSERT_TRUE(dialog->OpenJob(job));
    ASSERT_TRUE(WaitUntil([&] { return !NewThreadInOpen(threads).empty(); }))
        << "the job's reading never waited in open()";
    PumpEvents();
    ASSERT_TRUE(dialog->IsWorking());
    EXPECT_TRUE(EnabledAsBefore(dialog, before));

    lease.Release();
    ASSERT_TRUE(WaitForWork(dialog));
    EXPECT_TRUE(dialogs.Shown().empty());
    // The job's form: the left file's, the right side back to its header.
    const std::map<int, bool> after = EnabledControls(dialog);
    EXPECT_TRUE(after.at(Plaitwork::ID_LEFT_FILENAME_TEXT));
    EXPECT_FALSE(after.at(Plaitwork::ID_PAD_SHORTER_CHECK));
    EXPECT_TRUE(DestroyAndWait(dialog));
}

struct LateJobCase : NamedCase<LateJobCase> {
    bool sound;  // a job that fills the form, or one that would show a box
};

class JobReadAfterCloseTest : public ::testing::TestWithParam<LateJobCase> {};

TEST_P(JobReadAfterCloseTest, IsDroppedWithoutAnAssertion)
{
    TempDir files;
    const wxString job = files.File("late.plaitwork");
    if (GetParam().sound) {
        MergeRequest request;
        request.left.fromFile = true;
        request.left.fileName = files.File("in.txt").utf8_string();
        request.outputFileName = files.File("out.txt").utf8_string();
        ASSERT_TRUE(WriteJobFile(job.utf8_string(), "late.plaitwork", request).ok);
    } else {
        files.WriteFile("late.plaitwork", "this is [not a job\n");
    }
    WriteLease lease(job);
    if (!lease.Held())
        GTEST_SKIP() << "no file leases here";

    wxWeakRef<Plaitwork> dialog = CreateMainDialog();
    ModalDialogRecorder dialogs;
    LogRecorder log;
    const std::set<std::string> before = Threads();
    ASSERT_TRUE(dialog->OpenJob(job));
    std::string reader;
    ASSERT_TRUE(WaitUntil([&] { return !(reader = NewThreadInOpen(before)).empty(); }))
        << "the job's reading never waited in open()";

    // The user closes the dialog; it goes while the reading still waits.
    ASSERT_TRUE(SendWmDelete(dialog));
    ASSERT_TRUE(WaitUntil([&] { return !dialog; })) << "the dialog did not close";
    // A signal to the process (the end of send_wm_delete, say) may wake the
    // open for a moment; it goes back to waiting, since the lease holds.
    ASSERT_TRUE(WaitUntil([&] { return NewThreadInOpen(before) == reader; }))
        << "the reading ended before the dialog went";

    // The open goes on, the job is read and its result comes back.
    lease.Release();
    EXPECT_TRUE(WaitUntil([&] { return Threads().count(reader) == 0; }))
        << "the job's reading did not end";
    PumpEvents();

    EXPECT_TRUE(dialogs.Shown().empty()) << "a box for a dialog that is gone";
    for (const LogRecorder::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message.utf8_string();
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobReadAfterCloseTest,
                         ::testing::Values(LateJobCase{{"SoundJob"}, true},
                                           LateJobCase{{"BadJob"}, false}),
                         plaitwork_test::CaseName<LateJobCase>);

}  // namespace
