// The texts at the edges of the rounds and of the whole output: the
// separator between the left block and the right block of every round, the
// text between two rounds (never before the first nor after the last), the
// output's own header and footer (once, also around no round at all, after
// a byte-order mark), and the rounds' numbers ("{n}" with number-from, as
// it stands without).  A newline inside any of them is text, not counted as
// a line end; with CR LF line ends it is written as CR LF.  Every case runs
// every way the engine writes (every_way.h).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "merge/merge_engine.h"
#include "tests/merge/every_way.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"
#include "tests/temp_folder.h"

namespace {

using plaitwork_test::FileSide;
using plaitwork_test::PlainSide;
using plaitwork_test::Request;
using plaitwork_test::TextSide;

// A table of merges, each given as a request, the input texts, the exact output bytes and the
// number of line ends to be reported. Small helpers build the requests: With() makes one from two
// sides and then applies a settings function, which the named helpers below return for the common
// settings. The single parameterised test hands a row to ExpectEveryWay together with a temporary
// folder. Expected outputs are written out by hand, so a change in the order of header, blocks,
// separator, text between rounds and footer shows up as differing bytes.
struct RoundTextsCase : plaitwork_test::NamedCase<RoundTextsCase> {
    MergeRequest request;
    std::string left, right;  // the texts of the sides that read files
    std::string expected;
    // Ends of lines taken from the files, and ends asked for by a newline or padding setting. The
    // row with the "--\n" separator shows the difference: its output holds eight newlines, but two
    // belong to the separator, so the count is 6.
    std::int64_t lineEnds;
};

// A request of two sides with the settings `set` gives it.
MergeRequest With(SideRequest left, SideRequest right,
                  const std::function<void(MergeRequest&)>& set)
{
    // The sides go in before the settings run, so a settings function can still change a side, as
    // the SQL row does with left.quote.
    MergeRequest request = Request(std::move(left), std::move(right));
    set(request);
    return request;
}

using Settings = std::function<void(MergeRequest&)>;

// One line per block with its line end stripped, so that whatever follows the block, such as a
// separator or a footer text, lands on the same line.
const SideRequest kStripped = FileSide(1, 0, 0, true);
// Each line an HTML list item, on a line of its own.
const SideRequest kListItem = TextSide("<li>", false, "</li>", true);

// The whole output a list: "<ul>" and "</ul>" on lines of their own.
void WrapInAList(MergeRequest& r)
{
    // The two newline flags add line ends that are counted, unlike a newline inside a text. Two
    // list items therefore give 4, and an empty input still gives 2.
    r.outputHeader = "<ul>";
    r.outputHeaderNewline = true;
    r.outputFooter = "</ul>";
    r.outputFooterNewline = true;
}

// The output's header as it stands, its footer ended with a newline.
Settings HeaderAndFooterLine(std::string header, std::string footer)
{
    // The strings are captured by copy because the returned function runs after this call has
    // ended, when references to the parameters would dangle.
    return [header, footer](MergeRequest& r) {
        r.outputHeader = header;
        r.outputFooter = footer;
        r.outputFooterNewline = true;
    };
}

Settings BetweenRounds(std::string text)
{
    return [text](MergeRequest& r) { r.betweenRounds = text; };
}

// The first number is given as text, since an empty numberFrom means no numbering at all; it may
// also be negative.
Settings NumberFrom(std::string first)
{
    return [first](MergeRequest& r) { r.numberFrom = first; };
}

// An empty input text in a row stands either for a side that reads no file or for a file that is
// empty; the request tells which.
std::vector<RoundTextsCase> Cases()
{
    return {
        // --- the separator: two files -------------------------------------
        {{"ATabBetweenNameAndPhone"},
         With(kStripped, FileSide(), [](MergeRequest& r) { r.separator = "\t"; }),
         "ann\nbob\n",
         "555-1234\n555-9876\n",
         "ann\t555-1234\nbob\t555-9876\n",
         2},
        {{"SeparatorAfterTheLeftBlockAndItsSkip"},
         With(FileSide(2, 1), FileSide(1, 0, 1), [](MergeRequest& r) { r.separator = "--\n"; }),
         "a\nb\nx\nc\nd\ny\n",
         "head\n1\n2\n",
         "a\nb\n--\n1\nc\nd\n--\n2\n",
         6},
        {{"SeparatorWithAFileWithoutAFinalLineEnd"},
         With(FileSide(1, 0, 1, true), FileSide(), [](MergeRequest& r) { r.separator = "|"; }),
         "h\na\nb",
         "1\n2",
         "a|1\nb|2\n",
         2},
        {{"SeparatorInRoundsThatArePadded"},
         With(kStripped, FileSide(),
              [](MergeRequest& r) {
                  // The left file runs out after "a". In the second round its padded block is an
                  // empty line with the end stripped, so that round is just the separator and the
                  // right line: "|2".
                  r.separator = "|";
                  r.padShorter = true;
              }),
         "a\n",
         "1\n2\n",
         "a|1\n|2\n",
         2},
        {{"SeparatorOfARoundThatReadsNoFile"},
         With(FileSide(-1), FileSide(-1),
              [](MergeRequest& r) {
                  // With a count of -1 on both sides no round consumes a line, so the merge must
                  // stop after one round instead of going on for ever. The separator appears once
                  // and the text between rounds not at all.
                  r.separator = "=";
                  r.betweenRounds = "never";
                  r.outputHeader = "<";
                  r.outputFooter = ">";
              }),
         "a\n",
         "1\n",
         "<=>",
         0},
        // --- between rounds: every shape ------------------------------------
        {{"BetweenRoundsOfTwoFiles"},
         With(kStripped, kStripped,
              [](MergeRequest& r) {
                  r.separator = "=";
                  r.betweenRounds = ", ";
                  // Both sides are stripped, so this flag gives the one line end counted here. It
                  // applies although the footer text itself is empty.
                  r.outputFooterNewline = true;
              }),
         "a\nb\nc\n",
         "1\n2\n3\n",
         "a=1, b=2, c=3\n",
         1},
        {{"AListForSqlIn"},
         With(kStripped, TextSide("'", false, "'", false), BetweenRounds(", ")),
         "a\nb\nc\n",
         "",
         "'a', 'b', 'c'",
         0},
        {{"BetweenBlocksOfTheRightFile"},
         With(PlainSide(), FileSide(2, 0, 1), BetweenRounds("--\n")),
         "",
         "head\n1\n2\n3\n4\n",
         "1\n2\n--\n3\n4\n",
         4},
        {{"NothingBetweenWhenThereIsOneRound"},
         With(FileSide(), PlainSide(), BetweenRounds(", ")),
         "only\n",
         "",
         "only\n",
         1},
        // --- the output's header and footer ---------------------------------
        {{"AListWrappedWhole"},
         With(kStripped, kListItem, WrapInAList),
         "a\nb\n",
         "",
         "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n",
         4},
        {{"AnEmptyListWrappedWhole"},
         With(kStripped, kListItem, WrapInAList),
         "",
         "",
         "<ul>\n</ul>\n",
         2},
        {{"TwoEmptyFilesWrappedWhole"},
         With(FileSide(), FileSide(), HeaderAndFooterLine("BEGIN;\n", "COMMIT;")),
         "",
         "",
         "BEGIN;\nCOMMIT;\n",
         1},
        {{"OutputHeaderAndFooterAroundTwoFiles"},
         With(FileSide(), FileSide(), HeaderAndFooterLine("h", "f")),
         "a\nb\n",
         "1\n2\n",
         "ha\n1\nb\n2\nf\n",
         5},
        {{"TheOutputHeaderFollowsTheByteOrderMark"},
         With(FileSide(), FileSide(),
              [](MergeRequest& r) {
                  // The mark stands at the start of the right file, yet it must open the output,
                  // ahead of this header, and must not appear again before "555".
                  r.outputHeader = "name,phone";
                  r.outputHeaderNewline = true;
              }),
         "ann\n",
         "\xEF\xBB\xBF"
         "555\n",
         "\xEF\xBB\xBF"
         "name,phone\nann\n555\n",
         3},
        // --- numbers --------------------------------------------------------
        {{"NumberedLines"},
         With(FileSide(), TextSide("{n}. ", false, "", false), NumberFrom("1")),
         "apple\nbanana\n",
         "",
         "1. apple\n2. banana\n",
         2},
        {{"BracesAsTheyStandWithoutNumberFrom"},
         With(FileSide(), TextSide("{n}. ", false, "", false),
              [](MergeRequest& r) {
                  // numberFrom stays empty here, so the braces are ordinary text in the header,
                  // between the rounds and in the side's own text.
                  r.betweenRounds = "{n}";
                  r.outputHeader = "{n}";
              }),
         "apple\nbanana\n",
         "",
         "{n}{n}. apple\n{n}{n}. banana\n",
         2},
        {{"NumbersFromANegativeOne"},
         With(FileSide(), TextSide("(", false, " {n})", true), NumberFrom("-1")),
         "a\nb\nc\n",
         "",
         "(a\n -1)\n(b\n 0)\n(c\n 1)\n",
         6},
        {{"NumbersPastTheLargestFirstNumber"},
         With(kStripped, TextSide("id {n}: ", false, "", true), NumberFrom("2147483647")),
         "a\nb\n",
         "",
         "id 2147483647: a\nid 2147483648: b\n",
         2},
        {{"TheTextBetweenTakesTheNextRoundsNumber"},
         With(FileSide(), PlainSide(),
              [](MergeRequest& r) {
                  r.numberFrom = "5";
                  // The text between rounds counts as part of the round it leads into. Round one
                  // has number 5 but shows none, so the first mark written is #6.
                  r.betweenRounds = "#{n}\n";
              }),
         "a\nb\nc\n",
         "",
         "a\n#6\nb\n#7\nc\n",
         3},
        {{"TheSeparatorTakesItsRoundsNumber"},
         With(kStripped, FileSide(),
              [](MergeRequest& r) {
                  r.numberFrom = "1";
                  // The separator uses the number of the round it stands in: 1 in the first, then
                  // 2, the same number that "[{n}]" has just shown.
                  r.separator = " {n}:";
                  r.betweenRounds = "[{n}]";
              }),
         "a\nb\n",
         "x\ny\n",
         "a 1:x\n[2]b 2:y\n",
         2},
        {{"EveryMarkAndNoOtherBraces"},
         With(kStripped, TextSide("{n}{n}{n {n}}{N}", false, "", true),
              [](MergeRequest& r) {
                  r.numberFrom = "3";
                  // The output's header and footer belong to no round, so their marks stay as they
                  // are even with numbering on. In the side's text, "{n {n}}" becomes "{n 3}": an
                  // unfinished mark is kept and the scan goes on behind it.
                  r.outputHeader = "{n}|";
                  r.outputFooter = "|{n}";
              }),
         "a\n",
         "",
         "{n}|33{n 3}{N}a\n|{n}",
         1},
        // --- CR LF with every text ------------------------------------------
        {{"CrLfInEveryTextOfTwoFiles"},
         With(FileSide(), FileSide(),
              [](MergeRequest& r) {
                  r.lineEnds = kLineEndsCrlf;
                  r.outputHeader = "H\nh";
                  r.outputHeaderNewline = true;
                  r.separator = "s\n";
                  // This text already has its CR, so it must not get a second one. The output
                  // holds eleven CR LF pairs; five come from newlines inside texts (H, s twice, b
                  // and F), which leaves 6 counted.
                  r.betweenRounds = "b\r\n";
                  r.outputFooter = "F\n";
                  r.outputFooterNewline = true;
              }),
         "a\nc\n",
         "1\r\n2\n",
         "H\r\nh\r\na\r\ns\r\n1\r\nb\r\nc\r\ns\r\n2\r\nF\r\n\r\n",
         6},
        {{"CrLfInNumberedTextsOfOneFile"},
         With(FileSide(), TextSide("{n}\n", false, "-{n}-\n", true),
              [](MergeRequest& r) {
                  r.lineEnds = kLineEndsCrlf;
                  r.numberFrom = "9";
                  // The footer's own newline, the line end after it and this text follow one
                  // another, which gives three CR LF in a row after "-9-". Only the ends of the
                  // file's lines and those after the footers count, two in each round.
                  r.betweenRounds = "\n";
              }),
         "a\nb\n",
         "",
         "9\r\na\r\n-9-\r\n\r\n\r\n10\r\nb\r\n-10-\r\n\r\n",
         4},
        // --- all together ---------------------------------------------------
        {{"OneInsertStatementForAllNames"},
         With(kStripped, TextSide("(", false, ")", false),
              [](MergeRequest& r) {
                  // Quoting applies to the file's line alone: O'Brien becomes 'O''Brien', while
                  // the brackets around it and the statement's texts stay unquoted.
                  r.left.quote = kQuoteSql;
                  r.betweenRounds = ", ";
                  r.outputHeader = "INSERT INTO t (name) VALUES ";
                  r.outputFooter = ";";
                  r.outputFooterNewline = true;
              }),
         "ann\nO'Brien\n",
         "",
         "INSERT INTO t (name) VALUES ('ann'), ('O''Brien');\n",
         1},
    };
}

class RoundTexts : public ::testing::TestWithParam<RoundTextsCase> {
protected:
    // GoogleTest builds a new fixture for each row, so a row gets its own folder object and shares
    // none with another row.
    plaitwork_test::TempFolder folder_{"plaitwork-round-texts"};
};

TEST_P(RoundTexts, EveryWayWritesTheTextsAndCountsOnlyTheLineEnds)
{
    const RoundTextsCase& c = GetParam();
    plaitwork_test::ExpectEveryWay(c.request, folder_.Name(), c.left, c.right, c.expected,
                                   c.lineEnds);
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTexts, ::testing::ValuesIn(Cases()),
                         plaitwork_test::CaseName<RoundTextsCase>);

}  // namespace
