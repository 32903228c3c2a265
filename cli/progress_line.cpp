#include "cli/progress_line.h"

#include <cinttypes>
#include <cstdio>
#include <ostream>

#include "text/byte_size.h"
#include "text/translation.h"

namespace {

constexpr std::chrono::milliseconds kRedrawInterval(100);

// "0:07", "12:34", "1:02:03".
std::string Duration(double seconds)
{
    const auto total = static_cast<std::int64_t>(seconds + 0.5);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%" PRId64 ":%02d:%02d", total / 3600,
                      static_cast<int>(total / 60 % 60), static_cast<int>(total % 60));
    else
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(total / 60),
                      static_cast<int>(total % 60));
    return text;
}

}  // namespace

std::string FormatProgress(const MergeProgress& progress, double seconds)
{
    const bool sizeKnown = progress.totalBytes > 0;
    std::string text;
    if (sizeKnown) {
        const std::int64_t percent =
            progress.finished ? 100 : progress.bytesRead * 100 / progress.totalBytes;
        // TRANSLATORS: --progress: how much of the inputs has been read; %s
        // is a whole number from 0 to 100, and %% stands for a percent sign.
        text += FormatText(Tr("%s%%"), {std::to_string(percent < 100 ? percent : 100)}) + "  ";
    }
    // TRANSLATORS: --progress: %s is an amount of bytes read so far, "1.2 GiB".
    text += FormatText(Tr("%s read"), {ByteSizeText(static_cast<double>(progress.bytesRead))});
    if (seconds > 0) {
        const double rate = static_cast<double>(progress.bytesRead) / seconds;
        // TRANSLATORS: --progress: the rate of reading; %s is an amount of
        // bytes, "412.5 MiB", read per second.
        text += "  " + FormatText(Tr("%s/s"), {ByteSizeText(rate)});
        if (sizeKnown && !progress.finished && rate > 0
            && progress.bytesRead <= progress.totalBytes) {
            const double left =
                static_cast<double>(progress.totalBytes - progress.bytesRead) / rate;
            // TRANSLATORS: --progress: %s is the time until the merge is done
            // at the present rate, "0:07" or "1:02:03".
            text += "  " + FormatText(Tr("%s left"), {Duration(left)});
        }
    }
    return text;
}

ProgressLine::ProgressLine(std::ostream& err, bool terminal)
    : err_(err), terminal_(terminal), start_(std::chrono::steady_clock::now()), lastDraw_(start_)
{}

std::chrono::milliseconds ProgressLine::ProgressInterval() const
{
    return kRedrawInterval;
}

bool ProgressLine::OnMergeProgress(const MergeProgress& progress)
{
    // The engine's last report, made whatever the time, must not draw more
    // often either, unless it is the finished merge's: that one is drawn.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDraw_ < kRedrawInterval && !progress.finished)
        return true;
    lastDraw_ = now;
    Draw(FormatProgress(progress, std::chrono::duration<double>(now - start_).count()));
    return true;
}

void ProgressLine::Draw(const std::string& text)
{
    if (!terminal_) {
        err_ << text << '\n' << std::flush;
        return;
    }
    // Spaces cover what is left of a longer line drawn before.
    std::string line = "\r" + text;
    if (text.size() < width_)
        line.append(width_ - text.size(), ' ');
    width_ = text.size();
    err_ << line << std::flush;
}

void ProgressLine::Erase()
{
    if (width_ == 0)
        return;
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
}
