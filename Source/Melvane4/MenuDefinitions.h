// The program's menus: the menu bars of the main window by frame kind and the
// pop-up menus windows show by id. Items name command ids; a menu shows the
// registry's one action of each command.
#pragma once

#include "MenuTables.h"

#include <QList>
#include <optional>

namespace jx {

class CMenu;

using TMenuRecord = MenuDescription;

// Menu-bar ids: no document, score frames, image frames, the three MIDI
// view frames, the karaoke frame.
inline constexpr UINT kMenuBarMain = 128;
inline constexpr UINT kMenuBarScore = 129;
inline constexpr UINT kMenuBarImage = 130;
inline constexpr UINT kMenuBarMidi = 20753;
inline constexpr UINT kMenuBarKaraoke = 271;

// New top-level menus (no parent, owned by the caller) of the menu bar, in
// order; none for an id without a menu bar.
QList<CMenu*> GetMenuTable(UINT menuId);

// A copy of the pop-up menu's record; none for an unknown id.
std::optional<TMenuRecord> GetContextMenuRecord(UINT menuId);

} // namespace jx
