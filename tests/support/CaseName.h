// Names a parameterised case after its Name field.
#pragma once

#include <gtest/gtest.h>
#include <string>

struct CaseName
{
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& i) const
    {
        return i.param.Name;
    }
};
