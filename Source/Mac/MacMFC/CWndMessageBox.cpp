// The message box of a window.
#include "CWnd.h"

#include "AfxState.h"
#include "CString.h"
#include "CWinApp.h"
#include "WinApi/WinApiWindows.h"

#include <QCoreApplication>
#include <QWidget>

namespace jx {

namespace {

// The application's title: the name the application object was made with,
// else Qt's application name.
CString ApplicationTitle()
{
    const CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pszAppName != nullptr)
        return CString(app->m_pszAppName);
    return CString(QCoreApplication::applicationName().toUtf8().constData());
}

} // namespace

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    const CString title = caption != nullptr ? CString(caption) : ApplicationTitle();
    return MessageBoxA(HandleWidget(), text, title, type);
}

} // namespace jx
