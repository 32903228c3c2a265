#include "merge/merge_checks.h"

#include <climits>
#include <cstdint>

#include "merge/side_texts.h"
#include "text/translation.h"

int ParseCount(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    // The white space atoi skips in the C locale.
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing once past the 32-bit range, so
    // any number of digits clamps instead of overflowing.
    const std::int64_t limit = static_cast<std::int64_t>(INT_MAX) + 1;
    std::int64_t value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Tested before the multiplication, so value never exceeds 21474836489, while later digits
        // are still consumed: "99999999999" stops at 9999999999 and clamps below.
        if (value <= limit)
            value = value * 10 + (text[i] - '0');
    }
    // "-2147483648" reaches limit exactly and returns INT_MIN here; smaller values are negated in
    // 64 bits, then narrowed.
    if (negative)
        return value >= limit ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

std::optional<std::int64_t> ParseNumberFrom(const std::string& text)
{
    std::size_t i = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
    if (i == text.size())
        return std::nullopt;
    const bool negative = text[0] == '-';
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        // Stopped once past the range, so any number of digits is refused
        // rather than overflowing.
        if (value > limit)
            return std::nullopt;
    }
    return negative ? -value : value;
}

bool IsQuoteValue(const std::string& text)
{
    for (const char* value : {kQuoteNone, kQuoteSql, kQuoteCsv, kQuoteHtml, kQuoteJson}) {
        if (text == value)
            return true;
    }
    return false;
}

std::size_t CountCharacters(const std::string& utf8)
{
    std::size_t count = 0;
    for (const char c : utf8) {
        // "é" is the bytes C3 A9: C3 masks to C0 and counts, A9 masks to 80 and doesn't, giving 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)  // not a continuation byte
            ++count;
    }
    return count;
}

namespace {

bool NameLongEnough(const std::string& name, const CheckOptions& options)
{
    if (options.dashIsStandardStream && name == "-")
        return true;
    return CountCharacters(name) >= 2;
}

}  // namespace

RequestCheck CheckMergeRequest(const MergeRequest& request, const CheckOptions& options)
{
    if (!options.outputNameUnused && !NameLongEnough(request.outputFileName, options))
        return {CheckKind::OutputNameTooShort};
    if (!request.left.fromFile && !request.right.fromFile)
        return {CheckKind::NoSideReadsFile};
    for (const MergeSide side : kBothSides) {
        const SideRequest& values = SideOf(request, side);
        if (!values.fromFile)
            continue;
        if (!NameLongEnough(values.fileName, options))
            return {CheckKind::FileNameTooShort, side};
        if (values.includeCount == 0)
            return {CheckKind::IncludeIsZero, side};
    }
    if (request.lineEnds != kLineEndsLf && request.lineEnds != kLineEndsCrlf)
        return {CheckKind::LineEndsUnknown};
    for (const MergeSide side : kBothSides) {
        const SideRequest& values = SideOf(request, side);
        if (values.fromFile && !IsQuoteValue(values.quote))
            return {CheckKind::QuoteUnknown, side};
    }
    if (!request.padWith.empty() && !request.padShorter)
        return {CheckKind::PadWithNeedsPadding};
    if (!request.numberFrom.empty() && !ParseNumberFrom(request.numberFrom))
        return {CheckKind::NumberFromNotANumber};
    return {CheckKind::Passed};
}

std::string CheckMessage(const RequestCheck& check)
{
    switch (check.kind) {
    case CheckKind::Passed:
        return std::string();
    case CheckKind::OutputNameTooShort:
        return Tr("Enter a valid output file name to write to.");
    case CheckKind::NoSideReadsFile:
        return Tr(
            "At least one side must read from a file.  Please select a file to use for left "
            "or right.");
    case CheckKind::FileNameTooShort:
        return Tr(TextsOf(check.side).fileNameTooShort);
    case CheckKind::IncludeIsZero:
        return Tr(TextsOf(check.side).includeIsZero);
    case CheckKind::LineEndsUnknown:
        // TRANSLATORS: keep "lf" and "crlf" as they are: they are the values
        // of the line-ends option and job key.
        return Tr("The line ends must be lf or crlf.");
    case CheckKind::QuoteUnknown:
        return Tr(TextsOf(check.side).quoteUnknown);
    case CheckKind::PadWithNeedsPadding:
        // TRANSLATORS: "Pad With" and "Pad The Shorter File" are labels of
        // the dialog's controls: give them as the dialog shows them.  Keep
        // the option names as they are.
        return Tr(
            "Pad With (--pad-with) needs Pad The Shorter File (--pad-shorter).  Turn it "
            "on, or leave Pad With empty.");
    case CheckKind::NumberFromNotANumber:
        // TRANSLATORS: "Number From" is the label of the dialog's field:
        // give it as the dialog shows it.  Keep the option name as it is.
        return Tr(
            "Number From (--number-from) must be a whole number, such as 1, or empty for "
            "no numbers.");
    }
    return std::string();
}
