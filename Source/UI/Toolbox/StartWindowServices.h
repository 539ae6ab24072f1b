// What the start windows and the help commands take from the application
// above them: the interface language's three-letter code and the addresses
// of the help pages, and the one way an address is opened. The application
// installs the links; tests put their own URL handler in place of the
// desktop's, so that no browser starts.
#pragma once

#include "CString.h"

#include <functional>

class QUrl;

namespace jx {

struct StartWindowLinks {
    std::function<CString()> languageCode;   // "eng", "ger", or empty
    std::function<CString()> helpStart;
    std::function<CString()> helpContents;
    std::function<CString()> helpShortcuts;
};

void SetStartWindowLinks(StartWindowLinks links);
// Each call gives an empty text where no link is installed.
CString GetStartLanguageCode();
CString GetHelpStartUrl();
CString GetHelpContentsUrl();
CString GetHelpShortcutsUrl();

// Receives every address opened; null brings back the desktop's handler.
// Answers the handler installed before.
using UrlHandler = std::function<void(const QUrl&)>;
UrlHandler SetUrlHandler(UrlHandler handler);
// Opens the address, read tolerantly; an empty address opens nothing.
void OpenUrlAddress(const CString& address);

} // namespace jx
