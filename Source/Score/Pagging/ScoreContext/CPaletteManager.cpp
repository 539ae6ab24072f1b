/*
 * Holds the state of the tool palette: a flag byte for each tool command, a mode word, the recent
 * tools and the matching cursor. A choice goes through ToggleTool, which clears rival tools, flips
 * the flag, recomputes which modifiers are enabled, and then refreshes actions, dialogs and
 * cursor. GetToolState condenses the flags into a record that can enter the recent list, and
 * RestoreFromRecent replays the front record through ToggleTool. Bars and dialogs come from a
 * replaceable factory, and the code works without them.
 */
#include "CPaletteManager.h"

#include "Controls/CDialog.h"
#include "Commands/JXQtActionManager.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "WinApi/WinApiCursors.h"
#include "WinApi/WinApiWindows.h"

#include <algorithm>

namespace jx {

namespace {

bool PaletteIsNoteOrRestWithDot(int command)
{
    return (command >= toolNoteWhole && command <= toolNote128th) ||
           (command >= toolRestWhole && command <= toolRest128th);
}

bool PaletteIsDot(int command)
{
    return command == toolDot || command == toolDoubleDot;
}

std::array<std::uint8_t, CPaletteManager::kToolCount> PaletteInitialFlags()
{
    std::array<std::uint8_t, CPaletteManager::kToolCount> flags{};
    // Each tool starts as exclusive and enabled, and the ranges below overwrite that. Without
    // toolExclusive a modifier can be on beside a tool; those set to 0 also start disabled.
    flags.fill(toolExclusive | toolEnabled);
    const auto set = [&flags](int first, int last, std::uint8_t value) {
        for (int command = first; command <= last; ++command)
            flags[static_cast<std::size_t>(command - kFirstTool)] = value;
    };
    // The modifiers: beam kinds and grace note, the parenthesis, the
    // controller's switches and the grace kinds.
    set(16410, 16413, 0);
    set(16421, 16421, toolEnabled);
    set(16568, 16573, toolEnabled);
    set(16574, 16575, 0);
    return flags;
}

// Cursor resources of the modes.
enum PaletteCursor : UINT {
    cursorBusyAlt = 221,
    cursorHiddenSymbols = 20607,
    cursorDeleteAny = 20602,
    cursorZoom = 20603,
    cursorPaste = 165,
    cursorSelect = 19353,
    cursorHand = 342,
    cursorHandPressed = 343,
    cursorNudge = 212,
};
// A tool's cursor id in delete mode, and a beamed short note's.
constexpr UINT kPaletteDeleteOffset = 512;
// These add to the delete offset when both apply: a middle-beamed short note in delete mode uses
// its command plus 512 + 832 = 1344. The cursor resources must be numbered to match.
constexpr UINT kPaletteRightBeamOffset = 768;
constexpr UINT kPaletteMiddleBeamOffset = 832;
constexpr UINT kPaletteLeftBeamOffset = 896;

// The custom tool each dialog edits, in dialog order.
constexpr int kPaletteCustomTools[] = {toolMultiRest, toolCustomTimeSignature, toolCustomRhythmicGroup};

// The factory is built on first use, so it exists whenever it is first set or read. The reference
// lets the caller replace it in place.
CPaletteManager::PaletteWindowsFactory& PaletteWindowsMaker()
{
    static CPaletteManager::PaletteWindowsFactory factory;
    return factory;
}

// Low byte first, as Load reads it. Only 16 bits survive: 16436 (0x4034) becomes 0x34, 0x40, while
// a negative value would come back positive.
void PaletteAppendWord(std::vector<BYTE>& bytes, std::int32_t value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

} // namespace

// ---- Recent tools ------------------------------------------------------------------------------

void CRecentToolList::Push(const TToolState& state)
{
    // A tool appears once in the list; pushing it again moves it to the front with its new
    // modifiers.
    m_entries.remove_if([&state](const TToolState& entry) { return entry.tool == state.tool; });
    m_entries.push_front(state);
    // The list grows by one at most per push, so removing a single entry keeps it within capacity.
    if (m_entries.size() > kCapacity)
        m_entries.pop_back();
}

void CRecentToolList::Load(const std::vector<BYTE>& stored)
{
    // Clearing comes first, so data of a wrong length leaves an empty list, not the old one.
    m_entries.clear();
    if (stored.size() % 8 != 0)
        return;
    const auto word = [&stored](std::size_t at) { return static_cast<std::int32_t>(stored[at] | (stored[at + 1] << 8)); };
    // Eight bytes make one entry: four 16-bit words in the order Save writes them. The mode is not
    // stored, so a loaded entry keeps the default mode of TToolState.
    for (std::size_t at = 0; at < stored.size(); at += 8) {
        TToolState state;
        state.tool = word(at);
        state.beam = word(at + 2);
        state.dot = word(at + 4);
        state.grace = word(at + 6);
        Push(state);
    }
    // Push works at the front and so turns the order around: stored A, B, C becomes C, B, A, and
    // the reversal brings back A, B, C.
    m_entries.reverse();
}

std::vector<BYTE> CRecentToolList::Save() const
{
    std::vector<BYTE> bytes;
    for (const TToolState& entry : m_entries) {
        PaletteAppendWord(bytes, entry.tool);
        PaletteAppendWord(bytes, entry.beam);
        PaletteAppendWord(bytes, entry.dot);
        PaletteAppendWord(bytes, entry.grace);
    }
    return bytes;
}

void RegisterRecentToolsOption(IPropertiesOwner& owner)
{
    CRecentToolList defaults;
    // The last tool pushed ends up in front, so the default list begins with 16528 and ends with
    // 16505. The int casts give the braced list a single element type.
    for (int tool : {16505, 16504, int(toolAppoggiatura), int(toolAcciaccatura), 16436, 16528}) {
        TToolState state;
        state.tool = tool;
        defaults.Push(state);
    }
    owner.AddBinary(kOptionRecentTools, true, defaults.Save());
}

// ---- The manager ---------------------------------------------------------------------------------

CPaletteManager::CPaletteManager() : m_toolFlags(PaletteInitialFlags()) {}

CPaletteManager& CPaletteManager::Instance()
{
    // Never freed: a main window that outlives the event loop leaves its
    // dialogs here, and they must not be destroyed after the application.
    static auto* manager = new CPaletteManager;
    return *manager;
}

void CPaletteManager::ResetToInitialState()
{
    // The palette windows stay as they are, and no action or cursor is refreshed here; the cursor
    // stays null until SetToolCursor runs.
    m_nMode = modeInsert;
    m_recent = CRecentToolList();
    m_nLastNoteOrRest = toolNoteQuarter;
    m_savedState = TToolState();
    m_toolFlags = PaletteInitialFlags();
    m_nMultiRestCount = 2;
    m_nCustomNumerator = m_nCustomDenominator = 4;
    m_nCustomGroupDivisions = 3;
    m_nCustomGroupValue = 1;
    m_pCursor = nullptr;
    m_nCursorId = 0;
}

std::uint8_t CPaletteManager::GetToolFlags(int command) const
{
    // A command outside the table has no flags, so callers can test bits without checking the
    // range first.
    if (command < kFirstTool || command > kLastTool)
        return 0;
    return m_toolFlags[static_cast<std::size_t>(command - kFirstTool)];
}

int CPaletteManager::GetCurrentTool() const
{
    // Both bits are required, so a selected modifier is never taken for the tool. If two exclusive
    // tools are on, as ToggleTool allows for a note and a dot, the lower command is answered.
    for (std::size_t i = 0; i < kToolCount; ++i)
        if ((m_toolFlags[i] & (toolExclusive | toolSelected)) == (toolExclusive | toolSelected))
            return kFirstTool + static_cast<int>(i);
    return 0;
}

int CPaletteManager::GetSelectedToolInRange(int first, int last) const
{
    // The range is clipped to the tool table; a range wholly outside it runs no loop and gives 0.
    for (int command = std::max(first, static_cast<int>(kFirstTool)); command <= std::min(last, static_cast<int>(kLastTool));
         ++command)
        if (IsToolSelected(command))
            return command;
    return 0;
}

void CPaletteManager::GetToolState(TToolState& state) const
{
    // Only the bits of modeGroup go into the record. For beam, dot and grace, 0 means that none is
    // selected.
    state.mode = static_cast<std::int32_t>(m_nMode & modeGroup);
    state.tool = GetCurrentTool();
    state.beam = GetSelectedToolInRange(toolRightBeam, toolLeftBeam);
    state.dot = GetSelectedToolInRange(toolDot, toolDoubleDot);
    state.grace = GetSelectedToolInRange(toolAcciaccatura, toolAppoggiatura);
}

int CPaletteManager::ToggleTool(int command)
{
    // An unknown command, 0 included, changes no flag but still brings the cursor in line with the
    // current tool.
    if (command < kFirstTool || command > kLastTool) {
        SetToolCursor(GetCurrentTool(), false, false, 0);
        return 0;
    }
    // Choosing the current accidental again leaves it on, whereas other tools are switched off by
    // a second choice.
    if (command == GetCurrentTool() && (command == toolSharp || command == toolFlat || command == toolNatural))
        return 0;
    const std::size_t index = static_cast<std::size_t>(command - kFirstTool);
    const bool exclusive = (m_toolFlags[index] & toolExclusive) != 0;
    // The new state is fixed before any flag changes, because the loop below needs to know whether
    // the tool is going on or off.
    const bool newSelected = (m_toolFlags[index] & toolSelected) == 0;
    if (exclusive) {
        for (std::size_t j = 0; j < kToolCount; ++j) {
            if (j == index || (m_toolFlags[j] & (toolExclusive | toolSelected)) != (toolExclusive | toolSelected))
                continue;
            // Example: with a quarter note and a dot on, choosing a half note clears both, while
            // choosing the quarter again clears only the quarter.
            const int other = kFirstTool + static_cast<int>(j);
            // Un-choosing a note keeps its dot; a dot goes with the note or rest.
            if (PaletteIsDot(other) && PaletteIsNoteOrRestWithDot(command) && !newSelected)
                continue;
            // A dot leaves the note or rest alone, but the other kind of dot is not spared, so
            // single and double dot replace each other.
            if (PaletteIsDot(command) && PaletteIsNoteOrRestWithDot(other))
                continue;
            ClearSelected(j);
        }
    }
    if (newSelected)
        m_toolFlags[index] |= toolSelected;
    else
        ClearSelected(index);

    // Beam kinds exclude one another, and so do the grace kinds, but neither group touches the
    // other or the main tool. A modifier outside both ranges clears nothing.
    if (!exclusive && newSelected) {
        for (auto [first, last] : {std::pair{int(toolRightBeam), int(toolLeftBeam)},
                                    std::pair{int(toolAcciaccatura), int(toolAppoggiatura)}})
            if (command >= first && command <= last)
                for (int other = first; other <= last; ++other)
                    if (other != command)
                        ClearSelected(static_cast<std::size_t>(other - kFirstTool));
    }
    // This reads the selected bits, so it must follow the changes above; it precedes the action
    // update so that the enabled bits are settled by then.
    UpdateModifierEnabling();
    JXQtActionManager::Instance()->UpdateAllActions();
    // While a recent tool is being replayed, the custom dialogs are neither filled nor shown or
    // hidden.
    if ((m_nMode & modeRestoring) == 0)
        SyncCustomDialogs(command);
    SetToolCursor(GetCurrentTool(), false, false, 0);
    // The command is remembered even when this call has just switched it off, so the last note or
    // rest outlives its selection.
    if ((command >= toolNoteBreve && command <= toolNote128th) || (command >= toolRestBreve && command <= toolRest128th))
        m_nLastNoteOrRest = command;
    return 1;
}

void CPaletteManager::SyncCustomDialogs(int command)
{
    if (!m_pWindows)
        return;
    // The position in kPaletteCustomTools is also the dialog index, so the two orders must stay
    // the same. Values are copied before any dialog is shown.
    for (int index = 0; index < 3; ++index)
        if (command == kPaletteCustomTools[index])
            m_pWindows->CopyCustomValues(index, *this);
    // All three are visited whatever the command, because choosing one tool may have switched off
    // another whose dialog must now hide.
    for (int index = 0; index < 3; ++index)
        if (CDialog* dialog = m_pWindows->GetCustomDialog(index))
            dialog->ShowWindow(IsToolSelected(kPaletteCustomTools[index]) ? SW_SHOW : SW_HIDE);
}

void CPaletteManager::UpdateModifierEnabling()
{
    const auto setEnabled = [this](int first, int last, bool enabled) {
        for (int command = first; command <= last; ++command) {
            std::uint8_t& flags = m_toolFlags[static_cast<std::size_t>(command - kFirstTool)];
            // Only the enabled bit changes; a modifier that was selected keeps its selected bit
            // while disabled.
            flags = enabled ? (flags | toolEnabled) : (flags & static_cast<std::uint8_t>(~toolEnabled));
        }
    };
    const bool beamable = AnySelected(toolNoteEighth, toolNote128th);
    setEnabled(toolRightBeam, toolLeftBeam, beamable);
    const bool beamChosen = AnySelected(toolRightBeam, toolLeftBeam);
    // A chosen beam widens the range for grace notes: a 128th note alone does not enable them, but
    // a 128th with a beam does.
    const bool graceable = AnySelected(toolNoteEighth, toolNote32nd) || (beamChosen && beamable);
    setEnabled(toolAcciaccatura, toolAppoggiatura, graceable);
}

void CPaletteManager::ClearToolSelection(bool all)
{
    // Without all, only exclusive tools are cleared and the modifiers keep their state.
    for (std::size_t i = 0; i < kToolCount; ++i)
        if (all || (m_toolFlags[i] & toolExclusive) != 0)
            ClearSelected(i);
}

void CPaletteManager::PushCurrentToRecent()
{
    TToolState state;
    GetToolState(state);
    // Modifiers without a main tool are not recorded, so this path adds no entry with tool 0.
    if (state.tool == 0)
        return;
    m_recent.Push(state);
    StoreModeInRecent();
}

void CPaletteManager::StoreModeInRecent()
{
    // Only the front entry takes the mode, so a mode changed after the push stays with the latest
    // tool.
    if (!m_recent.IsEmpty())
        m_recent.Front().mode = static_cast<std::int32_t>(m_nMode & modeGroup);
}

void CPaletteManager::RestoreModeFromRecent()
{
    if (!m_recent.IsEmpty())
        SetModeFlags(modeGroup, static_cast<std::uint32_t>(m_recent.Front().mode));
}

void CPaletteManager::RestoreFromRecent()
{
    // The mode comes back first because ToggleTool picks the cursor from it.
    RestoreModeFromRecent();
    m_nMode |= modeRestoring;
    // ToggleTool flips bits, so everything must be off first; a tool still on would otherwise be
    // switched off by the replay.
    ClearToolSelection(true);
    if (!m_recent.IsEmpty()) {
        const TToolState front = m_recent.Front();
        // The main tool goes before its modifiers, since choosing a note or rest clears a selected
        // dot.
        ToggleTool(front.tool);
        if (front.beam != 0)
            ToggleTool(front.beam);
        // If the recorded tool was the dot itself, it is already on by now, and a second toggle
        // would switch it off.
        if (front.dot != 0 && !AnySelected(toolDot, toolDoubleDot))
            ToggleTool(front.dot);
        // Set once more after the toggles, so the recorded mode has the last word.
        SetModeFlags(modeGroup, static_cast<std::uint32_t>(front.mode));
    }
    m_nMode &= ~static_cast<std::uint32_t>(modeRestoring);
}

bool CPaletteManager::IsTemporaryModeActive()
{
    // The high bit of GetKeyState tells that Shift is held. This query also acts: once Shift is
    // up, it restores the recent tool and ends the temporary nudge.
    if ((m_nMode & modeTemporaryNudge) != 0 && (GetKeyState(VK_SHIFT) & 0x8000) == 0) {
        RestoreFromRecent();
        m_nMode &= ~static_cast<std::uint32_t>(modeTemporaryNudge);
    }
    // The low bit is the toggle state, so Caps Lock being on counts as temporary mode without any
    // mode flag.
    return (m_nMode & modeTemporaryNudge) != 0 || (GetKeyState(VK_CAPITAL) & 1) != 0;
}

// ---- Cursor ----------------------------------------------------------------------------------

void CPaletteManager::SetToolCursor(int tool, bool busy, bool busyAlt, BYTE pressed)
{
    // The plain tool id is kept when a mode cursor or the busy pointer is shown; only the tool
    // branch below replaces it with the offset id.
    m_nCursorId = static_cast<UINT>(tool);
    UINT id = 0;
    if (busy) {
        id = busyAlt ? cursorBusyAlt : IDC_ARROW;
    } else {
        // Hidden symbols mark the plain pointer; every mode below replaces it.
        if ((m_nMode & modeHiddenSymbols) != 0 && tool == 0)
            id = cursorHiddenSymbols;
        // The first match wins, so the order sets the priority. Delete mode with a tool chosen
        // does not stop here; it can reach the tool branch and add its offset there.
        if ((m_nMode & modeDelete) != 0 && tool == 0) {
            id = cursorDeleteAny;
        } else if ((m_nMode & modeZoom) != 0) {
            id = cursorZoom;
        } else if ((m_nMode & (modePaste | modePasteReplace)) != 0) {
            id = cursorPaste;
        } else if ((m_nMode & modeSelect) != 0) {
            id = cursorSelect;
        } else if ((m_nMode & (modeProperties | modeVoice)) != 0) {
            id = IDC_ARROW;
        } else if ((m_nMode & modeHand) != 0) {
            id = pressed != 0 ? cursorHandPressed : cursorHand;
        } else if ((m_nMode & modeNudge) != 0) {
            id = cursorNudge;
        } else if (tool != 0) {
            id = static_cast<UINT>(tool);
            if ((m_nMode & modeDelete) != 0)
                id += kPaletteDeleteOffset;
            if (tool >= toolNoteEighth && tool <= toolNote128th) {
                if (IsToolActive(toolRightBeam))
                    id += kPaletteRightBeamOffset;
                else if (IsToolActive(toolMiddleBeam))
                    id += kPaletteMiddleBeamOffset;
                else if (IsToolActive(toolLeftBeam))
                    id += kPaletteLeftBeamOffset;
            }
            m_nCursorId = id;
        }
    }
    // A cursor that cannot be loaded, or an id of 0, falls back to the arrow.
    m_pCursor = id != 0 ? LoadCursorA(nullptr, id) : nullptr;
    if (m_pCursor == nullptr)
        m_pCursor = LoadCursorA(nullptr, IDC_ARROW);
}

// ---- Bars and dialogs ----------------------------------------------------------------------------

CPaletteManager::PaletteWindowsFactory CPaletteManager::SetPaletteWindowsFactory(PaletteWindowsFactory factory)
{
    // The former factory is handed back so that the caller can reinstall it later. Windows already
    // made are not affected.
    PaletteWindowsFactory previous = std::move(PaletteWindowsMaker());
    PaletteWindowsMaker() = std::move(factory);
    return previous;
}

void CPaletteManager::CreatePaletteBars(CMDIFrameWnd* mainWindow)
{
    // The old windows go before the new ones are made. Without a factory the pointer stays null,
    // which the other methods check for.
    m_pWindows.reset();
    if (const PaletteWindowsFactory& factory = PaletteWindowsMaker())
        m_pWindows = factory(mainWindow);
}

void CPaletteManager::DetachPaletteWindows(CMDIFrameWnd* mainWindow)
{
    // Only the main window the palette belongs to can remove it, so closing another window leaves
    // the current bars in place.
    if (m_pWindows && m_pWindows->GetMainWindow() == mainWindow)
        m_pWindows.reset();
}

CDialog* CPaletteManager::GetCustomDialog(int index) const
{
    return m_pWindows ? m_pWindows->GetCustomDialog(index) : nullptr;
}

void CPaletteManager::UpdateRecentBar(bool force)
{
    if (!m_pWindows || (!force && GetProgramOption(kOptionRecentBarFollows, 1) == 0))
        return;
    const std::size_t count = m_pWindows->GetRecentButtonCount();
    std::vector<int> placed;
    for (const TToolState& entry : m_recent.Entries()) {
        for (int command : {entry.tool, entry.beam, entry.dot, entry.grace}) {
            // Filling stops as soon as each button has a command. If the commands run out first,
            // the remaining buttons keep what they had.
            if (placed.size() == count)
                return;
            // Each command gets one button: entries with note A and dot D, then note B and dot D,
            // fill the buttons as A, D, B.
            if (command == 0 || std::find(placed.begin(), placed.end(), command) != placed.end())
                continue;
            m_pWindows->SetRecentButtonCommand(placed.size(), command);
            placed.push_back(command);
        }
    }
}

void CPaletteManager::SaveState()
{
    GetToolState(m_savedState);
}

void CPaletteManager::ApplyToolState(const TToolState& state)
{
    // Nothing is cleared first, so the recorded tools should be off beforehand; toggling one that
    // is on would generally switch it off.
    ToggleTool(state.tool);
    if (state.beam != 0)
        ToggleTool(state.beam);
    if (state.dot != 0 && !AnySelected(toolDot, toolDoubleDot))
        ToggleTool(state.dot);
    SetModeFlags(modeGroup, static_cast<std::uint32_t>(state.mode));
}

void CPaletteManager::SerializeRecentTools(bool save)
{
    IPropertiesOwner* options = *GetSettingsApp();
    if (save) {
        if (options)
            options->SetBinary(kOptionRecentTools, m_recent.Save());
        return;
    }
    // Without an options owner an empty array is loaded, which empties the recent list.
    m_recent.Load(options ? options->GetBinary(kOptionRecentTools) : std::vector<BYTE>());
}

} // namespace jx
