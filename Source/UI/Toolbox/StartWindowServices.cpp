/*
 * Holds the installed links and the URL handler for the whole process and routes each opened
 * address through them. The getters call the installed functions anew each time, so a change of
 * language or address shows at once.
 */
#include "StartWindowServices.h"

#include <QDesktopServices>
#include <QUrl>

namespace jx {

namespace {

// A function-local static is built on first use, so installing links does not depend on the order
// in which globals are initialised.
StartWindowLinks& InstalledStartWindowLinks()
{
    static StartWindowLinks links;
    return links;
}

UrlHandler& InstalledUrlHandler()
{
    static UrlHandler handler;
    return handler;
}

CString StartWindowLink(const std::function<CString()>& link) { return link ? link() : CString(); }

} // namespace

void SetStartWindowLinks(StartWindowLinks links) { InstalledStartWindowLinks() = std::move(links); }

CString GetStartLanguageCode() { return StartWindowLink(InstalledStartWindowLinks().languageCode); }
CString GetHelpStartUrl() { return StartWindowLink(InstalledStartWindowLinks().helpStart); }
CString GetHelpContentsUrl() { return StartWindowLink(InstalledStartWindowLinks().helpContents); }
CString GetHelpShortcutsUrl() { return StartWindowLink(InstalledStartWindowLinks().helpShortcuts); }

UrlHandler SetUrlHandler(UrlHandler handler)
{
    // The old handler is moved out before the new one replaces it, so a caller can put it back
    // later.
    UrlHandler previous = std::move(InstalledUrlHandler());
    InstalledUrlHandler() = std::move(handler);
    return previous;
}

void OpenUrlAddress(const CString& address)
{
    if (address.IsEmpty())
        return;
    const QUrl url(QString::fromUtf8(static_cast<const char*>(address)), QUrl::TolerantMode);
    // An empty handler means the desktop opens the address.
    if (InstalledUrlHandler())
        InstalledUrlHandler()(url);
    else
        QDesktopServices::openUrl(url);
}

} // namespace jx
