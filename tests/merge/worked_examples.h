// The jobs the texts around the lines were made for, as a user writes them:
// where a merge of two files stops (exactly, or padded on request), a
// separator, a text between rounds, the output's own header and footer,
// quoting, numbering and CR LF.  One table, run through the engine and the
// preview (tests/merge/worked_examples_tests.cpp) and through plaitwork-cli
// (tests/cli/cli_worked_examples_tests.cpp), so that all three write the
// same bytes, count the same line ends and name the same file with lines
// left.
#ifndef PLAITWORK_TESTS_MERGE_WORKED_EXAMPLES_H
#define PLAITWORK_TESTS_MERGE_WORKED_EXAMPLES_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "merge/merge_engine.h"
#include "tests/merge/merge_test_support.h"
#include "tests/named_case.h"

namespace plaitwork_test {

struct WorkedExample : NamedCase<WorkedExample> {
    MergeRequest request;   // the file and output names are the test's to give
    std::string left;       // the left file, when that side reads one
    std::string right;      // the right file, when that side reads one
    std::string expected;   // the output's bytes
    std::int64_t lineEnds;  // as the report counts them
    std::optional<MergeSide> linesLeft = std::nullopt;
};

inline std::vector<WorkedExample> WorkedExamples()
{
    const std::string threeA = "a1\na2\na3\n";
    const std::string fiveB = "b1\nb2\nb3\nb4\nb5\n";
    const SideRequest stripped = FileSide(1, 0, 0, true);
    std::vector<WorkedExample> examples;
    const auto add = [&examples](std::string name, MergeRequest request, std::string left,
                                 std::string right, std::string expected, std::int64_t lineEnds,
                                 std::optional<MergeSide> linesLeft = std::nullopt) {
        WorkedExample example;
        example.name = std::move(name);
        example.request = std::move(request);
        example.left = std::move(left);
        example.right = std::move(right);
        example.expected = std::move(expected);
        example.lineEnds = lineEnds;
        example.linesLeft = linesLeft;
        examples.push_back(std::move(example));
    };

    // Two files stop exactly where the shorter one ends: no round is begun
    // that only the longer file could fill.
    add("ThreeLinesWithFiveStopAfterTheThird", Request(FileSide(), FileSide()), threeA, fiveB,
        "a1\nb1\na2\nb2\na3\nb3\n", 6, MergeSide::Right);
    {
        MergeRequest padded = Request(FileSide(), FileSide());
        padded.padShorter = true;
        add("ThreeLinesWithFivePadded", padded, threeA, fiveB,
            "a1\nb1\na2\nb2\na3\nb3\n\nb4\n\nb5\n", 10);
    }
    {
        std::string merged;
        for (int i = 1; i <= 312; ++i)
            merged += "zone" + std::to_string(i) + "\nlocale" + std::to_string(i) + "\n";
        add("ZonesWithLocalesGive624Lines", Request(FileSide(), FileSide()),
            NumberedLines("zone", 312), NumberedLines("locale", 500), merged, 624,
            MergeSide::Right);
    }
    // A block that the file ends part way is cut short; its footer follows.
    add("SevenLinesInBlocksOfThreeWithAnEmptyFooter",
        Request(FileSide(3), TextSide("", false, "", true)), NumberedLines("", 7), "",
        "1\n2\n3\n\n4\n5\n6\n\n7\n\n", 10);
    {
        MergeRequest namesAndPhones = Request(stripped, FileSide());
        namesAndPhones.separator = "\t";
        add("NameTabPhone", namesAndPhones, "ann\nbob\n", "555-1234\n555-9876\n",
            "ann\t555-1234\nbob\t555-9876\n", 2);
    }
    {
        MergeRequest list = Request(stripped, TextSide("<li>", false, "</li>", true));
        list.outputHeader = "<ul>";
        list.outputHeaderNewline = true;
        list.outputFooter = "</ul>";
        list.outputFooterNewline = true;
        add("EmptyListWrappedInUl", list, "", "", "<ul>\n</ul>\n", 2);
        add("ListWrappedInUl", list, "x\ny", "", "<ul>\n<li>x</li>\n<li>y</li>\n</ul>\n", 4);
    }
    {
        MergeRequest insert = Request(stripped, TextSide("(", false, ")", false));
        insert.left.quote = kQuoteSql;
        insert.betweenRounds = ", ";
        insert.outputHeader = "INSERT INTO t (name) VALUES ";
        insert.outputFooter = ";";
        insert.outputFooterNewline = true;
        add("MultiRowInsert", insert, "ann\nO'Brien\n", "",
            "INSERT INTO t (name) VALUES ('ann'), ('O''Brien');\n", 1);
    }
    {
        MergeRequest numbered = Request(FileSide(), TextSide("{n}. ", false, "", false));
        numbered.numberFrom = "1";
        add("NumberedLines", numbered, "apple\nbanana\ncherry\n", "",
            "1. apple\n2. banana\n3. cherry\n", 3);
    }
    {
        MergeRequest array = Request(stripped, PlainSide());
        array.left.quote = kQuoteJson;
        array.betweenRounds = ", ";
        array.outputHeader = "[";
        array.outputFooter = "]";
        array.outputFooterNewline = true;
        add("JsonArray", array, "ann\nsay \"hi\"\\\n", "", "[\"ann\", \"say \\\"hi\\\"\\\\\"]\n",
            1);
    }
    {
        MergeRequest in = Request(stripped, PlainSide());
        in.left.quote = kQuoteSql;
        in.betweenRounds = ", ";
        in.outputHeader = "SELECT * FROM t WHERE name IN (";
        in.outputFooter = ");";
        in.outputFooterNewline = true;
        add("SqlInList", in, "a\nb\nit's\n", "",
            "SELECT * FROM t WHERE name IN ('a', 'b', 'it''s');\n", 1);
    }
    {
        // The text in place of a missing line is written as it stands; an
        // empty padding line is quoted as a line is.
        MergeRequest values = Request(stripped, FileSide());
        values.left.quote = values.right.quote = kQuoteSql;
        values.separator = ", ";
        values.padShorter = true;
        add("PaddingLinesQuotedAsEmptyLines", values, "ann\nbob\ncid\n", "x\n",
            "'ann', 'x'\n'bob', ''\n'cid', ''\n", 3);
        values.padWith = "NULL";
        add("PadWithNullNotQuoted", values, "ann\nbob\ncid\n", "x\n",
            "'ann', 'x'\n'bob', NULL\n'cid', NULL\n", 3);
    }
    {
        // Every line end CR LF, a newline inside a text too; only the line
        // ends of lines are counted, as with LF.
        MergeRequest windows = Request(stripped, FileSide());
        windows.separator = "\t";
        windows.betweenRounds = "--\n";
        windows.padShorter = true;
        windows.lineEnds = kLineEndsCrlf;
        add("CrLfWithSeparatorBetweenRoundsAndPadding", windows, "a1\na2\n", "b1\n",
            "a1\tb1\r\n--\r\na2\t\r\n", 2);
    }
    return examples;
}

// The command line a user types for the request: every setting that is
// not its default, a text as --option=TEXT (so that one that begins with
// a dash stays its value).
inline std::vector<std::string> CommandLineOf(const MergeRequest& request, const std::string& left,
                                              const std::string& right, const std::string& output)
{
    std::vector<std::string> args;
    const auto side = [&args](const std::string& prefix, const SideRequest& s,
                              const std::string& file) {
        const std::string option = "--" + prefix + "-";
        if (s.fromFile) {
            args.insert(args.end(),
                        {option + "file", file, option + "include", std::to_string(s.includeCount),
                         option + "skip", std::to_string(s.skipCount), option + "header-skip",
                         std::to_string(s.headerSkipCount)});
            if (s.stripNewlines)
                args.push_back(option + "strip-newlines");
            if (s.quote != kQuoteNone)
                args.push_back(option + "quote=" + s.quote);
            return;
        }
        args.push_back(option + "header=" + s.headerText);
        if (s.headerNewline)
            args.push_back(option + "header-newline");
        args.push_back(option + "footer=" + s.footerText);
        if (s.footerNewline)
            args.push_back(option + "footer-newline");
    };
    side("left", request.left, left);
    side("right", request.right, right);
    const auto text = [&args](const std::string& option, const std::string& value) {
        if (!value.empty())
            args.push_back("--" + option + "=" + value);
    };
    const auto flag = [&args](const std::string& option, bool on) {
        if (on)
            args.push_back("--" + option);
    };
    flag("pad-shorter", request.padShorter);
    text("pad-with", request.padWith);
    text("separator", request.separator);
    text("between-rounds", request.betweenRounds);
    text("output-header", request.outputHeader);
    flag("output-header-newline", request.outputHeaderNewline);
    text("output-footer", request.outputFooter);
    flag("output-footer-newline", request.outputFooterNewline);
    text("number-from", request.numberFrom);
    if (request.lineEnds != kLineEndsLf)
        args.push_back("--line-ends=" + request.lineEnds);
    args.insert(args.end(), {"-o", output});
    return args;
}

}  // namespace plaitwork_test

#endif
