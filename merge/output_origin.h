// Where a piece of the output comes from.  The merge (merge_core.h) tells
// every writer; only the preview's writer keeps it, and the preview's
// interface (merge_preview.h) hands it to the dialog with each piece.
#ifndef PLAITWORK_OUTPUT_ORIGIN_H
#define PLAITWORK_OUTPUT_ORIGIN_H

enum class OutputOrigin {
    LeftFile,  // lines of the left file, with their line ends
    RightFile,
    Header,  // the header or footer text of the side that supplies them
    Footer,
    Padding,  // the empty lines that fill a block after its input has ended
};

#endif
