/*
 * Pins down how the registry functions answer when no registry stands behind them. RegOpenKeyExA
 * fails with 110 and reports a warning unless the mode set by ScopedNotImplementedMode silences
 * it. Create, delete, enumerate and set fail with 110 silently, and a query gives 0 without
 * touching its buffer. RegCloseKey instead works on a real object, which it destroys.
 */
#include "WinApi/WinApiRegistry.h"

#include "CMacPreferences.h"
#include "WarningCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

using test::CapturedStderrOf;
using test::CountLines;
using test::ScopedNotImplementedMode;

TEST(WinApiRegistry, OpenKeyFailsWithOneWarningUnlessIgnored)
{
    const char* modes[] = {nullptr, "warn", "ignore", "ignore_assert"};
    for (const char* value : modes) {
        ScopedNotImplementedMode mode(value);
        const bool warns = value == nullptr || std::string(value) == "warn";
        // A recognisable non-null value, so that both a cleared and a replaced key would be
        // noticed.
        HKEY key = reinterpret_cast<HKEY>(0x1234);
        LONG result = 0;
        const std::string text =
            CapturedStderrOf([&] { result = RegOpenKeyExA(nullptr, "Software\\Plugins", 0, 0, &key); });
        EXPECT_EQ(result, 110);
        EXPECT_EQ(key, reinterpret_cast<HKEY>(0x1234)) << "no key is handed out";
        EXPECT_EQ(CountLines(test::WarningTexts(text)), warns ? 1 : 0) << text;
        if (warns) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(test::WarningTexts(text).rfind("NOT_IMPLEMENTED_WARN: TODO: implement at ", 0), 0u) << text;
            EXPECT_NE(text.find("WinApiRegistry.cpp:"), std::string::npos) << text;
        }
    }
}

TEST(WinApiRegistry, OtherKeyFunctionsFailOrDoNothingSilently)
{
    ScopedNotImplementedMode mode(nullptr);
    BYTE data[4] = {1, 2, 3, 4};
    DWORD size = sizeof data;
    const std::string text = CapturedStderrOf([&] {
        EXPECT_EQ(RegCreateKeyExA(nullptr, "Key", 0, nullptr, 0, 0, nullptr, nullptr, nullptr), 110);
        EXPECT_EQ(RegDeleteKeyA(nullptr, "Key"), 110);
        EXPECT_EQ(RegEnumKeyExA(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 110);
        EXPECT_EQ(RegSetValueExA(nullptr, "Value", 0, 3, data, size), 110);
        EXPECT_EQ(RegQueryValueExA(nullptr, "Value", nullptr, nullptr, data, &size), 0);
    });
    EXPECT_EQ(text, "");
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(size, 4u);
}

TEST(WinApiRegistry, CloseKeyDestroysTheStore)
{
    EXPECT_EQ(RegCloseKey(nullptr), 6);
    // The leak checker sees the store go.
    EXPECT_EQ(RegCloseKey(new CMacPreferences("MelvaneTests", "RegistryTest")), 0);
}

} // namespace
} // namespace jx
