// Each quoting, written by plaitwork-cli and read back by the program it was
// written for: the SQL loaded by sqlite3, the CSV read by Python's csv
// module, the JSON array by its json module, the HTML unescaped by its html
// module.  The lines hold what such outputs break on (quotes, backslashes,
// control bytes, ampersands and angle brackets, non-ASCII text, bytes that
// are not UTF-8, empty lines); each reader must give back exactly the
// lines, in order.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/cli_test_dir.h"
#include "tests/named_case.h"

namespace {

using plaitwork_test::ChildResult;
using plaitwork_test::ChildRun;

// Lines as a file holds them, without their line ends.  No CR at a line's
// end: that is part of a CR LF line end, not of the line.
std::vector<std::string> HardLines(bool utf8Only)
{
    std::vector<std::string> lines = {
        "plain",
        "",
        "O'Brien",
        "''",
        "say \"hi\", ok",
        "\"\"",
        "back\\slash \\n \\' \\\"",
        "tab\there",
        "controls \x01\x02\x1b\x1f\x7f end",
        "bs\b ff\f",
        "cr\rinside",
        "a & b <c> \"d\" 'e'",
        "&amp; &#39; &lt;",
        "gr\xc3\xbc\xc3\x9f"
        "e \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac",
        ",;|",
        "",
        "last",
    };
    // JSON is text: bytes that are not UTF-8 are no JSON, but a NUL is
    // written as \u0000 (the SQL shell and the CSV reader stop at one).
    if (utf8Only)
        lines.push_back(std::string("nul \0 byte", 10));
    else
        lines.push_back("not UTF-8 \xff\xfe\xc3");
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The records a reader printed, one a line (see read_back.py).
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

enum class Reader { Sqlite, PythonCsv, PythonJson, PythonHtml };

struct QuotingCase : plaitwork_test::NamedCase<QuotingCase> {
    std::vector<std::string> args;  // lines.txt is the left file, others.txt the right
    Reader reader;
    bool twoColumns;  // the right file's lines beside the left's
    bool utf8Only;    // JSON: no bytes that are not UTF-8, but a NUL
};

const char* const kCreateTable = "CREATE TABLE lines (text TEXT);\n";
const char* const kSelectRows = "SELECT hex(text) FROM lines ORDER BY rowid;\n";

class CliQuotingReadBack : public plaitwork_test::CliTestDir,
                           public ::testing::WithParamInterface<QuotingCase> {
protected:
    // What the reader makes of out.txt, each record as read_back.py prints it.
    std::vector<std::string> ReadBack(Reader reader) const
    {
        ChildRun run;
        run.workDir = dir_.string();
        if (reader == Reader::Sqlite) {
            run.program = PLAITWORK_SQLITE3_PATH;
            run.args = {"-bail", "-batch", ":memory:"};
            run.stdinText = kCreateTable + ReadFile("out.txt") + kSelectRows;
        } else {
            run.program = PLAITWORK_PYTHON3_PATH;
            const char* kind = reader == Reader::PythonCsv    ? "csv"
                               : reader == Reader::PythonJson ? "json"
                                                              : "html";
            run.args = {PLAITWORK_READ_BACK_SCRIPT, kind, "out.txt"};
        }
        const ChildResult result = plaitwork_test::RunChild(run);
        EXPECT_EQ(result.exitStatus, 0) << result.err << "\nout.txt:\n" << ReadFile("out.txt");
        EXPECT_EQ(result.err, "") << "out.txt:\n" << ReadFile("out.txt");
        return LinesOf(Lowered(result.out));
    }
};

TEST_P(CliQuotingReadBack, TheReaderGivesBackExactlyTheLines)
{
    const QuotingCase& c = GetParam();
    const std::vector<std::string> lines = HardLines(c.utf8Only);
    const std::vector<std::string> others(lines.rbegin(), lines.rend());
    WriteFile("lines.txt", Joined(lines));
    WriteFile("others.txt", Joined(others));

    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-q", "-o", "out.txt"});
    const ChildResult merged = Run(args);
    ASSERT_EQ(merged.exitStatus, 0) << merged.err;

    std::vector<std::string> expected;
    for (std::size_t i = 0; i < lines.size(); ++i)
        expected.push_back(Hex(lines[i]) + (c.twoColumns ? " " + Hex(others[i]) : ""));
    EXPECT_EQ(ReadBack(c.reader), expected) << "out.txt:\n" << ReadFile("out.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliQuotingReadBack,
    ::testing::Values(
        // The help book's recipe, one statement a line, with quoting.
        QuotingCase{{"SqlStatementPerLine"},
                    {"--left-file", "lines.txt", "--left-strip-newlines", "--left-quote", "sql",
                     "--right-header", "INSERT INTO lines (text) VALUES (", "--right-footer", ");",
                     "--right-footer-newline"},
                    Reader::Sqlite,
                    false,
                    false},
        QuotingCase{{"SqlMultiRowInsert"},
                    {"--left-file", "lines.txt", "--left-strip-newlines", "--left-quote=sql",
                     "--right-header", "(", "--right-footer", ")", "--between-rounds", ",\n",
                     "--output-header", "INSERT INTO lines (text) VALUES\n", "--output-footer", ";",
                     "--output-footer-newline"},
                    Reader::Sqlite,
                    false,
                    false},
        QuotingCase{
            {"CsvTwoColumns"},
            {"--left-file", "lines.txt", "--right-file", "others.txt", "--left-strip-newlines",
             "--left-quote", "csv", "--right-quote", "csv", "--separator", ","},
            Reader::PythonCsv,
            true,
            false},
        QuotingCase{{"CsvTwoColumnsWithCrLf"},
                    {"--left-file", "lines.txt", "--right-file", "others.txt",
                     "--left-strip-newlines", "--left-quote", "csv", "--right-quote", "csv",
                     "--separator", ",", "--line-ends", "crlf"},
                    Reader::PythonCsv,
                    true,
                    false},
        QuotingCase{{"JsonArray"},
                    {"--left-file", "lines.txt", "--left-strip-newlines", "--left-quote", "json",
                     "--between-rounds", ",\n  ", "--output-header", "[", "--output-header-newline",
                     "--output-footer", "]", "--output-footer-newline"},
                    Reader::PythonJson,
                    false,
                    true},
        QuotingCase{{"HtmlLines"},
                    {"--left-file", "lines.txt", "--left-quote", "html"},
                    Reader::PythonHtml,
                    false,
                    false}),
    plaitwork_test::CaseName<QuotingCase>);

// HTML quoting adds nothing around a line and leaves no character raw that
// would start markup or end an attribute.
TEST_F(CliQuotingReadBack, HtmlLeavesNoMarkupCharacterRaw)
{
    WriteFile("lines.txt", "a & b <c> \"d\" 'e'\nplain\n");
    const ChildResult result =
        Run({"--left-file", "lines.txt", "--left-quote", "html", "-q", "-o", "-"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "a &amp; b &lt;c&gt; &quot;d&quot; &#39;e&#39;\nplain\n");
}

// The help book's SQL recipe on a licence text nobody here wrote: with
// quoting, every line is one row, its apostrophes and all.
TEST_F(CliQuotingReadBack, EveryLineOfTheGplLoadsIntoSqlite)
{
    const std::string licence = "/usr/share/common-licenses/GPL-3";
    std::ifstream in(licence, std::ios::binary);
    if (!in)
        GTEST_SKIP() << "no " << licence << " here";
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> expected;
    for (const std::string& line : LinesOf(text))
        expected.push_back(Hex(line));
    ASSERT_GT(expected.size(), 600u);

    const ChildResult merged =
        Run({"--left-file", licence, "--left-strip-newlines", "--left-quote", "sql",
             "--right-header", "INSERT INTO lines (text) VALUES (", "--right-footer", ");",
             "--right-footer-newline", "-o", "out.txt"});
    ASSERT_EQ(merged.exitStatus, 0) << merged.err;
    EXPECT_EQ(merged.err, "Files merged successsfully.  " + std::to_string(expected.size())
                              + " total lines written.\n");
    EXPECT_EQ(ReadBack(Reader::Sqlite), expected);
}

}  // namespace
