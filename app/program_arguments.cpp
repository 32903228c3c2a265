#include "app/program_arguments.h"

#include <cstring>
#include <ostream>

#include "text/translation.h"

#ifndef PLAITWORK_VERSION
#define PLAITWORK_VERSION "unknown"
#endif

namespace {

// plaitwork --help.  The option lines are a msgid each, so that their
// columns stay lined up whatever a translation does to the paragraphs.
std::string Usage()
{
    // TRANSLATORS: plaitwork --help, the first line.  Keep "plaitwork" and
    // JOB as they are.
    std::string text = Tr("Usage: plaitwork [JOB]");
    text += '\n';
    text +=
        // TRANSLATORS: plaitwork --help.  Keep JOB, Plaitwork, plaitwork-cli
        // and --save-job as they are, and the lines shorter than 80 characters.
        Tr("Opens the Plaitwork dialog, which builds one text file out of two sides.\n"
           "With JOB, a job file saved by the dialog or by plaitwork-cli --save-job,\n"
           "the dialog opens with that job in its form; without, with the form as it\n"
           "was last left.");
    text += "\n\n  -h, --help     ";
    // TRANSLATORS: plaitwork --help, the text of -h and --help.
    text += Tr("Print this help and exit");
    text += "\n      --version  ";
    // TRANSLATORS: plaitwork --help, the text of --version.
    text += Tr("Print the version and exit");
    text += "\n\n";
    // TRANSLATORS: plaitwork --help, the last line.  Keep plaitwork-cli as it is.
    text += Tr("plaitwork-cli does the same merge without a window.");
    text += '\n';
    return text;
}

// The toolkit's options (GTK's and GDK's) that take a value as the next
// argument unless it is given as --option=value.  GTK takes them, and
// their values, out of the arguments before the program sees the rest.
bool ToolkitOptionWithValue(const char* argument)
{
    for (const char* option : {"--display", "--class", "--name", "--gtk-module", "--gtk-debug",
                               "--gtk-no-debug", "--gdk-debug", "--gdk-no-debug"}) {
        if (std::strcmp(argument, option) == 0)
            return true;
    }
    return false;
}

// The index of the argument after argv[i], past the value of a toolkit
// option that takes the next one.
int NextArgument(const char* const* argv, int i)
{
    return ToolkitOptionWithValue(argv[i]) ? i + 2 : i + 1;
}

bool IsFileName(const char* argument)
{
    return argument[0] != '-';
}

bool Written(std::ostream& out)
{
    out.flush();
    return out.good();
}

}  // namespace

std::optional<int> PrintOnlyArguments(int argc, const char* const* argv, std::ostream& out,
                                      std::ostream& err)
{
    int files = 0;
    for (int i = 1; i < argc; i = NextArgument(argv, i)) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            out << Usage();
            return Written(out) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << "plaitwork " << PLAITWORK_VERSION << '\n';
            return Written(out) ? 0 : 1;
        }
        // Other options are the toolkit's (--display :1, --class NAME ...).
        if (IsFileName(argv[i]) && ++files > 1) {
            err << "plaitwork: " << Tr("Give one job file at most.") << "\n"
                << Tr("Run with --help for more information.") << "\n";
            return 2;
        }
    }
    return std::nullopt;
}

std::optional<std::string> JobArgument(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; i = NextArgument(argv, i)) {
        if (IsFileName(argv[i]))
            return std::string(argv[i]);
    }
    return std::nullopt;
}
