// The texts the user sees for the outcome of a merge.
#ifndef PLAITWORK_MERGE_MESSAGES_H
#define PLAITWORK_MERGE_MESSAGES_H

#include <optional>
#include <string>

#include "merge/merge_engine.h"

struct OutcomeMessage {
    std::string message;
    std::string caption;  // empty: the default caption "Message"
};

// How a failure's text is given.
enum class SystemReason {
    Omitted,   // fixed texts only, as the dialog shows them
    Appended,  // the system's reason follows the first sentence, as the
               // standard tools give it: "Couldn't open the left file: No such file or directory"
    OpenFailureSentence,  // as the dialog gives it: the fixed texts, and after the sentence of
                          // an open failure the system's reason as a sentence of its own,
                          // "Couldn't open the left file.  No such file or directory."
};

// "Files merged successsfully.  N total lines written." for Merged, with
// LinesLeftNote after it when a file had lines left; the failure message
// with the file name as caption otherwise, quoted as QuotedName quotes it.
// A failure part way says what became of the output file.  A decoded
// input that does not decode says where (DecodeFailureText), whatever the
// SystemReason.
OutcomeMessage DescribeOutcome(const MergeRequest& request, const MergeOutcome& outcome,
                               SystemReason reason = SystemReason::Omitted);

// Why a decoded input could not be read whole, for the failure messages
// of a merge and a preview: "Not valid UTF-16LE at byte 1234", the byte
// counted from 0 at the start of the file.
std::string DecodeFailureText(const DecodeFailure& failure);

// What a merge of two files that stopped at the end of the shorter one
// says of the other ("The right file has lines left that were not merged:
// ..."), the side given; empty for none.  The report and the preview share it.
std::string LinesLeftNote(std::optional<MergeSide> linesLeft);

#endif
