// The tool state: choosing and un-choosing tools with their exceptions,
// modifier enabling, the recent list with its stored form and the mode word.
#include <gtest/gtest.h>

#include "CPaletteManager.h"
#include "Options/IPropertiesOwner.h"
#include "WinApi/WinApiCursors.h"

#include <vector>

namespace jx::test {

namespace {

// The palette is one shared instance, so its state would leak from test to test; it is reset both
// before and after each one.
class PaletteManagerTest : public ::testing::Test {
protected:
    void SetUp() override { palette.ResetToInitialState(); }
    void TearDown() override { palette.ResetToInitialState(); }

    // Walks the command range upwards, so the result is in ascending order whatever the order of
    // choosing, and it includes modifiers such as dots and beam kinds. Expected lists must be
    // written in that order.
    std::vector<int> Selected() const
    {
        std::vector<int> tools;
        for (int command = kFirstTool; command <= kLastTool; ++command)
            if (palette.IsToolSelected(command))
                tools.push_back(command);
        return tools;
    }

    CPaletteManager& palette = CPaletteManager::Instance();
};

} // namespace

// Each row chooses its tools in order from a clean state.
TEST_F(PaletteManagerTest, ChoosingToolsFollowsTheExclusiveAndDotRules)
{
    struct Case {
        const char* name;
        std::vector<int> choose;
        std::vector<int> lastResults;   // results of the last call, one entry
        std::vector<int> selected;
        int current;
    };
    // A last result of 1 means that the call changed the selection, 0 that it was refused or had
    // no effect. For the third row, 16403 is chosen, dot 16432 joins it, then 16404 replaces the
    // note and takes the dot away, leaving 16404 alone. The breve row goes the other way: the dot
    // is accepted and the breve is dropped.
    const Case cases[] = {
        {"a note twice is un-chosen", {16403, 16403}, {1}, {}, 0},
        {"an accidental twice stays", {16416, 16416}, {0}, {16416}, 16416},
        {"a new note clears the dot", {16403, 16432, 16404}, {1}, {16404}, 16404},
        {"un-choosing the note keeps its dot", {16403, 16432, 16403}, {1}, {16432}, 16432},
        {"a dot joins a rest", {16425, 16433}, {1}, {16425, 16433}, 16425},
        {"a breve does not take a dot", {16400, 16432}, {1}, {16432}, 16432},
        {"another exclusive tool replaces the note", {16403, 16504}, {1}, {16504}, 16504},
        {"a beam kind is a radio modifier", {16404, 16410, 16411}, {1}, {16404, 16411}, 16404},
        {"outside the palette is refused", {16403, 16579}, {0}, {16403}, 16403},
    };
    for (const Case& c : cases) {
        palette.ResetToInitialState();
        // -1 is neither of the expected results, so a row that made no call could not pass.
        int result = -1;
        for (int tool : c.choose)
            result = palette.ToggleTool(tool);
        EXPECT_EQ(result, c.lastResults[0]) << c.name;
        EXPECT_EQ(Selected(), c.selected) << c.name;
        // With a note or rest chosen, the current tool is that one and not its dot or beam; a dot
        // left by itself becomes the current tool.
        EXPECT_EQ(palette.GetCurrentTool(), c.current) << c.name;
    }
}

TEST_F(PaletteManagerTest, BeamAndGraceKindsAreEnabledByTheChosenNote)
{
    struct Case {
        std::vector<int> choose;
        bool beams, graces;
    };
    // The first row chooses nothing and shows the initial state. The last row shows that the
    // permission follows the present note: 16404 enables the kinds, and 16403 replacing it
    // disables them again.
    const Case cases[] = {
        {{}, false, false},
        {{16403}, false, false},
        {{16404}, true, true},
        {{16406}, true, true},
        {{16408}, true, false},           // no beam kind chosen
        {{16408, 16410}, true, true},     // with a beam kind the short notes allow grace
        {{16404, 16403}, false, false},
    };
    for (const Case& c : cases) {
        palette.ResetToInitialState();
        for (int tool : c.choose)
            palette.ToggleTool(tool);
        for (int beam : {16410, 16411, 16412})
            EXPECT_EQ(palette.IsToolEnabled(beam), c.beams) << c.choose.size() << " " << beam;
        for (int grace : {16574, 16575})
            EXPECT_EQ(palette.IsToolEnabled(grace), c.graces) << c.choose.size() << " " << grace;
        EXPECT_FALSE(palette.IsToolEnabled(16413)) << "the grace-note switch stays disabled";
    }
    // The state is still that of the last row, where no beam kind was chosen, and 0 is the answer
    // for a range without a selected tool.
    EXPECT_EQ(palette.GetSelectedToolInRange(16410, 16412), 0);
}

TEST_F(PaletteManagerTest, RecentListKeepsDistinctToolsMostRecentFirstUpToSix)
{
    CRecentToolList list;
    // Pushing 16402 again moves it to the front instead of adding it twice, so five distinct tools
    // remain. 16406 makes six, and 16407 pushes out the oldest, 16401.
    for (int tool : {16401, 16402, 16403, 16404, 16405, 16402, 16406, 16407}) {
        TToolState state;
        state.tool = tool;
        list.Push(state);
    }
    std::vector<int> order;
    for (const TToolState& entry : list.Entries())
        order.push_back(entry.tool);
    EXPECT_EQ(order, (std::vector<int>{16407, 16406, 16402, 16405, 16404, 16403}));

    // The stored form keeps the order and the modifiers, not the mode.
    list.Front().beam = 16410;
    // A mode other than 0 is set so that the 0 read back shows that saving left it out.
    list.Front().mode = 0x100;
    CRecentToolList loaded;
    loaded.Load(list.Save());
    ASSERT_EQ(loaded.GetSize(), 6u);
    EXPECT_EQ(loaded.Front().tool, 16407);
    EXPECT_EQ(loaded.Front().beam, 16410);
    EXPECT_EQ(loaded.Front().mode, 0);
    EXPECT_EQ(loaded.Entries().back().tool, 16403);

    // Six entries of 8 bytes make 48; with one byte gone the length is 47. The target still holds
    // six entries from the load before, so the check also shows that bad data empties the list
    // rather than leaving the old content.
    std::vector<BYTE> damaged = list.Save();
    damaged.pop_back();
    loaded.Load(damaged);
    EXPECT_TRUE(loaded.IsEmpty()) << "a length not a multiple of 8 is ignored";
}

TEST_F(PaletteManagerTest, RecentToolsOptionRoundTripsThroughTheProgramOptions)
{
    // The settings owner is a global pointer and options is a local, so the earlier pointer has to
    // be put back before the test returns. The checks here are EXPECT and not ASSERT, which would
    // return early and skip that step.
    IPropertiesOwner* const previous = *GetSettingsApp();
    IPropertiesOwner options;
    options.CreateMainSet(false);
    RegisterRecentToolsOption(options);
    *GetSettingsApp() = &options;

    // false reads the list from the options and true writes it. The five tools behind 16403 in the
    // expected order are what this first read put there.
    palette.SerializeRecentTools(false);
    palette.ToggleTool(16403);
    palette.PushCurrentToRecent();
    std::vector<int> order;
    for (const TToolState& entry : palette.GetRecentTools().Entries())
        order.push_back(entry.tool);
    EXPECT_EQ(order, (std::vector<int>{16403, 16528, 16436, 16574, 16575, 16504}));

    palette.SerializeRecentTools(true);
    // The list is overwritten with empty data between saving and reading, so the tool found
    // afterwards must come from the options.
    palette.GetRecentTools().Load({});
    palette.SerializeRecentTools(false);
    EXPECT_EQ(palette.GetRecentTools().Front().tool, 16403);
    *GetSettingsApp() = previous;
}

TEST_F(PaletteManagerTest, ModeFlagsRecentRestoreAndSavedState)
{
    // The first argument is a mask: bits inside it are replaced by the second argument, bits
    // outside it are kept. The full mask sets the whole word; modeGroup then swaps insert for
    // select and leaves the two automatic flags and the hidden symbols on.
    palette.SetModeFlags(0xFFFFFFFF, modeInsert | modeAutoBeaming | modeAutoSpacing | modeHiddenSymbols);
    palette.SetModeFlags(modeGroup, modeSelect);
    EXPECT_EQ(palette.GetMode(), modeSelect | modeAutoBeaming | modeAutoSpacing | modeHiddenSymbols);

    // A tool with a beam and a dot is remembered with the mode, then restored
    // after the selection was cleared.
    palette.ToggleTool(16404);
    palette.ToggleTool(16432);
    palette.ToggleTool(16411);
    palette.PushCurrentToRecent();
    // Only the select bit is remembered; the automatic flags and hidden symbols, though still set
    // in the palette, are not part of the entry.
    EXPECT_EQ(palette.GetRecentTools().Front().mode, static_cast<std::int32_t>(modeSelect));
    palette.ClearToolSelection(true);
    // Delete mode is set on purpose, so that finding select afterwards proves that the mode came
    // from the recent entry.
    palette.SetModeFlags(modeGroup, modeDelete);
    palette.RestoreFromRecent();
    EXPECT_EQ(Selected(), (std::vector<int>{16404, 16411, 16432}));
    EXPECT_EQ(palette.GetMode() & modeGroup, static_cast<std::uint32_t>(modeSelect));
    // The restoring flag must not remain in the mode word once the restore is done.
    EXPECT_EQ(palette.GetMode() & modeRestoring, 0u);

    // Clearing only the exclusive tools keeps the beam modifier.
    palette.ClearToolSelection(false);
    // The dot goes together with the note here, and only the beam kind survives; passing true, as
    // above, clears the modifiers as well.
    EXPECT_EQ(Selected(), (std::vector<int>{16411}));

    // Nothing chosen: nothing is pushed.
    const std::size_t size = palette.GetRecentTools().GetSize();
    palette.PushCurrentToRecent();
    EXPECT_EQ(palette.GetRecentTools().GetSize(), size);

    palette.ToggleTool(16425);
    // The saved state is apart from the recent list: nothing is pushed here, 16504 replaces the
    // rest, and restoring brings the rest back.
    palette.SaveState();
    palette.ToggleTool(16504);
    palette.RestoreSavedState();
    EXPECT_EQ(palette.GetCurrentTool(), 16425);
}

TEST_F(PaletteManagerTest, ShiftNudgeEndsWhenShiftIsUp)
{
    palette.ToggleTool(16403);
    // The selection is cleared next, so this recent entry is the source from which the tool
    // returns when the nudge ends.
    palette.PushCurrentToRecent();
    palette.ClearToolSelection(true);
    palette.SetModeFlags(modeGroup, modeTemporaryNudge | modeNudge);
    // No key is down in the test: the nudge ends and the tool comes back.
    EXPECT_FALSE(palette.IsTemporaryModeActive());
    // IsTemporaryModeActive is more than a query: with Shift up it clears both nudge bits and
    // restores the tool, so these checks must follow the call.
    EXPECT_EQ(palette.GetMode() & (modeTemporaryNudge | modeNudge), 0u);
    EXPECT_EQ(palette.GetCurrentTool(), 16403);
}

// One row per rule: the mode word, the tools chosen first, the flags of the
// call, and the cursor resource it must show.
TEST_F(PaletteManagerTest, CursorFollowsBusyModesAndTheToolWithItsDeleteAndBeamVariants)
{
    struct Case {
        const char* name;
        std::uint32_t mode;
        std::vector<int> choose;
        bool busy;
        bool busyAlt;
        BYTE pressed;
        // The resource shown and the id reported are separate results. In zoom mode, for example,
        // the cursor is 20603 while the id remains that of the chosen tool, 16403.
        UINT cursor;
        UINT cursorId;
    };
    // Variants are offsets from the tool's command: delete adds 512 (16403 becomes 16915), and the
    // right, middle and left beams add 768, 832 and 896 (16404 becomes 17172, 17236 and 17300).
    // Busy rows show that a busy cursor wins over both mode and tool.
    const Case cases[] = {
        {"busy", modeZoom, {16403}, true, false, 0, IDC_ARROW, 16403},
        {"busy, other cursor", modeInsert, {16403}, true, true, 0, 221, 16403},
        {"hidden symbols without a tool", modeInsert | modeHiddenSymbols, {}, false, false, 0, 20607, 0},
        {"hidden symbols give way to zoom", modeZoom | modeHiddenSymbols, {}, false, false, 0, 20603, 0},
        {"delete without a tool", modeDelete, {}, false, false, 0, 20602, 0},
        {"zoom", modeZoom, {16403}, false, false, 0, 20603, 16403},
        {"paste", modePaste, {16403}, false, false, 0, 165, 16403},
        {"paste replacing", modePasteReplace, {}, false, false, 0, 165, 0},
        {"select", modeSelect, {16403}, false, false, 0, 19353, 16403},
        {"properties", modeProperties, {16403}, false, false, 0, IDC_ARROW, 16403},
        {"voice colour", modeVoice, {}, false, false, 0, IDC_ARROW, 0},
        {"hand", modeHand, {}, false, false, 0, 342, 0},
        {"hand pressed", modeHand, {}, false, false, 1, 343, 0},
        {"nudge", modeNudge, {16403}, false, false, 0, 212, 16403},
        {"tool", modeInsert, {16403}, false, false, 0, 16403, 16403},
        {"tool in delete mode", modeDelete, {16403}, false, false, 0, 16915, 16915},
        {"right beam", modeInsert, {16404, 16410}, false, false, 0, 17172, 17172},
        {"middle beam", modeInsert, {16404, 16411}, false, false, 0, 17236, 17236},
        {"left beam", modeInsert, {16404, 16412}, false, false, 0, 17300, 17300},
        {"beam without its short note", modeInsert, {16404, 16410, 16403}, false, false, 0, 16403, 16403},
        {"nothing applies", modeInsert, {}, false, false, 0, IDC_ARROW, 0},
    };
    for (const Case& c : cases) {
        palette.ResetToInitialState();
        for (int tool : c.choose)
            palette.ToggleTool(tool);
        // The full mask replaces the whole mode word, so hidden symbols are on only in the rows
        // that name them.
        palette.SetModeFlags(~0u, c.mode);
        palette.UpdateCursor(c.busy, c.busyAlt, c.pressed);
        CCursor* expected = LoadCursorA(nullptr, c.cursor);
        // Cursors are compared by pointer, so the loader must hand out the same one for the same
        // id. Without this check two null pointers would compare equal and hide a missing cursor.
        ASSERT_NE(expected, nullptr) << c.name << ": cursor " << c.cursor << " is one of the program's";
        EXPECT_EQ(palette.GetCursor(), expected) << c.name;
        EXPECT_EQ(palette.GetCursorId(), c.cursorId) << c.name;
    }
}

// Choosing a tool sets its cursor; a command outside the palette is refused
// and only refreshes it.
TEST_F(PaletteManagerTest, ChoosingAToolSetsItsCursorAndAForeignCommandOnlyRefreshesIt)
{
    EXPECT_EQ(palette.ToggleTool(16403), 1);
    EXPECT_EQ(palette.GetCursor(), LoadCursorA(nullptr, 16403));
    palette.SetModeFlags(modeGroup, modeDelete);
    // The command is refused with 0, yet the cursor is brought up to date with the delete mode set
    // just before: 16403 + 512 = 16915. The chosen note stays selected.
    EXPECT_EQ(palette.ToggleTool(57600), 0);
    EXPECT_EQ(palette.GetCursorId(), 16915u);
    EXPECT_TRUE(palette.IsToolSelected(16403));
    // Without bars the recent bar and the dialogs are left alone.
    palette.UpdateRecentBar(true);
    EXPECT_EQ(palette.GetCustomDialog(customDialogRest), nullptr);
}

} // namespace jx::test
