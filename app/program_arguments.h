// The arguments of plaitwork: --help and --version print and end the run
// before any window (or display) is needed; a file name is a job to open.
#ifndef PLAITWORK_PROGRAM_ARGUMENTS_H
#define PLAITWORK_PROGRAM_ARGUMENTS_H

#include <iosfwd>
#include <optional>

// When an argument asks for text only (--help, -h, --version), writes it to
// out and returns the exit status; a second file name is a usage error
// written to err.  Returns nothing when the dialog should start.
std::optional<int> PrintOnlyArguments(int argc, const char* const* argv, std::ostream& out,
                                      std::ostream& err);

#endif
