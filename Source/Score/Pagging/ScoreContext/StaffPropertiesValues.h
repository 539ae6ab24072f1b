// What the controller puts into the staff properties dialog and reads back
// from it, and the staff types that dialog offers.
#pragma once

#include "CString.h"
#include "Tables/CPercussionMap.h"

#include <array>
#include <cstdint>

namespace jx {

enum StaffKind : int {
    staffKindMelody = 0,
    staffKindPercussion = 1,
    staffKindTablature = 2,
};

// One staff type: its line count (-1: from the custom tablature), the step
// word of its first line, which of its lines are hidden, and its kind.
struct TStaffType {
    const char* caption;
    int lines;
    std::int32_t topLine;
    std::int32_t lineLayout;
    int kind;
};

inline constexpr int kStaffTypeCount = 10;
inline constexpr int kStaffTypeSixStringTab = 1;
inline constexpr int kStaffTypeCustomTab = 4;
inline constexpr std::array<TStaffType, kStaffTypeCount> kStaffTypes = {{
    {"5-line melody (default)", 5, 32768, 0, staffKindMelody},
    {"6-string Guitar TAB", 6, 32767, 0, staffKindTablature},
    {"5-string Guitar TAB", 5, 32768, 0, staffKindTablature},
    {"4-string Guitar TAB", 4, 32769, 0, staffKindTablature},
    {"Custom TAB", -1, 32769, 0, staffKindTablature},
    {"1-line percussion", 1, 32772, 0, staffKindPercussion},
    // Three lines with the middle one hidden.
    {"2-line percussion", 3, 32770, 2, staffKindPercussion},
    {"3-line percussion", 3, 32770, 0, staffKindPercussion},
    {"4-line percussion", 4, 32769, 0, staffKindPercussion},
    {"5-line percussion", 5, 32768, 0, staffKindPercussion},
}};

// The first row equal in all four values, or -1.
int FindStaffType(int lines, std::int32_t topLine, std::int32_t lineLayout, int kind);
// The lines a row shows: a row with hidden lines shows one fewer.
int VisibleLinesOfStaffType(int row);
// The percussion row of a staff showing that many lines (1 to 5).
int PercussionStaffTypeOfLines(int visibleLines);

inline constexpr int kCustomTabMaxStrings = 20;

// The tuning of a custom tablature: string count and MIDI notes, highest
// string first.
struct TCustomTab {
    TCustomTab();
    std::array<std::int32_t, kCustomTabMaxStrings> pitches;
    std::int32_t count = 6;
};

// The scope of a staff properties change.
enum StaffPropertiesScope : int {
    staffScopeAllParts = 0,
    staffScopeEntirePart = 1,
    staffScopeFromLine = 2,
    staffScopeLine = 3,
};

// Result of the dialog that asks for the line and staff spacing dialog.
inline constexpr int kStaffPropertiesOpenSpacing = 2014;

struct TStaffPropDialog {
    CString partName;
    bool visibility = false;
    bool show = false;
    bool applyStaffType = false;
    int staffType = 0;
    bool convertFingerings = true;
    bool applyLineSpacing = false;
    bool setMeasures = false;
    int measures = 0;
    int applyTo = staffScopeEntirePart;
    CPercussionMap percussionMap;
    bool mapEdited = false;
    TCustomTab customTab;
    // The staff has a strip in the current page line.
    bool lineAvailable = false;
};

} // namespace jx
