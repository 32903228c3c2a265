// Standard input, output and error as plaitwork-cli finds them at start.
#ifndef PLAITWORK_CLI_STANDARD_DESCRIPTORS_H
#define PLAITWORK_CLI_STANDARD_DESCRIPTORS_H

struct ClosedDescriptors {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, as the
// standard tools do, so that no file the program opens later lands there
// and is taken for a standard stream.  Returns which ones were closed.
ClosedDescriptors FillClosedStandardDescriptors();

#endif
