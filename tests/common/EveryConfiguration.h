#pragma once
// The configuration codes a test that runs "in every configuration" takes,
// read from the program's own table: a configuration added there is tested
// with the others, never skipped because a test listed the codes it knew.
#include "fiscal/Configuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const std::vector<const char*>& EveryConfigurationCode()
{
    // The texts live as long as the program, so the test parameters may
    // point into them.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (const ConfigurationEntry& entry : ConfigurationTable()) {
            out.push_back(entry.code.toStdString());
        }
        return out;
    }();
    static const std::vector<const char*> params = [] {
        std::vector<const char*> out;
        for (const std::string& code : codes) {
            out.push_back(code.c_str());
        }
        return out;
    }();
    return params;
}

// Names each instance of a suite after its configuration code.
inline std::string ConfigurationCodeName(const ::testing::TestParamInfo<const char*>& info)
{
    return info.param;
}
