// Window text: a real window's title, or a control's text by its kind.
#include "CWnd.h"

#include "CString.h"
#include "ControlID.h"
#include "Controls/JXQtSignalBlocker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace jx {

namespace {

// A handle with no stored identity gives kind 0, the value SetControlID takes to mean that no kind
// was given.
UINT HandleKind(HWND handle)
{
    ControlID identity;
    return GetControlID(handle, identity) == 0 ? identity.kind : 0;
}

// The temporary byte array lives until the CString has been built. UTF-8 here mirrors fromUtf8 in
// SetWindowText, so text survives a round trip.
CString FromQString(const QString& text) { return CString(text.toUtf8().constData()); }

} // namespace

// Leaves text as it was when there is no widget, when the kind has no case below, or when the
// widget is not of the class its case expects, so callers should preset it.
void CWnd::GetWindowText(CString& text) const
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return;
    if (!HandleIsControl()) {
        text = FromQString(widget->windowTitle());
        return;
    }
    switch (HandleKind(m_hWnd)) {
    // QPushButton and QToolButton are both inferred as this kind, hence the cast to their common
    // base.
    case kKindButton:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = FromQString(button->text());
        break;
    case kKindComboBox:
    case kKindEditComboBox:
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            text = FromQString(combo->currentText());
        break;
    case kKindEdit:
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            text = FromQString(edit->text());
        break;
    case kKindGroupBox:
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            text = FromQString(group->title());
        break;
    // InferControlKind also gives this kind to a plain QFrame. The cast then yields null and no
    // text is read.
    case kKindStatic:
        if (auto* label = qobject_cast<QLabel*>(widget))
            text = FromQString(label->text());
        break;
    default:
        break;
    }
}

void CWnd::SetWindowText(LPCTSTR text)
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return;
    // A null pointer counts as the empty string, so it clears the text.
    const QString value = QString::fromUtf8(text != nullptr ? text : "");
    // Stays alive until the function returns, so it spans whichever setter runs below.
    JXQtSignalBlocker blocker{widget};
    if (!HandleIsControl()) {
        widget->setWindowTitle(value);
        return;
    }
    switch (HandleKind(m_hWnd)) {
    case kKindButton:
    case kKindCheckBox:
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(value);
        break;
    // A plain kKindComboBox falls to the default case and keeps its selection.
    case kKindEditComboBox:
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentText(value);
        break;
    case kKindEdit:
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(value);
        break;
    case kKindGroupBox:
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(value);
        break;
    case kKindStatic:
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(value);
        break;
    default:
        break;
    }
}

} // namespace jx
