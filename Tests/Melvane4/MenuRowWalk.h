// Opens every pop-up of a menu bar as a user would and reads its rows: the
// rows still waiting for a command (no class registers it yet; they show
// their text disabled) and
// the registered rows that are enabled although nothing would handle them.
#pragma once

#include "CMenu.h"

#include <QList>

#include <string>
#include <vector>

namespace jx::test {

struct MenuRowWalk {
    // "<bar> <menu> > <sub-menu> <command id>", in menu order.
    std::vector<std::string> notImplemented;
    // The same form, for rows a user could choose that would do nothing.
    std::vector<std::string> enabledWithoutHandler;
};

// Every registered command is enabled first, as a stale state would leave
// it, so only the pass that runs when a pop-up opens can grey a row.
MenuRowWalk WalkMenuBar(unsigned barId, const QList<CMenu*>& menus);

// The expected waiting rows of one bar, from the list kept beside the
// tests (lines starting with the bar id; '#' starts a comment).
std::vector<std::string> ExpectedNotImplementedRows(unsigned barId);

// What differs, one line each: rows that newly wait for a command and rows the
// list still names that no longer do.
std::string NotImplementedDifference(const std::vector<std::string>& expected, const std::vector<std::string>& found);

} // namespace jx::test
