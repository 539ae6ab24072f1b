#include "CPaletteManager.h"

#include "Commands/JXQtActionManager.h"
#include "Options/IPropertiesOwner.h"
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

void PaletteAppendWord(std::vector<BYTE>& bytes, std::int32_t value)
{
    bytes.push_back(static_cast<BYTE>(value & 0xFF));
    bytes.push_back(static_cast<BYTE>((value >> 8) & 0xFF));
}

} // namespace

// ---- Recent tools ------------------------------------------------------------------------------

void CRecentToolList::Push(const TToolState& state)
{
    m_entries.remove_if([&state](const TToolState& entry) { return entry.tool == state.tool; });
    m_entries.push_front(state);
    if (m_entries.size() > kCapacity)
        m_entries.pop_back();
}

void CRecentToolList::Load(const std::vector<BYTE>& stored)
{
    m_entries.clear();
    if (stored.size() % 8 != 0)
        return;
    const auto word = [&stored](std::size_t at) { return static_cast<std::int32_t>(stored[at] | (stored[at + 1] << 8)); };
    for (std::size_t at = 0; at < stored.size(); at += 8) {
        TToolState state;
        state.tool = word(at);
        state.beam = word(at + 2);
        state.dot = word(at + 4);
        state.grace = word(at + 6);
        Push(state);
    }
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
    static CPaletteManager manager;
    return manager;
}

void CPaletteManager::ResetToInitialState()
{
    m_nMode = modeInsert;
    m_recent = CRecentToolList();
    m_nLastNoteOrRest = toolNoteQuarter;
    m_savedState = TToolState();
    m_toolFlags = PaletteInitialFlags();
    m_nMultiRestCount = 2;
    m_nCustomNumerator = m_nCustomDenominator = 4;
    m_nCustomGroupDivisions = 3;
    m_nCustomGroupValue = 1;
}

std::uint8_t CPaletteManager::GetToolFlags(int command) const
{
    if (command < kFirstTool || command > kLastTool)
        return 0;
    return m_toolFlags[static_cast<std::size_t>(command - kFirstTool)];
}

int CPaletteManager::GetCurrentTool() const
{
    for (std::size_t i = 0; i < kToolCount; ++i)
        if ((m_toolFlags[i] & (toolExclusive | toolSelected)) == (toolExclusive | toolSelected))
            return kFirstTool + static_cast<int>(i);
    return 0;
}

int CPaletteManager::GetSelectedToolInRange(int first, int last) const
{
    for (int command = std::max(first, static_cast<int>(kFirstTool)); command <= std::min(last, static_cast<int>(kLastTool));
         ++command)
        if (IsToolSelected(command))
            return command;
    return 0;
}

void CPaletteManager::GetToolState(TToolState& state) const
{
    state.mode = static_cast<std::int32_t>(m_nMode & modeGroup);
    state.tool = GetCurrentTool();
    state.beam = GetSelectedToolInRange(toolRightBeam, toolLeftBeam);
    state.dot = GetSelectedToolInRange(toolDot, toolDoubleDot);
    state.grace = GetSelectedToolInRange(toolAcciaccatura, toolAppoggiatura);
}

int CPaletteManager::ToggleTool(int command)
{
    if (command < kFirstTool || command > kLastTool)
        return 0;
    if (command == GetCurrentTool() && (command == toolSharp || command == toolFlat || command == toolNatural))
        return 0;
    const std::size_t index = static_cast<std::size_t>(command - kFirstTool);
    const bool exclusive = (m_toolFlags[index] & toolExclusive) != 0;
    const bool newSelected = (m_toolFlags[index] & toolSelected) == 0;
    if (exclusive) {
        for (std::size_t j = 0; j < kToolCount; ++j) {
            if (j == index || (m_toolFlags[j] & (toolExclusive | toolSelected)) != (toolExclusive | toolSelected))
                continue;
            const int other = kFirstTool + static_cast<int>(j);
            // Un-choosing a note keeps its dot; a dot goes with the note or rest.
            if (PaletteIsDot(other) && PaletteIsNoteOrRestWithDot(command) && !newSelected)
                continue;
            if (PaletteIsDot(command) && PaletteIsNoteOrRestWithDot(other))
                continue;
            ClearSelected(j);
        }
    }
    if (newSelected)
        m_toolFlags[index] |= toolSelected;
    else
        ClearSelected(index);

    if (!exclusive && newSelected) {
        for (auto [first, last] : {std::pair{int(toolRightBeam), int(toolLeftBeam)},
                                    std::pair{int(toolAcciaccatura), int(toolAppoggiatura)}})
            if (command >= first && command <= last)
                for (int other = first; other <= last; ++other)
                    if (other != command)
                        ClearSelected(static_cast<std::size_t>(other - kFirstTool));
    }
    UpdateModifierEnabling();
    JXQtActionManager::Instance()->UpdateAllActions();
    if ((command >= toolNoteBreve && command <= toolNote128th) || (command >= toolRestBreve && command <= toolRest128th))
        m_nLastNoteOrRest = command;
    return 1;
}

void CPaletteManager::UpdateModifierEnabling()
{
    const auto setEnabled = [this](int first, int last, bool enabled) {
        for (int command = first; command <= last; ++command) {
            std::uint8_t& flags = m_toolFlags[static_cast<std::size_t>(command - kFirstTool)];
            flags = enabled ? (flags | toolEnabled) : (flags & static_cast<std::uint8_t>(~toolEnabled));
        }
    };
    const bool beamable = AnySelected(toolNoteEighth, toolNote128th);
    setEnabled(toolRightBeam, toolLeftBeam, beamable);
    const bool beamChosen = AnySelected(toolRightBeam, toolLeftBeam);
    const bool graceable = AnySelected(toolNoteEighth, toolNote32nd) || (beamChosen && beamable);
    setEnabled(toolAcciaccatura, toolAppoggiatura, graceable);
}

void CPaletteManager::ClearToolSelection(bool all)
{
    for (std::size_t i = 0; i < kToolCount; ++i)
        if (all || (m_toolFlags[i] & toolExclusive) != 0)
            ClearSelected(i);
}

void CPaletteManager::PushCurrentToRecent()
{
    TToolState state;
    GetToolState(state);
    if (state.tool == 0)
        return;
    m_recent.Push(state);
    StoreModeInRecent();
}

void CPaletteManager::StoreModeInRecent()
{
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
    RestoreModeFromRecent();
    m_nMode |= modeRestoring;
    ClearToolSelection(true);
    if (!m_recent.IsEmpty()) {
        const TToolState front = m_recent.Front();
        ToggleTool(front.tool);
        if (front.beam != 0)
            ToggleTool(front.beam);
        if (front.dot != 0 && !AnySelected(toolDot, toolDoubleDot))
            ToggleTool(front.dot);
        SetModeFlags(modeGroup, static_cast<std::uint32_t>(front.mode));
    }
    m_nMode &= ~static_cast<std::uint32_t>(modeRestoring);
}

bool CPaletteManager::IsTemporaryModeActive()
{
    if ((m_nMode & modeTemporaryNudge) != 0 && (GetKeyState(VK_SHIFT) & 0x8000) == 0) {
        RestoreFromRecent();
        m_nMode &= ~static_cast<std::uint32_t>(modeTemporaryNudge);
    }
    return (m_nMode & modeTemporaryNudge) != 0 || (GetKeyState(VK_CAPITAL) & 1) != 0;
}

void CPaletteManager::SaveState()
{
    GetToolState(m_savedState);
}

void CPaletteManager::ApplyToolState(const TToolState& state)
{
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
    m_recent.Load(options ? options->GetBinary(kOptionRecentTools) : std::vector<BYTE>());
}

} // namespace jx
