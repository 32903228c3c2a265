// Rows of table-driven tests that carry their own name.  GoogleTest prints
// such a row as its name, and CaseName makes the name part of the test's
// name, so a failing row names itself in both places.
//
//   struct MergeCase : plaitwork_test::NamedCase<MergeCase> { ... };
//   MergeCase{"TwoFilesAlternate", ...}   // the name comes first
//   INSTANTIATE_TEST_SUITE_P(..., plaitwork_test::CaseName<MergeCase>);
#ifndef PLAITWORK_TESTS_NAMED_CASE_H
#define PLAITWORK_TESTS_NAMED_CASE_H

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace plaitwork_test {

template <class Case>
struct NamedCase {
    std::string name;

    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

}  // namespace plaitwork_test

#endif
