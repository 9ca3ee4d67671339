// Names the cases of a parameterised test after the `name` of their table
// row: INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ValuesIn(kRows), zptest::CaseName()).
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace zptest {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const
    {
        return std::string(row.param.name);
    }
};

}  // namespace zptest
