// The arguments of plaitwork: --help and --version print and end the run
// before any window (or display) is needed; a file name is a job to open.
#ifndef PLAITWORK_PROGRAM_ARGUMENTS_H
#define PLAITWORK_PROGRAM_ARGUMENTS_H

#include <iosfwd>
#include <optional>
#include <string>

// When an argument asks for text only (--help, -h, --version), writes it to
// out and returns the exit status; a second file name is a usage error
// written to err.  Returns nothing when the dialog should start.
std::optional<int> PrintOnlyArguments(int argc, const char* const* argv, std::ostream& out,
                                      std::ostream& err);

// The job file named among the arguments, as the bytes the system gave
// (a file name need not be text in any encoding), or nothing.  The
// toolkit's options and their values are passed over as GTK takes them.
std::optional<std::string> JobArgument(int argc, const char* const* argv);

#endif
