// Decodes an input that begins with a UTF-16 or UTF-32 byte-order mark to
// UTF-8 as it is read, one reader's buffer at a time, through glibc's
// iconv.  The reader (FdLineReader) reads the raw bytes into the space the
// decoder gives, and the decoder fills the reader's buffer with their
// UTF-8; the reader then finds lines in it as in any other input.
//
// The mark is decoded with the rest (to U+FEFF, whose UTF-8 is the UTF-8
// mark), so that the reader takes it off as it takes off a UTF-8 mark.
#ifndef PLAITWORK_INPUT_DECODER_H
#define PLAITWORK_INPUT_DECODER_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/input_decoder.h is internal to the merge engine; include merge/merge_engine.h"
#endif

#include <cstddef>
#include <cstdint>
#include <vector>

#include <iconv.h>

#include "merge/input_encoding.h"

// The encoding whose byte-order mark begins data[0, len), or Bytes.  UTF-32
// is looked for first: its little-endian mark begins with UTF-16's.  Give
// it as many bytes as MarkNeedsMoreBytes asks for, unless the input ends
// first.
InputEncoding EncodingOfMark(const char* data, std::size_t len);

// Whether data[0, len) is too short to tell its mark: fewer than the three
// bytes of a UTF-8 mark, or three that may begin a UTF-32 mark.  Any other
// input is not read further than before UTF-16 and UTF-32 were known.
bool MarkNeedsMoreBytes(const char* data, std::size_t len);

class InputDecoder {
public:
    // The fewest bytes a buffer may hold: the longest UTF-8 sequence, so
    // that every character fits in a buffer of its own.
    static constexpr std::size_t kMinCapacity = 4;

    // Decodes `encoding` (not Bytes) into buffers of `capacity` bytes, at
    // least kMinCapacity.
    InputDecoder(InputEncoding encoding, std::size_t capacity);
    ~InputDecoder();
    InputDecoder(const InputDecoder&) = delete;
    InputDecoder& operator=(const InputDecoder&) = delete;

    // 0, or the errno of a failed iconv_open (glibc has these encodings
    // built in, so it is not expected); nothing decodes then.
    int openError() const { return openError_; }

    // Raw bytes that were read before the decoder was made (the reader's
    // first buffer, mark included).
    void Take(const char* data, std::size_t n);

    // Where the next raw bytes go, and how many to read there: as many as
    // decode to at most one buffer (UTF-16 becomes up to half as long
    // again, UTF-32 no longer), less any incomplete sequence held from the
    // last read.  Then RawRead with the count read.
    char* RawSpace();
    std::size_t RawRoom() const;
    void RawRead(std::size_t n) { end_ += n; }

    // Decodes the raw bytes held into out[0, capacity) and returns the
    // bytes made.  An incomplete sequence at the end is held for the next
    // read, and bytes that did not fit for the next buffer.  0 when all
    // that is held is an incomplete sequence (or nothing), so a read is
    // needed, or after a failure (failure() then says where); the bytes
    // before a failure are made first.
    std::size_t Decode(char* out);

    // The input has ended: an incomplete sequence still held is a failure.
    void EndOfInput();

    const DecodeFailure& failure() const { return failure_; }
    InputEncoding encoding() const { return encoding_; }

private:
    InputEncoding encoding_;
    std::size_t capacity_;
    std::size_t chunk_;  // raw bytes read per buffer
    iconv_t iconv_;
    int openError_ = 0;
    std::vector<char> raw_;
    std::size_t begin_ = 0, end_ = 0;  // the raw bytes held, not yet decoded
    std::int64_t decoded_ = 0;         // raw bytes decoded before raw_[begin_]
    DecodeFailure failure_;
};

#endif
