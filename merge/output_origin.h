// Where a piece of the output comes from.  The merge (merge_core.h) tells
// every writer; only the preview's writer keeps it, and the preview's
// interface (merge_preview.h) hands it to the dialog with each piece.
#ifndef PLAITWORK_OUTPUT_ORIGIN_H
#define PLAITWORK_OUTPUT_ORIGIN_H

#include "merge/side.h"

enum class OriginKind {
    Lines,   // lines of an input file, with their line ends
    Header,  // the header or footer text of the side that supplies them
    Footer,
    Padding,  // the empty lines that fill a block after its input has ended
    Between,  // the separator between two blocks, and the text between two rounds
    Output,   // the output's own header and footer, once before and after everything
};

// A kind, and for Lines the input the lines come from.  The other kinds
// are told apart by their kind alone (their side stays Left), so that the
// preview keeps neighbouring pieces of one kind together.
struct OutputOrigin {
    OriginKind kind = OriginKind::Lines;
    MergeSide side = MergeSide::Left;

    static constexpr OutputOrigin LinesOf(MergeSide side) { return {OriginKind::Lines, side}; }
    static constexpr OutputOrigin Of(OriginKind kind) { return {kind, MergeSide::Left}; }

    constexpr bool operator==(const OutputOrigin& other) const
    {
        return kind == other.kind && side == other.side;
    }
    constexpr bool operator!=(const OutputOrigin& other) const { return !(*this == other); }
};

#endif
