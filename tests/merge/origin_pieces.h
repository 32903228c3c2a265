// The pieces of a preview's output with the origin of each, as the tests
// that check where each text came from hold and show them.
#ifndef PLAITWORK_TESTS_MERGE_ORIGIN_PIECES_H
#define PLAITWORK_TESTS_MERGE_ORIGIN_PIECES_H

#include <string>
#include <utility>
#include <vector>

#include "merge/merge_preview.h"

namespace plaitwork_test {

using OriginPieces = std::vector<std::pair<OutputOrigin, std::string>>;

// The kind of an origin in a word, for a failure's message.
inline const char* OriginKindName(OriginKind kind)
{
    switch (kind) {
    case OriginKind::Lines:
        return "lines";
    case OriginKind::Header:
        return "header";
    case OriginKind::Footer:
        return "footer";
    case OriginKind::Padding:
        return "padding";
    case OriginKind::Between:
        return "between";
    case OriginKind::Output:
        return "output";
    }
    return "?";
}

}  // namespace plaitwork_test

#endif  // PLAITWORK_TESTS_MERGE_ORIGIN_PIECES_H
