// The output's text, decided in one place.  The merge (merge_core.h) writes
// through OutputFormat everything that is not a line's bytes as its input
// holds them: each line it reads (its text, quoted when its side asks, then
// its end), the lines of padding (the pad-with text or empty lines), the header and footer texts
// with their line ends, the texts of the rounds' edges (the separator between two blocks, the text
// between two rounds, each with its round's number when the merge numbers them), the output's own
// header and footer, and the byte-order mark.  What a line's end is, what goes around a line and
// what padding is: all of it is said here and nowhere else.
//
// The reader's fast paths (line_readers.h: CopyWholeLine, CopyLines,
// CopyLinePairs) skip this step: they copy whole lines with the input's own
// "\n".  The merge lets them do so only for a side whose lines this step
// would write as exactly those bytes (CopiesLinesAsRead, a function of the
// request alone, so the same for the whole merge); every other line is
// read with TakeWholeLine or ReadLine, which hand on the line's text without
// its end (a CR before the newline dropped), and written here.  So an option that
// changes the output's text is one change in this file: its meaning in the
// functions below, and a CopiesLinesAsRead that says false while it is set.
//
// An option that the default merge never meets costs it nothing: the merge
// asks IsPlain once and runs a loop made for plain requests (MergeCore), in
// which the texts of the rounds' edges and the test for quoting are not
// there at all.  Each line a quoted side reads comes through QuotedLine,
// which the merge calls from a loop made for the side's quoting, chosen
// once (MergeCore::QuotedLinesOf).  A line that lies whole in the
// reader's buffer comes to Line and QuotedLine in place (TakeWholeLine),
// the others through ReadLine's callback.
#ifndef PLAITWORK_OUTPUT_FORMAT_H
#define PLAITWORK_OUTPUT_FORMAT_H

// Part of the engine, not of its interface: only plaitwork_merge and its
// tests may include it.
#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/output_format.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "merge/line_quoting.h"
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

    // Whether the request asks nothing of this step but its line ends: no
    // side quoted, no separator, no text between rounds, no numbers.  The
    // output's header and footer, written once, do not count.
    static bool IsPlain(const MergeRequest& request)
    {
        return !MayQuote(request.left) && !MayQuote(request.right) && request.separator.empty()
               && request.betweenRounds.empty() && request.numberFrom.empty();
    }

    // Whether every line of `side` comes out as its input holds it, with
    // the input's own "\n" and nothing around it, so that the reader may
    // copy it.  A line of the input that ends in CR LF is never copied:
    // the reader's fast paths stop before it and it comes here, its CR
    // dropped.  A side whose line ends are stripped is written here, and
    // so is every line of a merge that ends its lines with CR LF, and every
    // line of a quoted side.  `Plain`: IsPlain said so, and no side is
    // quoted.
    template <bool Crlf, bool Plain>
    static bool CopiesLinesAsRead(const SideRequest& side)
    {
        return !Crlf && !side.stripNewlines && (Plain || !MayQuote(side));
    }

    // Reads one line of `side` from `in` and writes it with its end.  The
    // merge asks only while the input has a line left (HasBytesLeft); the
    // lines a block lacks after that are MissingLines.  A line of a quoted
    // side goes to QuotedLine instead, which the merge calls with the
    // side's quoting chosen once (MergeCore::CopyLinesOf).
    template <bool Crlf, class Writer, class Reader>
    static void Line(Writer& out, std::int64_t& lineEnds, const SideRequest& side, Reader& in)
    {
        const char* text;
        std::size_t n;
        if (in.TakeWholeLine(text, n))
            out.WriteNearby(text, n);
        else
            in.ReadLine([&](const char* data, std::size_t size) { out.Write(data, size); });
        if (!side.stripNewlines)
            LineEnd<Crlf>(out, lineEnds);
    }

    // Line for a side quoted as `quoting`: the line's text between the
    // quoting's opening and closing, then its end.  A line that lies whole
    // in the reader's buffer (nearly all) is quoted from there straight
    // into the writer's buffer when the writer hands out its room
    // (kTakesLinePairs) and the room holds the line at its most grown;
    // any other comes through ReadLine in pieces, each written quoted.
    template <bool Crlf, Quoting quoting, class Writer, class Reader>
    static void QuotedLine(Writer& out, std::int64_t& lineEnds, const SideRequest& side, Reader& in)
    {
        const char* text;
        std::size_t n;
        if (in.TakeWholeLine(text, n))
            QuotedText<quoting>(out, text, n);
        else
            QuotedPieces<quoting>(out, in);
        if (!side.stripNewlines)
            LineEnd<Crlf>(out, lineEnds);
    }

    // The padding of a padded merge of two files: `count` lines in place
    // of the lines a block of `side` lacks after its input has ended, each
    // one a MissingLine.  The common padding, empty lines ending in "\n",
    // is written in one piece.  Without a pad-with text, the empty line of
    // a quoted side is quoted as its lines are ('' or ""), its end stripped
    // or not; the pad-with text is written as it stands.
    template <bool Crlf, bool Plain, class Writer>
    static void MissingLines(Writer& out, std::int64_t& lineEnds, const MergeRequest& request,
                             const SideRequest& side, std::int64_t count)
    {
        if (!Plain && request.padWith.empty() && MayQuote(side)) {
            QuotedEmptyLines<Crlf>(out, lineEnds, side, count);
            return;
        }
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

    // The same in a merge that is not plain, where `number` is the round's
    // number when the merge numbers its rounds ("{n}" in the texts).
    template <bool Crlf, class Writer>
    static void Header(Writer& out, std::int64_t& lineEnds, const SideRequest& frame,
                       std::optional<std::int64_t> number)
    {
        out.SetOrigin(OutputOrigin::Of(OriginKind::Header));
        RoundText<Crlf>(out, frame.headerText, number);
        if (frame.headerNewline)
            LineEnd<Crlf>(out, lineEnds);
    }
    template <bool Crlf, class Writer>
    static void Footer(Writer& out, std::int64_t& lineEnds, const SideRequest& frame,
                       std::optional<std::int64_t> number)
    {
        out.SetOrigin(OutputOrigin::Of(OriginKind::Footer));
        RoundText<Crlf>(out, frame.footerText, number);
        if (frame.footerNewline)
            LineEnd<Crlf>(out, lineEnds);
    }

    // The separator between the left block and the right block of a
    // round, and the text that begins every round but the first.  Neither
    // has a line end of its own: a newline inside one is its text, not
    // counted, as inside a header.
    template <bool Crlf, class Writer>
    static void Separator(Writer& out, const MergeRequest& request,
                          std::optional<std::int64_t> number)
    {
        if (request.separator.empty())
            return;
        out.SetOrigin(OutputOrigin::Of(OriginKind::Between));
        RoundText<Crlf>(out, request.separator, number);
    }
    template <bool Crlf, class Writer>
    static void BetweenRounds(Writer& out, const MergeRequest& request,
                              std::optional<std::int64_t> number)
    {
        if (request.betweenRounds.empty())
            return;
        out.SetOrigin(OutputOrigin::Of(OriginKind::Between));
        RoundText<Crlf>(out, request.betweenRounds, number);
    }

    // The output's own header, after the byte-order mark and before the
    // first round, and its footer after everything; each once, and each
    // also when no round was written.  Never numbered: they belong to no
    // round.
    template <bool Crlf, class Writer>
    static void OutputHeader(Writer& out, std::int64_t& lineEnds, const MergeRequest& request)
    {
        out.SetOrigin(OutputOrigin::Of(OriginKind::Output));
        Text<Crlf>(out, lineEnds, request.outputHeader, request.outputHeaderNewline);
    }
    template <bool Crlf, class Writer>
    static void OutputFooter(Writer& out, std::int64_t& lineEnds, const MergeRequest& request)
    {
        out.SetOrigin(OutputOrigin::Of(OriginKind::Output));
        Text<Crlf>(out, lineEnds, request.outputFooter, request.outputFooterNewline);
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

    // A text of a round: as it stands, or with each "{n}" written as the
    // round's number when there is one.
    template <bool Crlf, class Writer>
    static void RoundText(Writer& out, std::string_view text, std::optional<std::int64_t> number)
    {
        if (number)
            WriteNumbered<Crlf>(out, text, *number);
        else if constexpr (Crlf)
            WriteWithCrLf(out, text);
        else
            out.Write(text.data(), text.size());
    }

    template <bool Crlf, class Writer>
    __attribute__((noinline)) static void WriteNumbered(Writer& out, std::string_view text,
                                                        std::int64_t number)
    {
        static constexpr std::string_view kMark = "{n}";
        char digits[24];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
        const std::size_t length = static_cast<std::size_t>(written.ptr - digits);
        for (std::size_t at = text.find(kMark); at != std::string_view::npos;
             at = text.find(kMark)) {
            if constexpr (Crlf)
                WriteWithCrLf(out, text.substr(0, at));
            else
                out.Write(text.data(), at);
            out.Write(digits, length);
            text.remove_prefix(at + kMark.size());
        }
        if constexpr (Crlf)
            WriteWithCrLf(out, text);
        else
            out.Write(text.data(), text.size());
    }

    // A whole line's text, quoted, between the opening and the closing.
    template <Quoting quoting, class Writer>
    __attribute__((always_inline)) static void QuotedText(Writer& out, const char* text,
                                                          std::size_t n)
    {
        constexpr std::string_view opening = OpeningOf(quoting);
        constexpr std::string_view closing = ClosingOf(quoting);
        if constexpr (Writer::kTakesLinePairs) {
            const OutputSpace space = out.Space();
            constexpr std::size_t growth = GrowthOf(quoting);
            constexpr std::size_t around = opening.size() + closing.size();
            static_assert(opening.size() <= 1 && closing.size() <= 1);
            const std::size_t room = static_cast<std::size_t>(space.end - space.to);
            if (room >= around && n <= (room - around) / growth) {
                char* to = space.to;
                if constexpr (!opening.empty())
                    *to++ = opening[0];
                to = QuoteInto<quoting>(to, text, n);
                if constexpr (!closing.empty())
                    *to++ = closing[0];
                out.Filled(to);
                return;
            }
        }
        out.Write(opening.data(), opening.size());
        WriteQuotedAs<quoting>(out, text, n);
        out.Write(closing.data(), closing.size());
    }

    // A line that is not whole in the reader's buffer: its pieces quoted
    // between the opening and the closing.  Rare (a line across the
    // buffer's edge, a line without its end at the end of the input, a
    // stream's line), so kept out of the merge's loop.
    template <Quoting quoting, class Writer, class Reader>
    __attribute__((noinline)) static void QuotedPieces(Writer& out, Reader& in)
    {
        constexpr std::string_view opening = OpeningOf(quoting);
        constexpr std::string_view closing = ClosingOf(quoting);
        out.Write(opening.data(), opening.size());
        in.ReadLine([&](const char* data, std::size_t n) { WriteQuotedAs<quoting>(out, data, n); });
        out.Write(closing.data(), closing.size());
    }

    template <bool Crlf, class Writer>
    __attribute__((noinline)) static void QuotedEmptyLines(Writer& out, std::int64_t& lineEnds,
                                                           const SideRequest& side,
                                                           std::int64_t count)
    {
        const Quoting quoting = QuotingOf(side.quote);
        const std::string_view opening = OpeningOf(quoting), closing = ClosingOf(quoting);
        out.SetOrigin(OutputOrigin::Of(OriginKind::Padding));
        for (std::int64_t i = 0; i < count && !out.failed(); ++i) {
            out.Write(opening.data(), opening.size());
            out.Write(closing.data(), closing.size());
            if (!side.stripNewlines)
                LineEnd<Crlf>(out, lineEnds);
        }
    }

    // With CR LF line ends, a newline inside a text is written as CR LF
    // too (one the text already gives as CR LF stays as it is), so that the
    // output has one kind of line end throughout.  Kept out of Text, which
    // the merge inlines at every header and footer.
    template <class Writer>
    __attribute__((noinline)) static void WriteWithCrLf(Writer& out, std::string_view text)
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
