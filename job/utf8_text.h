// The characters of a text in UTF-8, as job files and the copied command
// line need them: where each character ends, whether the bytes are UTF-8 at
// all, and which characters are controls that a terminal acts on.
#ifndef PLAITWORK_JOB_UTF8_TEXT_H
#define PLAITWORK_JOB_UTF8_TEXT_H

#include <cstddef>
#include <string_view>

// The length of the character that starts at text[i], 1 to 4 bytes, or 0
// when the bytes there are not UTF-8: a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate or a value beyond U+10FFFF, all
// of which TOML refuses too.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t i);

// Whether the whole text is UTF-8.
bool IsUtf8(std::string_view text);

// Whether the character of `length` bytes at text[i] is a control
// character: C0 (U+0000 to U+001F), DEL (U+007F) or C1 (U+0080 to U+009F,
// C2 80 to C2 9F in UTF-8).  A terminal acts on them (an escape starts a
// sequence, ^U erases a line, a newline runs it), so none is shown or
// copied raw.
bool IsControlCharacter(std::string_view text, std::size_t i, std::size_t length);

#endif
