#include "merge/side_texts.h"

#include "text/translation.h"

namespace {

constexpr PerSide<SideTexts> kTexts = {
    {
        N_("Enter a valid file name to merge from left."),
        N_("Enter a nonzero number for number of include lines from left."),
        // TRANSLATORS: keep the option name and the values as they are.
        N_("The left file's quoting (--left-quote) must be none, sql, csv, html or json."),
        // TRANSLATORS: the first sentence of a failure message, without its
        // full stop; plaitwork-cli follows it with ": " and the system's
        // reason ("No such file or directory").  The same for those below.
        N_("Couldn't open the left file"),
        N_("Couldn't read all of the left file"),
        // TRANSLATORS: "Pad The Shorter File" is the label of the dialog's
        // check box, and --pad-shorter the option of plaitwork-cli: give the
        // label as the dialog shows it, and the option as it is.
        N_("The left file has lines left that were not merged: a merge of two files stops "
           "at the end of the shorter one.  Pad The Shorter File (--pad-shorter) keeps them."),
        N_("The left file is not a regular file.  The preview does not read it, so that it "
           "never waits for data."),
        // TRANSLATORS: %s is an encoding, such as "UTF-16LE".
        N_("The left file is %s."),
    },
    {
        N_("Enter a valid file name to merge from right."),
        N_("Enter a nonzero number for number of include lines from right."),
        N_("The right file's quoting (--right-quote) must be none, sql, csv, html or json."),
        N_("Couldn't open the right file"),
        N_("Couldn't read all of the right file"),
        // TRANSLATORS: as the message for the left file.
        N_("The right file has lines left that were not merged: a merge of two files stops "
           "at the end of the shorter one.  Pad The Shorter File (--pad-shorter) keeps them."),
        N_("The right file is not a regular file.  The preview does not read it, so that it "
           "never waits for data."),
        // TRANSLATORS: %s is an encoding, such as "UTF-16LE".
        N_("The right file is %s."),
    },
};

}  // namespace

const SideTexts& TextsOf(MergeSide side)
{
    return kTexts[side];
}
