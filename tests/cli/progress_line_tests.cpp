// The --progress line in process: its text, and how it is drawn on a
// terminal (redrawn in place, erased at the end) and elsewhere (a line per
// report).  Times are given, not measured: FormatProgress takes the seconds.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cli/progress_line.h"
#include "tests/cli/marked_texts.h"
#include "tests/named_case.h"

namespace {

using plaitwork_test::CaseName;
using plaitwork_test::NamedCase;

MergeProgress Progress(std::int64_t read, std::int64_t total, bool finished = false)
{
    MergeProgress progress;
    progress.bytesRead = read;
    progress.totalBytes = total;
    progress.finished = finished;
    return progress;
}

struct FormatCase : NamedCase<FormatCase> {
    MergeProgress progress;
    double seconds;
    std::string text;
};

class FormatProgressTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatProgressTable, SaysHowFarTheMergeHasGot)
{
    EXPECT_EQ(FormatProgress(GetParam().progress, GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatProgressTable,
    ::testing::Values(
        FormatCase{"HalfWay", Progress(1024, 2048), 1, "50%  1.0 KiB read  1.0 KiB/s  0:01 left"},
        FormatCase{"SizeUnknown", Progress(512, -1), 1, "512 B read  512 B/s"},
        // A merge of two files stops at the end of the shorter one: done
        // with half the bytes read, it is at 100% with no time left.
        FormatCase{"FinishedShortOfTheTotal", Progress(1024, 2048, true), 1,
                   "100%  1.0 KiB read  1.0 KiB/s"},
        FormatCase{"FinishedAtTheTotal", Progress(2048, 2048, true), 2,
                   "100%  2.0 KiB read  1.0 KiB/s"},
        FormatCase{"FinishedSizeUnknown", Progress(512, -1, true), 1, "512 B read  512 B/s"},
        // A report before any time has passed has no rate.
        FormatCase{"AtTheStart", Progress(0, 2048), 0, "0%  0 B read"}),
    CaseName<FormatCase>);

// The last report of a finished merge is drawn however soon it follows the
// one before (the engine makes it whatever the time).
TEST(ProgressLine, DrawsTheFinishedMergeAtOnce)
{
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "not a terminal");
        std::ostringstream err;
        ProgressLine line(err, terminal);
        EXPECT_TRUE(line.OnMergeProgress(Progress(10, 2048)));
        const std::string before = err.str();
        EXPECT_TRUE(line.OnMergeProgress(Progress(1024, 2048, true)));
        const std::string drawn = err.str().substr(before.size());
        EXPECT_NE(drawn.find("100%  1.0 KiB read"), std::string::npos) << drawn;
        line.Erase();
        const std::string erased = err.str().substr(before.size() + drawn.size());
        if (terminal) {
            // Drawn over the line after a carriage return, then covered with blanks.
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(drawn.front(), '\r');
            EXPECT_EQ(drawn.find('\n'), std::string::npos);
            const std::size_t text = drawn.find_last_not_of(' ');
            EXPECT_EQ(erased, "\r" + std::string(text, ' ') + "\r");
        } else {
            // A line of its own, and nothing to erase.
            EXPECT_EQ(err.str().find('\r'), std::string::npos);
            EXPECT_EQ(drawn.back(), '\n');
            EXPECT_EQ(erased, "");
        }
    }
}

// ---------------------------------------------------------------------------
// In the user's language, with a translator in process: each reading is a
// text of its own, and so is each unit.

class TranslatedProgressLine : public plaitwork_test::MarkedTexts {};

TEST_F(TranslatedProgressLine, IsMadeOfLookedUpTexts)
{
    MergeProgress progress;
    progress.bytesRead = 1024;
    progress.totalBytes = 2048;
    EXPECT_EQ(FormatProgress(progress, 1), "«50%»  ««1.0 KiB» read»  ««1.0 KiB»/s»  «0:01 left»");
    progress.bytesRead = 512;
    progress.totalBytes = -1;
    EXPECT_EQ(FormatProgress(progress, 1), "««512 B» read»  ««512 B»/s»");
}

}  // namespace
