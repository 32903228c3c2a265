#include "app/program_arguments.h"

#include <cstring>
#include <ostream>

#ifndef PLAITWORK_VERSION
#define PLAITWORK_VERSION "unknown"
#endif

namespace {

const char kUsage[] =
    "Usage: plaitwork [JOB]\n"
    "Opens the Plaitwork dialog, which builds one text file out of two sides.\n"
    "With JOB, a job file saved by the dialog or by plaitwork-cli --save-job,\n"
    "the dialog opens with that job in its form; without, with the form as it\n"
    "was last left.\n"
    "\n"
    "  -h, --help     Print this help and exit\n"
    "      --version  Print the version and exit\n"
    "\n"
    "plaitwork-cli does the same merge without a window.\n";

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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            out << kUsage;
            return Written(out) ? 0 : 1;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            out << "plaitwork " << PLAITWORK_VERSION << '\n';
            return Written(out) ? 0 : 1;
        }
        // Other options are the toolkit's (--display :1, --class NAME ...).
        if (ToolkitOptionWithValue(argv[i])) {
            ++i;
            continue;
        }
        if (argv[i][0] != '-' && ++files > 1) {
            err << "plaitwork: Give one job file at most.\n"
                << "Run with --help for more information.\n";
            return 2;
        }
    }
    return std::nullopt;
}
