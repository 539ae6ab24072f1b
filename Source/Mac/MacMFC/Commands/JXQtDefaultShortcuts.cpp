// The program's default keyboard shortcuts. Key texts go through tr so a
// translation can change them; an entry whose command has no action is
// skipped.
#include "Commands/JXQtActionManager.h"

#include <QObject>

namespace jx {

namespace {

struct DefaultActionShortcut {
    int commandId;
    const char* primary;
    const char* secondary;   // null: one sequence only
};

// Set on the actions themselves; the first sequence is the primary one.
constexpr DefaultActionShortcut kDefaultActionShortcuts[] = {
    {57665, "Ctrl+Q", nullptr},       {32939, "Ctrl+L", nullptr},
    {32876, "Ctrl+G", nullptr},       {32816, "Ctrl+Shift+I", nullptr},
    {57600, "Ctrl+N", nullptr},       {57601, "Ctrl+O", nullptr},
    {57603, "Ctrl+S", nullptr},       {32899, "Ctrl+Shift+T", nullptr},
    {57607, "Ctrl+P", nullptr},       {57642, "Ctrl+A", nullptr},
    {57643, "Ctrl+Z", "Alt+Backspace"}, {57635, "Ctrl+X", "Shift+Del"},
    {57634, "Ctrl+C", "Ctrl+Ins"},    {57637, "Ctrl+V", "Shift+Ins"},
    {57644, "Ctrl+Y", nullptr},       {57639, "Ctrl+R", nullptr},
    {57632, "Del", "Backspace"},      {32892, "Ctrl+U", nullptr},
    {32851, "Ctrl+T", nullptr},       {375, "Shift+Z", nullptr},
    {22411, "Ctrl+I", nullptr},       {32872, "Ctrl+9", nullptr},
    {32988, "Shift+V", nullptr},      {32989, "Shift+R", nullptr},
    {370, "Ctrl+Shift+F5", nullptr},
};

struct DefaultApplicationShortcut {
    int commandId;
    const char* keys;
};

// Application-wide: they act in every window of the program.
constexpr DefaultApplicationShortcut kDefaultApplicationShortcuts[] = {
    {64780, "Ctrl+F"},
    {16401, "1"}, {16402, "2"}, {16403, "3"}, {16404, "4"},
    {16405, "5"}, {16406, "6"}, {16407, "7"}, {16408, "8"},
    {16400, "9"},
    {32850, "A"}, {32776, "B"}, {32845, "C"}, {32848, "D"}, {63547, "F"}, {32900, "G"},
    {32936, "H"}, {16456, "I"}, {63502, "L"}, {32855, "O"}, {16510, "P"}, {32837, "S"},
    {16499, "T"}, {32853, "U"}, {32849, "V"}, {32878, "X"}, {32901, "Y"}, {32879, "Z"},
    {63545, "Shift+A"},
    {16420, "Ctrl+1"}, {16418, "Ctrl+2"}, {16416, "Ctrl+3"},
    {16423, "Shift+1"}, {16424, "Shift+2"}, {16425, "Shift+3"},
    {16426, "Shift+4"}, {16427, "Shift+5"}, {16428, "Shift+6"},
    {16504, "<"}, {16505, ">"},
    // The palette pages of the score view; 64764 and 64767 have no key.
    {64766, "F1"}, {64759, "F2"}, {64768, "F3"}, {64763, "F4"}, {64760, "F5"}, {64769, "F6"},
    {64772, "F7"}, {64770, "F8"}, {64765, "F9"}, {64771, "F10"}, {64762, "F11"}, {64761, "F12"},
    {16529, "Shift+T"}, {33207, "Shift+H"},
    // Play-pause and stop-and-rewind of the active document.
    {32869, "Space"}, {32871, ","},
};

QKeySequence DefaultShortcutKeys(const char* text)
{
    return QKeySequence(QObject::tr(text), QKeySequence::NativeText);
}

} // namespace

void JXQtActionManager::InstallDefaultShortcuts()
{
    for (const DefaultActionShortcut& entry : kDefaultActionShortcuts) {
        JXQtAction* action = FindAction(entry.commandId);
        if (action == nullptr)
            continue;
        if (entry.secondary == nullptr)
            action->setShortcut(DefaultShortcutKeys(entry.primary));
        else
            action->setShortcuts({DefaultShortcutKeys(entry.primary), DefaultShortcutKeys(entry.secondary)});
    }
    for (const DefaultApplicationShortcut& entry : kDefaultApplicationShortcuts)
        AddApplicationShortcut(entry.commandId, DefaultShortcutKeys(entry.keys));
}

} // namespace jx
