/*
 * Turns a Win32-style type word into a Qt icon and button set, runs the box and translates the
 * pressed button back into a Win32-style code. Icon and buttons come from separate bits of the
 * word, so each is chosen independently of the other.
 */
#include "MessageBoxStyle.h"

#include <QString>

namespace jx {

QMessageBox::Icon MessageBoxIcon(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons MessageBoxButtons(UINT type)
{
    // With type 0x24 the low four bits leave 4, Yes and No, while the icon mask leaves 0x20, the
    // question icon.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

int MessageBoxResult(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return 0;
    }
}

int ShowMessageBox(QWidget* parent, const char* text, const char* caption, UINT type)
{
    // fromUtf8 turns a null pointer into an empty string, so text and caption may be null.
    QMessageBox box(MessageBoxIcon(type), QString::fromUtf8(caption), QString::fromUtf8(text),
                    MessageBoxButtons(type), parent);
    // Must be set before exec, which would otherwise make the box modal to the whole application.
    box.setWindowModality(Qt::WindowModal);
    return MessageBoxResult(box.exec());
}

} // namespace jx
