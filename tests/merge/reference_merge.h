// A plain model of the merge, written from its rules and not from the
// engine: the inputs split into lines first, then the rounds walked with
// indexes.  The differential tests hold both of the engine's readers to it,
// so that the two cannot agree on an end that the rules do not give.  It
// knows what the random inputs of those tests hold (no byte-order mark, no
// UTF-16 or UTF-32) and nothing of buffers.  It writes the texts around the
// lines too: the quoting, the separator, the text between rounds with the
// rounds' numbers, and the output's header and footer.
#ifndef PLAITWORK_TESTS_MERGE_REFERENCE_MERGE_H
#define PLAITWORK_TESTS_MERGE_REFERENCE_MERGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "merge/merge_engine.h"

namespace plaitwork_test {

struct ReferenceResult {
    std::string bytes;
    std::int64_t lineEnds = 0;
};

// The lines of a text as a merge reads them: each without its newline and
// a CR right before it; a last piece without a newline is a line as it is.
inline std::vector<std::string> ReferenceLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t newline = text.find('\n', from);
        if (newline == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        std::string line = text.substr(from, newline - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        from = newline + 1;
    }
    return lines;
}

inline ReferenceResult ReferenceMerge(const MergeRequest& request, const std::string& leftText,
                                      const std::string& rightText)
{
    const bool crlf = request.lineEnds == kLineEndsCrlf;
    ReferenceResult out;
    // A text as it stands; with CR LF, each newline not after a CR gets one.
    const auto text = [&](const std::string& t) {
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (crlf && t[i] == '\n' && (i == 0 || t[i - 1] != '\r'))
                out.bytes += '\r';
            out.bytes += t[i];
        }
    };
    const auto lineEnd = [&] {
        out.bytes += crlf ? "\r\n" : "\n";
        ++out.lineEnds;
    };
    // A round's text: with numbering, each "{n}" the round's number.
    const bool numbered = !request.numberFrom.empty();
    const std::int64_t firstNumber = numbered ? std::stoll(request.numberFrom) : 0;
    const auto roundText = [&](const std::string& t, std::int64_t round) {
        if (!numbered)
            return text(t);
        std::string replaced;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t.compare(i, 3, "{n}") == 0) {
                replaced += std::to_string(firstNumber + round);
                i += 2;
            } else {
                replaced += t[i];
            }
        }
        text(replaced);
    };
    // A line of a file as its side's quoting writes it.
    const auto quoted = [](const SideRequest& side, const std::string& line) {
        const std::string& how = side.quote;
        if (how == kQuoteNone)
            return line;
        std::string q = how == kQuoteSql ? "'" : how == kQuoteHtml ? "" : "\"";
        for (const char c : line) {
            const auto u = static_cast<unsigned char>(c);
            if (how == kQuoteSql && c == '\'')
                q += "''";
            else if (how == kQuoteCsv && c == '"')
                q += "\"\"";
            else if (how == kQuoteHtml && c == '&')
                q += "&amp;";
            else if (how == kQuoteHtml && c == '<')
                q += "&lt;";
            else if (how == kQuoteHtml && c == '>')
                q += "&gt;";
            else if (how == kQuoteHtml && c == '"')
                q += "&quot;";
            else if (how == kQuoteHtml && c == '\'')
                q += "&#39;";
            else if (how == kQuoteJson && (c == '"' || c == '\\'))
                q += std::string("\\") + c;
            else if (how == kQuoteJson && u < 0x20) {
                const char* named = c == '\b'   ? "\\b"
                                    : c == '\f' ? "\\f"
                                    : c == '\n' ? "\\n"
                                    : c == '\r' ? "\\r"
                                    : c == '\t' ? "\\t"
                                                : nullptr;
                if (named) {
                    q += named;
                } else {
                    const char digits[] = "0123456789abcdef";
                    q += "\\u00";
                    q += digits[u >> 4];
                    q += digits[u & 15];
                }
            } else
                q += c;
        }
        return q + (how == kQuoteSql ? "'" : how == kQuoteHtml ? "" : "\"");
    };
    struct Input {
        std::vector<std::string> lines;
        std::size_t next = 0;
        bool HasLine() const { return next < lines.size(); }
    };
    const auto skip = [](Input& in, int count) {
        for (int i = 0; i < count && in.HasLine(); ++i)
            ++in.next;
    };
    const auto reads = [](const SideRequest& side) {
        return side.includeCount >= 1 || side.skipCount >= 1;
    };
    const auto block = [&](const SideRequest& side, Input& in, bool pad) {
        for (int i = 0; i < side.includeCount; ++i) {
            if (in.HasLine())
                out.bytes += quoted(side, in.lines[in.next++]);
            else if (pad && !request.padWith.empty())
                text(request.padWith);  // as it stands, not quoted
            else if (pad)
                out.bytes += quoted(side, std::string());
            else
                return;  // cut short
            if (!side.stripNewlines)
                lineEnd();
        }
    };

    const SideRequest& l = request.left;
    const SideRequest& r = request.right;
    Input left{l.fromFile ? ReferenceLines(leftText) : std::vector<std::string>()};
    Input right{r.fromFile ? ReferenceLines(rightText) : std::vector<std::string>()};
    text(request.outputHeader);
    if (request.outputHeaderNewline)
        lineEnd();
    if (l.fromFile && r.fromFile) {
        skip(left, l.headerSkipCount);
        skip(right, r.headerSkipCount);
        const bool pad = request.padShorter, readsLeft = reads(l), readsRight = reads(r);
        for (std::int64_t round = 0;; ++round) {
            const bool first = round == 0;
            const bool begins =
                !readsLeft && !readsRight ? first
                : pad ? (readsLeft && left.HasLine()) || (readsRight && right.HasLine())
                      : (!readsLeft || left.HasLine()) && (!readsRight || right.HasLine());
            if (!begins)
                break;
            if (!first)
                roundText(request.betweenRounds, round);
            block(l, left, pad);
            skip(left, l.skipCount);
            roundText(request.separator, round);
            block(r, right, pad);
            skip(right, r.skipCount);
        }
    } else if (l.fromFile || r.fromFile) {
        const SideRequest& file = l.fromFile ? l : r;
        const SideRequest& frame = l.fromFile ? r : l;
        Input& in = l.fromFile ? left : right;
        skip(in, file.headerSkipCount);
        for (std::int64_t round = 0;; ++round) {
            if (reads(file) ? !in.HasLine() : round > 0)
                break;
            if (round > 0)
                roundText(request.betweenRounds, round);
            roundText(frame.headerText, round);
            if (frame.headerNewline)
                lineEnd();
            block(file, in, false);
            skip(in, file.skipCount);
            roundText(frame.footerText, round);
            if (frame.footerNewline)
                lineEnd();
        }
    }
    text(request.outputFooter);
    if (request.outputFooterNewline)
        lineEnd();
    return out;
}

}  // namespace plaitwork_test

#endif
