#include "AfxMessageBox.h"

#include "CString.h"
#include "MessageBoxStyle.h"

#include <QApplication>

namespace jx {

namespace {

// Without an application there is no name for the caption, and the active
// window is the only parent to be found.
int BuiltInMessageBox(const char* text, UINT type, UINT /*helpId*/)
{
    return ShowMessageBox(QApplication::activeWindow(), text, "", AfxDefaultMessageBoxType(type));
}

AfxMessageBoxHandler g_handler = nullptr;

} // namespace

AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler)
{
    AfxMessageBoxHandler previous = g_handler;
    g_handler = handler;
    return previous;
}

UINT AfxDefaultMessageBoxType(UINT type)
{
    const UINT buttons = type & MB_TYPEMASK;
    const bool warnable = buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNOCANCEL || buttons == MB_YESNO;
    if ((type & MB_ICONMASK) == 0 && warnable)
        type |= MB_ICONEXCLAMATION;
    return type;
}

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    return (g_handler != nullptr ? g_handler : BuiltInMessageBox)(text, type, helpId);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? textId : helpId);
}

} // namespace jx
