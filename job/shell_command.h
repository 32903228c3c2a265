// The plaitwork-cli command that runs a merge request, quoted for a shell,
// so that a merge set up in the dialog can go into a script.
#ifndef PLAITWORK_JOB_SHELL_COMMAND_H
#define PLAITWORK_JOB_SHELL_COMMAND_H

#include <string>

#include "merge/merge_engine.h"

// One word for a shell: as it is when it holds only characters no shell
// treats specially, else in single quotes (a quote inside becomes '\''),
// which every POSIX shell reads.  A word with a control character (C0,
// DEL, C1) or bytes that are not UTF-8 is spelled in bash's $'...' instead
// ($'a\nb', \e, \xHH), so that the command holds no such byte raw: pasted
// into a terminal, an escape could end a bracketed paste, ^U erase the
// line and a newline run what follows.  bash, zsh and ksh read $'...' as
// the same bytes; dash reads it as other bytes, but as one word.  No
// request holds a NUL (no program's argument can, and a job file refuses
// one); bash would end the word at a \x00.
std::string ShellQuoted(const std::string& word);

// "plaitwork-cli --left-file=... -o ...": the options that give the
// request, each value spelled "--option=value" so that a value starting
// with a dash cannot be taken for an option.  Values that equal the
// command line's defaults are left out.  File names are written as the
// request has them.
std::string CommandLineFor(const MergeRequest& request);

#endif
