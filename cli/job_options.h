// --job and --save-job: a job file as the starting point of the command
// line, and the command line kept as a job file.
#ifndef PLAITWORK_CLI_JOB_OPTIONS_H
#define PLAITWORK_CLI_JOB_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

#include "merge/merge_engine.h"

// The options of one side that the command line gave, one for each row of
// SideSettings(), in order: unset when not given, else the value's text
// (a flag's "1").
using GivenSideOptions = std::vector<std::optional<std::string>>;

// Lays the given options over one side of a job: a file makes the side
// read it, a header-and-footer setting (header, footer or either newline
// flag) makes it a header and footer side; the other values replace the
// job's.  Returns a usage error ("--left-include needs ...") or an empty
// text.
std::string ApplyToJobSide(MergeSide side, const GivenSideOptions& given, SideRequest& job);

// Reads the job file for --job.  On failure, writes the message to err and
// returns the exit status (1 when the file could not be read, 2 when it is
// not a good job); else returns 0 and fills request.
int LoadJobForCommandLine(const std::string& path, MergeRequest& request, std::ostream& err);

// Writes the job for --save-job and reports it on err unless quiet.
// Returns the exit status.
int SaveJobFromCommandLine(const std::string& path, const MergeRequest& request, bool quiet,
                           std::ostream& err);

#endif
