// The program options the property dialogs read and write, in a store of
// the test's own with the program's defaults, put in place for one test.
#pragma once

#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"

#include <gtest/gtest.h>

namespace jx::test {

class PropertyDialogOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        options.CreateMainSet(false);
        for (const auto& [id, value] : kDefaults)
            options.AddInt(id, false, value);
        previous = *GetSettingsApp();
        *GetSettingsApp() = &options;
    }
    void TearDown() override { *GetSettingsApp() = previous; }

    static constexpr std::pair<UINT, int> kDefaults[] = {
        {1064, 30}, {1065, 15}, {1066, 50}, {1068, 50}, {1028, 70}, {1029, 130}, {1039, 90}};

    IPropertiesOwner options;
    IPropertiesOwner* previous = nullptr;
};

} // namespace jx::test
