// How a failed assertion shows a side and the results that name one, in
// place of GoogleTest's bytes.  In the global namespace, where
// argument-dependent lookup finds them for the engine's types.
#ifndef PLAITWORK_TESTS_MERGE_SIDE_PRINTERS_H
#define PLAITWORK_TESTS_MERGE_SIDE_PRINTERS_H

#include <ostream>

#include "merge/merge_checks.h"
#include "merge/side.h"

inline void PrintTo(MergeSide side, std::ostream* os)
{
    *os << SideName(side);
}

inline void PrintTo(const RequestCheck& check, std::ostream* os)
{
    *os << "check " << static_cast<int>(check.kind);
    if (IsSideCheck(check.kind))
        *os << " of the " << SideName(check.side) << " side";
}

#endif
