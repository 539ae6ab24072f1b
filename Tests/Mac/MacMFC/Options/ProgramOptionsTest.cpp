// Program options are found in whichever set the program put them and read
// as the kind they have there.
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(ProgramOptions, FoundInEitherSetWhateverTheirKind)
{
    // The slot is shared by the whole program, so its old pointer is kept and put back at the end;
    // otherwise it would go on pointing at the local owner after that is destroyed.
    IPropertiesOwner* const previous = *GetSettingsApp();
    // Added options go into the set created last: 160 and 1809 into the main set, 73 and 8373 into
    // the preference set.
    IPropertiesOwner options;
    options.CreateMainSet(false);
    options.AddDWord(160, false, 0x10);
    options.AddBool(1809, false, true);
    options.CreatePrefSet(false);
    options.AddBool(73, false, false);
    options.AddInt(8373, false, 2);
    *GetSettingsApp() = &options;

    EXPECT_EQ(GetProgramOption(160, -1), 0x10);
    EXPECT_EQ(GetProgramOption(1809, -1), 1);
    EXPECT_EQ(GetProgramOption(73, -1), 0);
    EXPECT_EQ(GetProgramOption(8373, -1), 2);
    EXPECT_EQ(GetProgramOption(4711, -1), -1) << "an option the program does not have";

    SetProgramOption(160, 0x12);
    // Any nonzero number turns a bool option on, so 5 reads back as true.
    SetProgramOption(73, 5);
    SetProgramOption(8373, 1);
    // Writing an unknown id must not create it, which the later read with fallback -1 confirms.
    SetProgramOption(4711, 1);
    EXPECT_EQ(options.GetDWord(160), 0x12u);
    EXPECT_TRUE(options.GetPrefBool(73));
    EXPECT_EQ(options.GetPrefInt(8373), 1);
    EXPECT_EQ(GetProgramOption(4711, -1), -1);

    *GetSettingsApp() = nullptr;
    EXPECT_EQ(GetProgramOption(160, 7), 7) << "no program options at all";
    *GetSettingsApp() = previous;
}

} // namespace
} // namespace jx::test
