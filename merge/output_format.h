// The output's text, decided in one place.  The merge (merge_core.h) writes
// through OutputFormat everything that is not a line's bytes as its input
// holds them: each line it reads (its text, then its end), the lines
// of padding, the header and footer texts with their line ends, and the
// byte-order mark.  What a line's end is, what goes around a line and what
// padding is: all of it is said here and nowhere else.
//
// The reader's fast paths (line_readers.h: CopyWholeLine, CopyLines,
// CopyLinePairs) skip this step: they copy whole lines with the input's own
// "\n".  The merge lets them do so only for a side whose lines this step
// would write as exactly those bytes (CopiesLinesAsRead, a function of the
// request alone, so the same for the whole merge); every other line is
// read with ReadLine, which hands on the line's text without its end (a CR
// before the newline dropped), and written here.  So an option that
// changes the output's text is one change in this file: its meaning in the
// functions below, and a CopiesLinesAsRead that says false while it is set.
#ifndef PLAITWORK_OUTPUT_FORMAT_H
#define PLAITWORK_OUTPUT_FORMAT_H

// Part of the engine, not of its interface: only plaitwork_merge and its
// tests may include it.
#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/output_format.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "merge/merge_engine.h"
#include "merge/output_origin.h"

// Each function writes to the merge's own writer, `out`, and adds the line
// ends it writes to the merge's count, `lineEnds`: the step holds neither,
// since a copy of either would cost the merge a load of it at each piece.
//
// The line ends are `Crlf`, a constant of each function: the merge asks
// WritesCrLf once and runs as one or the other (MergeCore::Run), so the
// default's loop holds no test of the choice at all.
class OutputFormat {
public:
    // Whether every line end of the output is CR LF.
    static bool WritesCrLf(const MergeRequest& request)
    {
        return std::string_view(request.lineEnds) == std::string_view(kLineEndsCrlf);
    }

    // Whether every line of `side` comes out as its input holds it, with
    // the input's own "\n" and nothing around it, so that the reader may
    // copy it.  A line of the input that ends in CR LF is never copied:
    // the reader's fast paths stop before it and it comes here, its CR
    // dropped.  A side whose line ends are stripped is written here, and
    // so is every line of a merge that ends its lines with CR LF.
    template <bool Crlf>
    static bool CopiesLinesAsRead(const SideRequest& side)
    {
        return !Crlf && !side.stripNewlines;
    }

    // Reads one line of `side` from `in` and writes it with its end.  The
    // merge asks only while the input has a line left (HasBytesLeft); the
    // lines a block lacks after that are MissingLines.
    template <bool Crlf, class Writer, class Reader>
    static void Line(Writer& out, std::int64_t& lineEnds, const SideRequest& side, Reader& in)
    {
        in.ReadLine([&](const char* data, std::size_t n) { out.Write(data, n); });
        if (!side.stripNewlines)
            LineEnd<Crlf>(out, lineEnds);
    }

    // The padding of a padded merge of two files: `count` lines in place
    // of the lines a block of `side` lacks after its input has ended, each
    // one a MissingLine.  The common padding, empty lines ending in "\n",
    // is written in one piece.
    template <bool Crlf, class Writer>
    static void MissingLines(Writer& out, std::int64_t& lineEnds, const MergeRequest& request,
                             const SideRequest& side, std::int64_t count)
    {
        if (request.padWith.empty() && side.stripNewlines)
            return;  // an empty line without its end is nothing at all
        out.SetOrigin(OutputOrigin::Of(OriginKind::Padding));
        if constexpr (!Crlf) {
            if (request.padWith.empty()) {
                out.NewLines(count);
                lineEnds += count;
                return;
            }
        }
        for (std::int64_t i = 0; i < count && !out.failed(); ++i)
            MissingLine<Crlf>(out, lineEnds, request, side);
    }

    // The one line written for a line that a file lacks: the pad-with
    // text as it stands (a newline in it as the output's line end), or
    // an empty line when there is none; then the line end, unless the
    // side strips its lines' ends.
    template <bool Crlf, class Writer>
    static void MissingLine(Writer& out, std::int64_t& lineEnds, const MergeRequest& request,
                            const SideRequest& side)
    {
        Text<Crlf>(out, lineEnds, request.padWith, !side.stripNewlines);
    }

    // The header and the footer of the side that reads no file, before
    // and after each block of the other.
    template <bool Crlf, class Writer>
    static void Header(Writer& out, std::int64_t& lineEnds, const SideRequest& frame)
    {
        out.SetOrigin(OutputOrigin::Of(OriginKind::Header));
        Text<Crlf>(out, lineEnds, frame.headerText, frame.headerNewline);
    }
    template <bool Crlf, class Writer>
    static void Footer(Writer& out, std::int64_t& lineEnds, const SideRequest& frame)
    {
        out.SetOrigin(OutputOrigin::Of(OriginKind::Footer));
        Text<Crlf>(out, lineEnds, frame.footerText, frame.footerNewline);
    }

    // The UTF-8 byte-order mark that begins the output when an input file
    // began with a mark; `from` is the first such input.
    template <class Writer>
    static void ByteOrderMark(Writer& out, OutputOrigin from)
    {
        out.SetOrigin(from);
        out.Write("\xEF\xBB\xBF", 3);
    }

private:
    // The end of a line, of a header or of a footer.
    template <bool Crlf, class Writer>
    static void LineEnd(Writer& out, std::int64_t& lineEnds)
    {
        if constexpr (Crlf)
            out.Write("\r\n", 2);
        else
            out.NewLine();
        ++lineEnds;
    }

    // A header's or footer's text, then its line end if it has one.
    template <bool Crlf, class Writer>
    static void Text(Writer& out, std::int64_t& lineEnds, const std::string& text, bool lineEnd)
    {
        if constexpr (Crlf)
            WriteWithCrLf(out, text);
        else
            out.Write(text.data(), text.size());
        if (lineEnd)
            LineEnd<Crlf>(out, lineEnds);
    }

    // With CR LF line ends, a newline inside a text is written as CR LF
    // too (one the text already gives as CR LF stays as it is), so that the
    // output has one kind of line end throughout.  Kept out of Text, which
    // the merge inlines at every header and footer.
    template <class Writer>
    __attribute__((noinline)) static void WriteWithCrLf(Writer& out, const std::string& text)
    {
        std::size_t from = 0;
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', from)) {
            const bool hasCr = at > 0 && text[at - 1] == '\r';
            out.Write(text.data() + from, at - from - (hasCr ? 1 : 0));
            out.Write("\r\n", 2);
            from = at + 1;
        }
        out.Write(text.data() + from, text.size() - from);
    }
};

#endif
