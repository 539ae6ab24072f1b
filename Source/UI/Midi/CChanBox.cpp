#include "CChanBox.h"

#include <QString>
#include <QWidget>

namespace jx {

IMPLEMENT_DYNAMIC(CChanBox, CButton)

CChanBox::~CChanBox() { delete m_pAuxiliary; }

void CChanBox::SetNumber(int number)
{
    m_nNumber = number;
    SetWindowText(number < 0 ? "" : QString::asprintf("%2d", number + 1).toUtf8().constData());
}

void CChanBox::SetColor(COLORREF colour)
{
    const auto rgb = [](COLORREF c) {
        return QStringLiteral("rgb(%1, %2, %3);").arg(GetRValue(c)).arg(GetGValue(c)).arg(GetBValue(c));
    };
    // Colours darker than a mid grey (weighted for the eye's green) take
    // white text, the others black.
    m_textColor = GetRValue(colour) + 2 * GetGValue(colour) + GetBValue(colour) < 512 ? 0xFFFFFF : 0;
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return;
    // Every update of a console row sets the colour again: a style sheet
    // set anew polishes the button again even when nothing changed.
    const QString sheet = QStringLiteral("QPushButton { border: none; background: %1; color: %2; width: 30}\n")
                              .arg(rgb(colour), rgb(m_textColor));
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

int CChanBox::Init(int number, COLORREF colour)
{
    SetNumber(number);
    SetColor(colour);
    return 0;
}

} // namespace jx
