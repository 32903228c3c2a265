// The texts the user sees for the outcome of a merge.
#ifndef PLAITWORK_MERGE_MESSAGES_H
#define PLAITWORK_MERGE_MESSAGES_H

#include <string>

#include "merge/merge_engine.h"

struct OutcomeMessage {
    std::string message;
    std::string caption;   // empty: the default caption "Message"
};

// "Files merged successsfully.  N total lines written." for Merged, the
// failure message with the file name as caption otherwise.
OutcomeMessage DescribeOutcome(const MergeRequest& request, const MergeOutcome& outcome);

#endif
