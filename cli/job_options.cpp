#include "cli/job_options.h"

#include <ostream>

#include "cli/cli_options.h"
#include "job/job_file.h"
#include "job/merge_settings.h"
#include "merge/quoted_name.h"

std::string ApplyToJobSide(const std::string& side, const GivenSideOptions& given, SideRequest& job)
{
    const std::vector<SideSetting>& settings = SideSettings();
    bool headerFooterGiven = false;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        if (!given[i])
            continue;
        if (settings[i].ChoosesFileMode())
            job.fromFile = true;
        headerFooterGiven = headerFooterGiven || settings[i].mode == SettingMode::HeaderFooter;
    }
    if (headerFooterGiven)
        job.fromFile = false;

    for (std::size_t i = 0; i < settings.size(); ++i) {
        const SideSetting& setting = settings[i];
        if (!given[i])
            continue;
        if (!BelongsTo(setting.mode, job.fromFile)) {
            // A file given beside a header is refused by the parse already.
            return OptionName(setting, side) + " needs --" + side + "-file or a job whose " + side
                   + " side reads a file";
        }
        SetFromText(setting, *given[i], job);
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
