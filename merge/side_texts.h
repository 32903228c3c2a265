// The texts of the checks, the report and the preview that name a side.
// Each is whole for each side ("Couldn't open the left file", "Couldn't
// open the right file"), never "the " + side + " file", so that a
// translation says each its own way; the code that shows one is written
// once and picks it by side.
#ifndef PLAITWORK_MERGE_SIDE_TEXTS_H
#define PLAITWORK_MERGE_SIDE_TEXTS_H

#ifndef PLAITWORK_MERGE_INTERNAL
#error "merge/side_texts.h is internal to the merge engine"
#endif

#include "merge/side.h"

// English, marked for the catalogue: Tr() gives one in the user's language.
struct SideTexts {
    const char* fileNameTooShort;  // the checks' messages
    const char* includeIsZero;
    const char* quoteUnknown;
    // A failure's first sentence, without its full stop: plaitwork-cli and
    // the preview follow it with ": " and the system's reason.
    const char* openFailed;
    const char* readFailed;
    const char* linesLeft;       // the note after the report of a merge of two files
    const char* notRegularFile;  // why the preview does not read a file
    const char* encoding;        // the preview's note of a decoded input; %s is the encoding
};

const SideTexts& TextsOf(MergeSide side);

#endif
