#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

namespace tembrix {

// A test name from a table row's `label`: "slot 0, 2" becomes "slot_0__2".
template <class Case>
std::string CaseLabel(const ::testing::TestParamInfo<Case>& row) {
    std::string name;
    for (const char* p = row.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

} // namespace tembrix
