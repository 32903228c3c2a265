// The plaitwork-cli command that runs a merge request, quoted for a POSIX
// shell, so that a merge set up in the dialog can go into a script.
#ifndef PLAITWORK_JOB_SHELL_COMMAND_H
#define PLAITWORK_JOB_SHELL_COMMAND_H

#include <string>

#include "merge/merge_engine.h"

// One word for a POSIX shell: as it is when it holds only characters no
// shell treats specially, else in single quotes (a quote inside becomes '\'').
std::string ShellQuoted(const std::string& word);

// "plaitwork-cli --left-file=... -o ...": the options that give the
// request, each value spelled "--option=value" so that a value starting
// with a dash cannot be taken for an option.  Values that equal the
// command line's defaults are left out.  File names are written as the
// request has them.
std::string CommandLineFor(const MergeRequest& request);

#endif
