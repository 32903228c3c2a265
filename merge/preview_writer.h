// The output sink of a preview: keeps the first bytes of the output, up to
// and including its Nth newline and at most a byte limit, as pieces that
// carry their origin.  The first non-empty write past the limit means more
// output follows; from then on the writer reports failed(), which stops the
// merge as a failed output does, so nothing more is read.
#ifndef PLAITWORK_PREVIEW_WRITER_H
#define PLAITWORK_PREVIEW_WRITER_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/preview_writer.h is internal to the merge engine; include merge/merge_preview.h"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "merge/merge_preview.h"

class PreviewWriter {
public:
    PreviewWriter(std::size_t maxLineEnds, std::size_t maxBytes)
        : maxLineEnds_(maxLineEnds), maxBytes_(maxBytes)
    {}

    // Every piece must pass SetOrigin, so no lines are copied past it.
    static constexpr bool kTakesLinePairs = false;

    void SetOrigin(OutputOrigin origin) { origin_ = origin; }

    void WriteNearby(const char* data, std::size_t n) { Write(data, n); }

    void Write(const char* data, std::size_t n)
    {
        if (n == 0)
            return;
        if (Full()) {
            overflowed_ = true;
            return;
        }
        // Keep up to the newline that reaches the limit, and no more bytes
        // than the byte limit allows.
        std::size_t keep = n < maxBytes_ - bytes_ ? n : maxBytes_ - bytes_;
        const char* p = data;
        const char* const end = data + keep;
        std::size_t lineEnds = 0;
        while (lineEnds_ + lineEnds < maxLineEnds_) {
            const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (!newline)
                break;
            p = static_cast<const char*>(newline) + 1;
            ++lineEnds;
        }
        if (lineEnds_ + lineEnds == maxLineEnds_)
            keep = static_cast<std::size_t>(p - data);
        Append(data, keep);
        lineEnds_ += lineEnds;
        if (keep < n)
            overflowed_ = true;
    }

    void NewLine() { Write("\n", 1); }

    void NewLines(std::int64_t count)
    {
        for (; count > 0 && !overflowed_; --count)
            NewLine();
    }

    // True once a write went past the limit: the merge should stop.
    bool failed() const { return overflowed_; }

    bool moreFollows() const { return overflowed_; }
    std::size_t lineEnds() const { return lineEnds_; }
    std::vector<PreviewPiece>& pieces() { return pieces_; }

private:
    bool Full() const { return lineEnds_ >= maxLineEnds_ || bytes_ >= maxBytes_; }

    void Append(const char* data, std::size_t n)
    {
        if (n == 0)
            return;
        if (pieces_.empty() || pieces_.back().origin != origin_)
            pieces_.push_back(PreviewPiece{origin_, std::string()});
        pieces_.back().bytes.append(data, n);
        bytes_ += n;
    }

    const std::size_t maxLineEnds_;
    const std::size_t maxBytes_;
    OutputOrigin origin_;
    std::vector<PreviewPiece> pieces_;
    std::size_t lineEnds_ = 0;
    std::size_t bytes_ = 0;
    bool overflowed_ = false;
};

#endif
