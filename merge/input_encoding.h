// How an input file's text is encoded, as its first bytes tell, and where
// one that is decoded stopped making sense.  An input that begins with a
// UTF-16 or UTF-32 byte-order mark is decoded to UTF-8 as it is read;
// any other input is read as the bytes it holds (UTF-8, with or without
// its mark, or any single-byte text).
#ifndef PLAITWORK_INPUT_ENCODING_H
#define PLAITWORK_INPUT_ENCODING_H

#include <cstdint>

enum class InputEncoding {
    Bytes,  // no UTF-16 or UTF-32 mark: read as it is
    Utf16Le,
    Utf16Be,
    Utf32Le,
    Utf32Be,
};

// "UTF-16LE" and so on, as messages and iconv both spell them; "bytes" for Bytes.
inline const char* InputEncodingName(InputEncoding encoding)
{
    switch (encoding) {
    case InputEncoding::Bytes:
        break;
    case InputEncoding::Utf16Le:
        return "UTF-16LE";
    case InputEncoding::Utf16Be:
        return "UTF-16BE";
    case InputEncoding::Utf32Le:
        return "UTF-32LE";
    case InputEncoding::Utf32Be:
        return "UTF-32BE";
    }
    return "bytes";
}

// A sequence in a decoded input that is not valid in its encoding: an odd
// byte at the end of UTF-16, a lone surrogate, a UTF-32 value past
// U+10FFFF.  Reading stops there.  No failure while encoding is Bytes.
struct DecodeFailure {
    InputEncoding encoding = InputEncoding::Bytes;
    // The sequence's first byte, counted from 0 at the input's first byte
    // (the byte-order mark's).
    std::int64_t offset = 0;

    explicit operator bool() const { return encoding != InputEncoding::Bytes; }
};

#endif
