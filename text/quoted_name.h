// File names as messages show them.
#ifndef PLAITWORK_TEXT_QUOTED_NAME_H
#define PLAITWORK_TEXT_QUOTED_NAME_H

#include <string>

// The name as it is when it holds no control character; otherwise quoted
// the way ls and the other standard tools quote such names, so that a
// newline cannot start a false message line and an escape never reaches
// the terminal: "x\ny" becomes 'x'$'\n''y', an escape $'\033'.  Control
// characters are C0, DEL and the C1 range in UTF-8; spaces and other
// non-ASCII characters stay as they are.
std::string QuotedName(const std::string& name);

#endif
