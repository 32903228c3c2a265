// plaitwork-cli --progress: one line on standard error that shows how far
// the merge has got.  On a terminal it is redrawn in place and erased when
// the merge ends; elsewhere (a log file, a pipe) each report is a line of
// its own, since carriage returns would only pile the reports up there.
// The last report, when the merge has ended, says 100%.
#ifndef PLAITWORK_CLI_PROGRESS_LINE_H
#define PLAITWORK_CLI_PROGRESS_LINE_H

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

#include "merge/merge_observer.h"

class ProgressLine : public MergeObserver {
public:
    // `terminal`: standard error is a terminal, where the line is redrawn.
    ProgressLine(std::ostream& err, bool terminal);

    // Redraws the line, at most ten times a second, and always for the
    // merge's last report.  Never cancels.
    bool OnMergeProgress(const MergeProgress& progress) override;
    std::chrono::milliseconds ProgressInterval() const override;

    // Clears a redrawn line, so that the report starts on a clean line.
    void Erase();

private:
    void Draw(const std::string& text);

    std::ostream& err_;
    const bool terminal_;
    const std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    std::size_t width_ = 0;  // characters of the line now on screen
};

// The line's text: "37%  1.2 GiB read  412.5 MiB/s  0:07 left" in
// English (each reading is looked up in the user's language), without
// the percent and the time left when the size of the inputs is unknown.
// A finished merge is at 100% with no time left, even when it read less
// than the inputs hold.
std::string FormatProgress(const MergeProgress& progress, double seconds);

#endif
