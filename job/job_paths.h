// File names in a job: relative to the job's folder inside the file, as
// the process uses them (relative to the current folder, or absolute)
// everywhere else.  Purely lexical: links are not followed, so a folder
// with its job and its data can be moved or shared as it is.
#ifndef PLAITWORK_JOB_PATHS_H
#define PLAITWORK_JOB_PATHS_H

#include <string>

// The folder that holds `path`, as the process can use it ("." for a bare name).
std::string FolderOf(const std::string& path);

// A name read from a job in `folder`, as the process uses it.  An empty
// name and "-" (a standard stream on the command line) stay as they are.
std::string NameFromJob(const std::string& name, const std::string& folder);

// A name as the process uses it, as a job in `folder` keeps it: relative
// where it lies inside the folder, absolute otherwise.  An empty name and
// "-" stay as they are.
std::string NameForJob(const std::string& name, const std::string& folder);

// `name` made absolute against the current folder (lexically); an empty
// name and "-" stay as they are.
std::string AbsoluteName(const std::string& name);

#endif
