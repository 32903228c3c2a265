#include "merge/input_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool StartsWith(const char* data, std::size_t len, const char* mark, std::size_t markLength)
{
    return len >= markLength && std::memcmp(data, mark, markLength) == 0;
}

// Whole units that decode to at most `capacity` (at least 4) bytes of
// UTF-8: a UTF-16 unit of 2 bytes gives up to 3 (a pair of 4 gives 4), a
// UTF-32 unit of 4 gives up to 4.  Never fewer than one character's units,
// so that a read can always complete the one held.
std::size_t RawChunk(InputEncoding encoding, std::size_t capacity)
{
    const bool utf16 = encoding == InputEncoding::Utf16Le || encoding == InputEncoding::Utf16Be;
    return utf16 ? std::max(capacity / 3 * 2, std::size_t{4}) : capacity / 4 * 4;
}

}  // namespace

InputEncoding EncodingOfMark(const char* data, std::size_t len)
{
    if (StartsWith(data, len, "\xFF\xFE\0\0", 4))
        return InputEncoding::Utf32Le;
    if (StartsWith(data, len, "\0\0\xFE\xFF", 4))
        return InputEncoding::Utf32Be;
    if (StartsWith(data, len, "\xFF\xFE", 2))
        return InputEncoding::Utf16Le;
    if (StartsWith(data, len, "\xFE\xFF", 2))
        return InputEncoding::Utf16Be;
    return InputEncoding::Bytes;
}

bool MarkNeedsMoreBytes(const char* data, std::size_t len)
{
    if (len < 3)
        return true;
    return len == 3
           && (std::memcmp(data, "\xFF\xFE\0", 3) == 0 || std::memcmp(data, "\0\0\xFE", 3) == 0);
}

InputDecoder::InputDecoder(InputEncoding encoding, std::size_t capacity)
    : encoding_(encoding),
      capacity_(std::max(capacity, kMinCapacity)),
      chunk_(RawChunk(encoding, capacity_)),
      // The byte order named, so that iconv takes no mark of its own: the
      // mark at the start decodes to U+FEFF, one later is text, as in UTF-8.
      iconv_(::iconv_open("UTF-8", InputEncodingName(encoding))),
      raw_(std::max(capacity_, chunk_))
{
    if (iconv_ == reinterpret_cast<iconv_t>(-1))
        openError_ = errno;
}

InputDecoder::~InputDecoder()
{
    if (!openError_)
        ::iconv_close(iconv_);
}

void InputDecoder::Take(const char* data, std::size_t n)
{
    RawSpace();
    if (raw_.size() - end_ < n)
        raw_.resize(end_ + n);
    std::memcpy(raw_.data() + end_, data, n);
    end_ += n;
}

char* InputDecoder::RawSpace()
{
    if (begin_ != 0) {
        std::memmove(raw_.data(), raw_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    return raw_.data() + end_;
}

std::size_t InputDecoder::RawRoom() const
{
    const std::size_t held = end_ - begin_;
    return held < chunk_ ? chunk_ - held : 0;
}

std::size_t InputDecoder::Decode(char* out)
{
    if (openError_ || failure_ || begin_ == end_)
        return 0;
    char* from = raw_.data() + begin_;
    std::size_t fromLeft = end_ - begin_;
    char* to = out;
    std::size_t toLeft = capacity_;
    const std::size_t result = ::iconv(iconv_, &from, &fromLeft, &to, &toLeft);
    const int error = errno;
    const std::size_t used = static_cast<std::size_t>(from - (raw_.data() + begin_));
    decoded_ += static_cast<std::int64_t>(used);
    begin_ += used;
    if (begin_ == end_)
        begin_ = end_ = 0;
    // EINVAL (an incomplete sequence at the end) and E2BIG (the buffer is
    // full) leave the rest held for the next call.
    if (result == static_cast<std::size_t>(-1) && error == EILSEQ)
        failure_ = DecodeFailure{encoding_, decoded_};
    return static_cast<std::size_t>(to - out);
}

void InputDecoder::EndOfInput()
{
    if (!failure_ && begin_ != end_)
        failure_ = DecodeFailure{encoding_, decoded_};
}
