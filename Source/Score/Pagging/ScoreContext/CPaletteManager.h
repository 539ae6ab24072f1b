// The note editor's tool state, one per process: the editor mode word, one
// flag byte per palette tool command, the custom tools' values and the list
// of recently used tools, and the cursor the score view shows for them. The
// editing controller, the score view and the MIDI views read and write it;
// the palette bars and the custom tools' dialogs live in the interface layer
// and reach it through IPaletteWindows.
#pragma once

#include "WinTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace jx {

class CCursor;
class CDialog;
class CMDIFrameWnd;
class CPaletteManager;
class IPropertiesOwner;

// Editor mode word bits.
enum EditorMode : std::uint32_t {
    // New notes take the stem direction opposite to their automatic one.
    modeStemsFlipped = 0x1,
    // The pointer is on the side of the middle line that turns that again.
    modeStemSide = 0x2,
    modeTemporaryNudge = 0x8,
    modeInsert = 0x10,
    modeDelete = 0x40,
    modeSelect = 0x100,
    modeVoice = 0x400,
    modeZoom = 0x800,
    modePaste = 0x1000,
    modePasteReplace = 0x2000,
    modeRestoring = 0x4000,
    modeNudge = 0x8000,
    modeHiddenSymbols = 0x10000,
    modeProperties = 0x100000,
    modeHand = 0x200000,
    modeAutoSpacing = 0x400000,
    modeAutoBeaming = 0x800000,
    // The bits that choose the editing mode; the others are switches.
    modeGroup = 0x30BF58,
};

// Flag byte bits of a palette tool.
enum ToolFlag : std::uint8_t {
    toolExclusive = 0x80,
    toolEnabled = 0x40,
    toolSelected = 0x20,
};

// Palette tool commands the manager treats specially.
enum PaletteTool : int {
    kFirstTool = 16400,
    kLastTool = 16578,
    toolNoteBreve = 16400,
    toolNoteWhole = 16401,
    toolNoteQuarter = 16403,
    toolNoteEighth = 16404,
    toolNote16th = 16405,
    toolNote32nd = 16406,
    toolNote128th = 16408,
    toolRightBeam = 16410,
    toolMiddleBeam = 16411,
    toolLeftBeam = 16412,
    toolTie = 16414,
    toolMultipleTie = 16415,
    toolSharp = 16416,
    toolFlat = 16418,
    toolNatural = 16420,
    toolRestBreve = 16422,
    toolRestWhole = 16423,
    toolRest128th = 16430,
    toolMultiRest = 16431,
    toolDot = 16432,
    toolDoubleDot = 16433,
    toolCustomTimeSignature = 16497,
    toolCustomRhythmicGroup = 16503,
    toolEndingStart = 16468,
    toolEndingEnd = 16469,
    toolGlissando = 16557,
    toolAcciaccatura = 16574,
    toolAppoggiatura = 16575,
};

// Program option holding the recent tools: 8 bytes per entry.
constexpr UINT kOptionRecentTools = 8349;
// Program option: the recent-tools bar follows the last used tools.
constexpr UINT kOptionRecentBarFollows = 8347;

// The custom tools' dialogs, in the order the manager keeps them.
enum CustomToolDialog : int { customDialogRest = 0, customDialogTimeSignature = 1, customDialogRhythmicGroup = 2 };

// The palette bars and the custom tools' dialogs of one main window, as the
// manager sees them. Made by the interface layer when the main window builds
// its bars; the main window lets the manager drop them before it goes
// (DetachPaletteWindows).
class IPaletteWindows {
public:
    virtual ~IPaletteWindows() = default;
    virtual CMDIFrameWnd* GetMainWindow() const = 0;
    // The recent-tools bar's tool buttons, after its spacer and its toggle.
    virtual std::size_t GetRecentButtonCount() const = 0;
    virtual void SetRecentButtonCommand(std::size_t index, int command) = 0;
    // One of the three dialogs (CustomToolDialog), or null.
    virtual CDialog* GetCustomDialog(int index) const = 0;
    // Copies the dialog's numbers into the manager's custom values.
    virtual void CopyCustomValues(int index, CPaletteManager& manager) const = 0;
};

struct TToolState {
    std::int32_t mode = 0;     // mode word & modeGroup
    std::int32_t tool = 0;     // the exclusive tool, 0 for none
    std::int32_t beam = 0;     // 16410-16412 or 0
    std::int32_t dot = 0;      // 16432-16433 or 0
    std::int32_t grace = 0;    // 16574-16575 or 0
};

// Most recent first; tool ids are distinct; at most six entries.
class CRecentToolList {
public:
    static constexpr std::size_t kCapacity = 6;

    void Push(const TToolState& state);
    // Reads the records of the option; a length that is not a multiple of 8
    // leaves the list empty.
    void Load(const std::vector<BYTE>& stored);
    std::vector<BYTE> Save() const;
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t GetSize() const { return m_entries.size(); }
    TToolState& Front() { return m_entries.front(); }
    const std::list<TToolState>& Entries() const { return m_entries; }

private:
    std::list<TToolState> m_entries;
};

class CPaletteManager {
public:
    static constexpr std::size_t kToolCount = kLastTool - kFirstTool + 1;

    static CPaletteManager& Instance();

    std::uint32_t GetMode() const { return m_nMode; }
    void SetModeFlags(std::uint32_t mask, std::uint32_t bits) { m_nMode = (m_nMode & ~mask) | bits; }

    // The flag byte of a tool command; commands outside the palette have none.
    std::uint8_t GetToolFlags(int command) const;
    bool IsToolSelected(int command) const { return (GetToolFlags(command) & toolSelected) != 0; }
    bool IsToolEnabled(int command) const { return (GetToolFlags(command) & toolEnabled) != 0; }
    // Selected and enabled: the tool a click applies.
    bool IsToolActive(int command) const { return IsToolSelected(command) && IsToolEnabled(command); }

    // The lowest selected exclusive tool, or 0.
    int GetCurrentTool() const;
    // The lowest selected tool of [first, last], exclusive or not, or 0.
    int GetSelectedToolInRange(int first, int last) const;
    bool AnySelected(int first, int last) const { return GetSelectedToolInRange(first, last) != 0; }
    void GetToolState(TToolState& state) const;
    // Chooses or un-chooses the tool: 1 when applied, 0 when refused.
    int ToggleTool(int command);
    void ReselectLastNoteOrRest() { ToggleTool(m_nLastNoteOrRest); }
    void ClearToolSelection(bool all);

    void PushCurrentToRecent();
    void StoreModeInRecent();
    void RestoreModeFromRecent();
    void RestoreFromRecent();
    // Ends a Shift nudge whose key went up; true while it lasts or Caps Lock
    // is on.
    bool IsTemporaryModeActive();
    void SaveState();
    void RestoreSavedState() { ApplyToolState(m_savedState); }
    void ApplyToolState(const TToolState& state);
    // Saves the recent list to its program option or loads it from there.
    void SerializeRecentTools(bool save);
    CRecentToolList& GetRecentTools() { return m_recent; }
    int GetLastNoteOrRest() const { return m_nLastNoteOrRest; }

    // The custom tools' values.
    std::uint16_t m_nMultiRestCount = 2;
    std::uint16_t m_nCustomNumerator = 4;
    std::uint16_t m_nCustomDenominator = 4;
    std::uint16_t m_nCustomGroupDivisions = 3;
    std::uint16_t m_nCustomGroupValue = 1;

    // Back to the state of a new program, for tests and a factory reset.
    void ResetToInitialState();

    // ---- Cursor -------------------------------------------------------------------------
    // Chooses the cursor for the tool and the mode word: busy (busyAlt the
    // other busy cursor), then the modes, then the tool's own cursor.
    void SetToolCursor(int tool, bool busy, bool busyAlt, BYTE pressed);
    void UpdateCursor(bool busy, bool busyAlt, BYTE pressed) { SetToolCursor(GetCurrentTool(), busy, busyAlt, pressed); }
    // Never null once a cursor was chosen: the arrow stands in for a missing one.
    CCursor* GetCursor() const { return m_pCursor; }
    // The tool cursor's resource id: the tool and its delete and beam offsets.
    UINT GetCursorId() const { return m_nCursorId; }

    // ---- Bars and dialogs -----------------------------------------------------------------
    using PaletteWindowsFactory = std::function<std::unique_ptr<IPaletteWindows>(CMDIFrameWnd* mainWindow)>;
    // The interface layer's maker of the bars and dialogs; answers the previous one.
    static PaletteWindowsFactory SetPaletteWindowsFactory(PaletteWindowsFactory factory);
    // Builds the main window's bars and the custom dialogs, the dialogs with
    // the custom values; the manager keeps them until DetachPaletteWindows.
    void CreatePaletteBars(CMDIFrameWnd* mainWindow);
    // Deletes the dialogs of the main window that is going; the manager then
    // works without bars and dialogs.
    void DetachPaletteWindows(CMDIFrameWnd* mainWindow);
    IPaletteWindows* GetPaletteWindows() const { return m_pWindows.get(); }
    CDialog* GetCustomDialog(int index) const;
    // Fills the recent-tools bar from the recent list; without force nothing
    // happens while the bar is locked (its option off).
    void UpdateRecentBar(bool force);

private:
    CPaletteManager();
    void ClearSelected(std::size_t index) { m_toolFlags[index] &= static_cast<std::uint8_t>(~toolSelected); }
    void UpdateModifierEnabling();
    // Shows each custom dialog while its tool is chosen.
    void SyncCustomDialogs(int command);

    std::uint32_t m_nMode = modeInsert;
    CRecentToolList m_recent;
    int m_nLastNoteOrRest = toolNoteQuarter;
    TToolState m_savedState;
    std::array<std::uint8_t, kToolCount> m_toolFlags{};
    CCursor* m_pCursor = nullptr;   // owned by the cursor registry
    UINT m_nCursorId = 0;
    std::unique_ptr<IPaletteWindows> m_pWindows;
};

// Registers the recent-tools option with its default: six tools without
// modifiers.
void RegisterRecentToolsOption(IPropertiesOwner& owner);

} // namespace jx
