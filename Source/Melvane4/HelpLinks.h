// The addresses of the program's help pages for the interface language. The
// pages are installed with the program, in "help/en" and "help/de" beside
// it, and opened as file addresses; any other language has none.
#pragma once

#include "CString.h"

namespace jx {

CString HelpLinkContents();
// The start page with its keyword search opened.
CString HelpLinkSearch();
CString HelpLinkIndex();
CString HelpLinkShortcuts();
CString HelpLinkHome();
CString HelpLinkUpdates();

} // namespace jx
