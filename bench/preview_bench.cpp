// plaitwork-preview-bench LEFT RIGHT: previews the two-file merge of LEFT
// and RIGHT as the dialog's "Preview" window does (its first 200 line
// ends) and prints what it got, so bench/run.sh can time it.
#include <cstdio>
#include <cstring>

#include "merge/merge_preview.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plaitwork-preview-bench LEFT RIGHT\n");
        return 2;
    }
    MergeRequest request;
    request.left.fromFile = true;
    request.left.fileName = argv[1];
    request.right.fromFile = true;
    request.right.fileName = argv[2];
    const PreviewResult result = PreviewMerge(request, 200);
    if (result.status != PreviewStatus::Shown) {
        const PreviewProblem problem = DescribePreviewProblem(request, result);
        std::fprintf(stderr, "%s: %s\n", problem.fileName.c_str(), problem.message.c_str());
        return 1;
    }
    std::printf("%zu line ends, %zu bytes%s\n", result.lineEnds, result.Bytes().size(),
                result.moreFollows ? ", more follows" : "");
    return 0;
}
