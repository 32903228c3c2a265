// Standard input, output and error as plaitwork-cli finds them at start.
#ifndef PLAITWORK_CLI_STANDARD_DESCRIPTORS_H
#define PLAITWORK_CLI_STANDARD_DESCRIPTORS_H

#include <string>

struct ClosedDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;
    // The first closed descriptor that /dev/null could not be opened on,
    // or -1; the later ones were then left as they were.
    int unfilled = -1;
    int unfilledError = 0;  // the errno of that open
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, as the
// standard tools do, so that no file the program opens later lands there
// and is taken for a standard stream.  Returns which ones were closed, and
// which could not be filled: the program must then open nothing at all.
ClosedDescriptors FillClosedStandardDescriptors();

// How messages name standard descriptor fd in place of a file name:
// "(standard error)", in the user's language.
std::string StandardStreamName(int fd);

#endif
