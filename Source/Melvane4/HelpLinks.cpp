/*
 * Builds file URLs for the help pages installed beside the executable, with one folder per
 * supported language. Each public function only picks a page; HelpPage does the rest and returns
 * an empty string when there is no application object or the language is neither English nor
 * German.
 */
#include "HelpLinks.h"

#include "AfxState.h"
#include "CMelvane4App.h"

#include <QCoreApplication>
#include <QUrl>

namespace jx {

namespace {

CString HelpPage(const char* page, const char* query = nullptr)
{
    auto* app = dynamic_cast<CMelvane4App*>(AfxGetApp());
    if (app == nullptr)
        return CString();
    const quint16 language = app->GetLanguageManager().GetLanguage();
    const char* folder = language == CLanguageManager::kEnglish  ? "en"
                         : language == CLanguageManager::kGerman ? "de"
                                                                 : nullptr;
    if (folder == nullptr)
        return CString();
    QUrl url = QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help/")
                                   + QLatin1String(folder) + QLatin1Char('/') + QLatin1String(page));
    // The query is set separately because a "?" within the local path would be escaped as part of
    // the file name.
    if (query != nullptr)
        url.setQuery(QLatin1String(query));
    return CString(url.toString());
}

} // namespace

CString HelpLinkContents() { return HelpPage("contents.html"); }
// Opens the same page as HelpLinkHome, but the URL ends in "index.html?search".
CString HelpLinkSearch() { return HelpPage("index.html", "search"); }
CString HelpLinkIndex() { return HelpPage("keywords.html"); }
CString HelpLinkShortcuts() { return HelpPage("shortcuts.html"); }
CString HelpLinkHome() { return HelpPage("index.html"); }
CString HelpLinkUpdates() { return HelpPage("updates.html"); }

} // namespace jx
