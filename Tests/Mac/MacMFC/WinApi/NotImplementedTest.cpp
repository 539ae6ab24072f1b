/*
 * Checks when the not-implemented warnings appear and what they say, by running the macros inside
 * CapturedStderrOf and examining the text. ScopedNotImplementedMode sets the variable for one
 * scope and restores it afterwards.
 */
#include "WinApi/NotImplemented.h"

#include "WarningCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

using test::CapturedStderrOf;
using test::CountLines;
using test::ScopedNotImplementedMode;
using test::WarningTexts;

// The variable is read at every warning: each case changes it in between.
TEST(NotImplemented, OnlyIgnoreAndIgnoreAssertSilenceTheWarning)
{
    struct Case {
        const char* mode;   // null: unset
        bool warns;
    };
    // The match is exact: different case or a trailing blank, as in "ignore ", still warns.
    const Case cases[] = {
        {nullptr, true}, {"ignore", false}, {"ignore_assert", false},
        {"", true},      {"IGNORE", true},  {"ignore ", true},   {"assert", true},
    };
    for (const Case& c : cases) {
        ScopedNotImplementedMode mode(c.mode);
        const std::string text = CapturedStderrOf([] { NOT_IMPLEMENTED_WARN_LABEL("Probe"); });
        EXPECT_EQ(CountLines(WarningTexts(text)), c.warns ? 1 : 0) << (c.mode ? c.mode : "(unset)") << ": " << text;
    }
}

TEST(NotImplemented, WarningNamesTheCallersFileAndLine)
{
    ScopedNotImplementedMode mode(nullptr);
    int line = 0;
    // The assignment and the macro must stay on one source line, since __LINE__ has to give both
    // the same number. The lambda captures by reference to bring that number out.
    std::string text = CapturedStderrOf([&] { line = __LINE__; NOT_IMPLEMENTED_WARN(); });
    EXPECT_EQ(WarningTexts(text), "NOT_IMPLEMENTED_WARN: " + std::string(__FILE__) + ":" + std::to_string(line) + "\n");

    text = CapturedStderrOf([&] { line = __LINE__; NOT_IMPLEMENTED_WARN_LABEL("Audio Time"); });
    EXPECT_EQ(WarningTexts(text), "NOT_IMPLEMENTED_WARN: Audio Time at " + std::string(__FILE__) + ":" + std::to_string(line) + "\n");
}

} // namespace
} // namespace jx
