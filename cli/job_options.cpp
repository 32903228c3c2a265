#include "cli/job_options.h"

#include <ostream>

#include "cli/cli_options.h"
#include "job/job_file.h"
#include "merge/quoted_name.h"

std::string ApplyToJobSide(const std::string& side, const GivenSideOptions& given, SideRequest& job)
{
    if (given.file) {
        job.fromFile = true;
        job.fileName = *given.file;
    }
    if (given.header || given.footer || given.headerNewline || given.footerNewline) {
        job.fromFile = false;
        if (given.header)
            job.headerText = *given.header;
        if (given.footer)
            job.footerText = *given.footer;
        job.headerNewline = job.headerNewline || given.headerNewline;
        job.footerNewline = job.footerNewline || given.footerNewline;
    }

    const std::string prefix = "--" + side + "-";
    const auto set = [&](const std::optional<int>& value, const char* name, int& count) {
        if (!value)
            return std::string();
        if (!job.fromFile)
            return prefix + name + " needs " + prefix + "file or a job whose " + side
                   + " side reads a file";
        count = *value;
        return std::string();
    };
    for (const std::string& problem :
         {set(given.include, "include", job.includeCount), set(given.skip, "skip", job.skipCount),
          set(given.headerSkip, "header-skip", job.headerSkipCount)}) {
        if (!problem.empty())
            return problem;
    }
    if (given.stripNewlines) {
        if (!job.fromFile)
            return prefix + "strip-newlines needs " + prefix + "file or a job whose " + side
                   + " side reads a file";
        job.stripNewlines = true;
    }
    return std::string();
}

int LoadJobForCommandLine(const std::string& path, MergeRequest& request, std::ostream& err)
{
    const JobReadResult job = ReadJobFile(path, path);
    if (!job.ok) {
        err << "plaitwork-cli: " << job.message << '\n';
        return job.couldNotRead ? kExitFileFailed : kExitUsage;
    }
    request = job.request;
    return kExitMerged;
}

int SaveJobFromCommandLine(const std::string& path, const MergeRequest& request, bool quiet,
                           std::ostream& err)
{
    const JobWriteResult saved = WriteJobFile(path, path, request);
    if (!saved.ok) {
        err << "plaitwork-cli: " << saved.message << '\n';
        return kExitFileFailed;
    }
    if (!quiet)
        err << "Job saved in " << QuotedName(path) << ".  Nothing was merged.\n";
    return kExitJobSaved;
}
