// The results that name a side, as the tests compare and show them: a
// check, and a merge's or a preview's status with the side of the input
// that failed.  In
// the global namespace, where argument-dependent lookup finds PrintTo and
// operator== for the engine's types.
#ifndef PLAITWORK_TESTS_MERGE_SIDED_RESULTS_H
#define PLAITWORK_TESTS_MERGE_SIDED_RESULTS_H

#include <ostream>

#include "merge/merge_checks.h"
#include "merge/merge_engine.h"
#include "merge/merge_preview.h"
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

inline bool NamesASide(MergeStatus status)
{
    return status == MergeStatus::OpenFailed || status == MergeStatus::ReadFailed;
}

inline bool NamesASide(PreviewStatus status)
{
    return status != PreviewStatus::Shown;
}

// A status with its side, where the status names one: a table's row gives
// MergeStatus::OutputWriteFailed alone, or {MergeStatus::OpenFailed,
// MergeSide::Right}.
template <class Status>
struct Sided {
    Status status;
    MergeSide side;

    Sided(Status s = Status(), MergeSide atSide = MergeSide::Left) : status(s), side(atSide) {}
};

template <class Status>
bool operator==(const Sided<Status>& a, const Sided<Status>& b)
{
    return a.status == b.status && (!NamesASide(a.status) || a.side == b.side);
}

template <class Status>
bool operator!=(const Sided<Status>& a, const Sided<Status>& b)
{
    return !(a == b);
}

template <class Status>
void PrintTo(const Sided<Status>& sided, std::ostream* os)
{
    *os << "status " << static_cast<int>(sided.status);
    if (NamesASide(sided.status))
        *os << " of the " << SideName(sided.side) << " side";
}

using SidedStatus = Sided<MergeStatus>;

inline SidedStatus StatusOf(const MergeOutcome& outcome)
{
    return {outcome.status, outcome.side};
}

inline void SetStatus(MergeOutcome& outcome, const SidedStatus& status)
{
    outcome.status = status.status;
    outcome.side = status.side;
}

const SidedStatus kLeftOpenFailed{MergeStatus::OpenFailed, MergeSide::Left};
const SidedStatus kRightOpenFailed{MergeStatus::OpenFailed, MergeSide::Right};
const SidedStatus kLeftReadFailed{MergeStatus::ReadFailed, MergeSide::Left};
const SidedStatus kRightReadFailed{MergeStatus::ReadFailed, MergeSide::Right};

using SidedPreviewStatus = Sided<PreviewStatus>;

inline SidedPreviewStatus StatusOf(const PreviewResult& result)
{
    return {result.status, result.side};
}

inline void SetStatus(PreviewResult& result, const SidedPreviewStatus& status)
{
    result.status = status.status;
    result.side = status.side;
}

const SidedPreviewStatus kLeftPreviewOpenFailed{PreviewStatus::OpenFailed, MergeSide::Left};
const SidedPreviewStatus kRightPreviewOpenFailed{PreviewStatus::OpenFailed, MergeSide::Right};
const SidedPreviewStatus kLeftPreviewReadFailed{PreviewStatus::ReadFailed, MergeSide::Left};
const SidedPreviewStatus kRightPreviewReadFailed{PreviewStatus::ReadFailed, MergeSide::Right};
const SidedPreviewStatus kRightNotRegularFile{PreviewStatus::NotRegularFile, MergeSide::Right};

#endif
