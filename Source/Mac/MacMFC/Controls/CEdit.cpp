/*
 * Runs a single-line edit control on a QLineEdit that CreateWidget builds and the other methods
 * reach through the window handle. Without a live window, or with a widget of another class, they
 * do nothing or answer FALSE. Selection changes and the clearing of the history run with the
 * widget's signals blocked; undoing does not.
 */
#include "Controls/CEdit.h"

#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtSignalBlocker.h"
#include "WinApi/WinApiWindows.h"

#include <QLineEdit>

namespace jx {

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() { m_nKindTag = kKindEdit; }

CEdit::~CEdit() { DestroyWindow(); }

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("EDIT", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CEdit::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD style, LPCSTR windowName, UINT /*id*/)
{
    auto* edit = new QLineEdit(QString::fromUtf8(windowName != nullptr ? windowName : ""), parentWidget);
    // The low four style bits are compared as one value; a value that matches none of the three
    // alignments leaves the line edit's default.
    switch (style & 0x0F) {
    case ES_LEFT:
        edit->setAlignment(Qt::AlignLeft);
        break;
    case ES_CENTER:
        edit->setAlignment(Qt::AlignHCenter);
        break;
    case ES_RIGHT:
        edit->setAlignment(Qt::AlignRight);
        break;
    default:
        break;
    }
    m_pControlWidget = edit;
    m_nKindTag = kKindEdit;
    return TRUE;
}

void CEdit::SetSel(int start, int end, BOOL /*noScroll*/)
{
    if (!IsWindow(m_hWnd))
        return;
    auto* edit = qobject_cast<QLineEdit*>(HandleWidget());
    if (edit == nullptr)
        return;
    JXQtSignalBlocker blocker{edit};
    // QLineEdit takes a length, not an end: SetSel(2, 5) becomes setSelection(2, 3) and marks
    // characters 2, 3 and 4.
    if (start == -1)
        edit->setSelection(0, 0);
    else if (start == 0 && end == -1)
        edit->selectAll();
    else
        edit->setSelection(start, end - start);
}

BOOL CEdit::CanUndo() const
{
    const auto* edit = IsWindow(m_hWnd) ? qobject_cast<const QLineEdit*>(HandleWidget()) : nullptr;
    return edit != nullptr && edit->isUndoAvailable();
}

BOOL CEdit::Undo()
{
    auto* edit = IsWindow(m_hWnd) ? qobject_cast<QLineEdit*>(HandleWidget()) : nullptr;
    if (edit == nullptr || !edit->isUndoAvailable())
        return FALSE;
    edit->undo();
    return TRUE;
}

void CEdit::EmptyUndoBuffer()
{
    auto* edit = IsWindow(m_hWnd) ? qobject_cast<QLineEdit*>(HandleWidget()) : nullptr;
    if (edit == nullptr)
        return;
    // Setting the text is what clears a line edit's history; the text, the
    // cursor and the selection are put back as they were, quietly.
    JXQtSignalBlocker blocker{edit};
    // Read before setText, which moves the cursor to the end and drops the selection.
    const int cursor = edit->cursorPosition();
    const int selectionStart = edit->selectionStart();
    const int selectionLength = edit->selectedText().size();
    edit->setText(edit->text());
    // selectionStart is -1 when nothing was selected; only then is the cursor placed by itself.
    if (selectionStart >= 0)
        edit->setSelection(selectionStart, selectionLength);
    else
        edit->setCursorPosition(cursor);
}

} // namespace jx
