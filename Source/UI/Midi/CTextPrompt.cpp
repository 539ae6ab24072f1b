/*
 * Routes each question either to the installed answerer, kept in one function-local static for the
 * whole process, or to Qt's input dialog, converting the text as UTF-8 both ways.
 */
#include "CTextPrompt.h"

#include "CWnd.h"

#include <QInputDialog>

namespace jx {

namespace {

CTextPrompt::Answerer& CurrentAnswerer()
{
    static CTextPrompt::Answerer answerer;
    return answerer;
}

} // namespace

CTextPrompt::Answerer CTextPrompt::SetAnswerer(Answerer answerer)
{
    // Moving from a std::function leaves it valid but unspecified, so the assignment that follows
    // gives the holder its defined value.
    Answerer before = std::move(CurrentAnswerer());
    CurrentAnswerer() = std::move(answerer);
    return before;
}

bool CTextPrompt::Ask(CWnd* parent, const QString& title, const QString& label, CString& text)
{
    if (CurrentAnswerer())
        return CurrentAnswerer()(title, label, text);
    bool confirmed = false;
    const QString answer =
        QInputDialog::getText(parent ? parent->HandleWidget() : nullptr, title, label, QLineEdit::Normal,
                              QString::fromUtf8(static_cast<const char*>(text)), &confirmed);
    if (confirmed)
        text = CString(answer.toUtf8().constData());
    return confirmed;
}

} // namespace jx
