#include "cli/job_options.h"

#include <ostream>

#include "cli/cli_options.h"
#include "job/job_file.h"
#include "job/merge_settings.h"
#include "text/quoted_name.h"
#include "text/translation.h"

namespace {

// The usage error of a file-mode option (`option`, of the side `side`)
// laid over a side of the job that has a header and footer: one whole
// message for each side, so that a translation can say each its own way.
std::string NeedsAFileSide(const std::string& option, MergeSide side)
{
    constexpr PerSide<const char*> kNeedsAFile = {
        // TRANSLATORS: %s is an option of the left side that only a side
        // reading a file uses, such as --left-include.
        N_("%s needs --left-file or a job whose left side reads a file"),
        // TRANSLATORS: %s is an option of the right side that only a side
        // reading a file uses, such as --right-include.
        N_("%s needs --right-file or a job whose right side reads a file"),
    };
    return FormatText(Tr(kNeedsAFile[side]), {option});
}

}  // namespace

std::string ApplyToJobSide(MergeSide side, const GivenSideOptions& given, SideRequest& job)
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
            return NeedsAFileSide(OptionName(setting, SideName(side)), side);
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
    if (!quiet) {
        // TRANSLATORS: %s is the name of the job file written for --save-job.
        err << FormatText(Tr("Job saved in %s."), {QuotedName(path)}) << "  "
            << Tr("Nothing was merged.") << '\n';
    }
    return kExitJobSaved;
}
