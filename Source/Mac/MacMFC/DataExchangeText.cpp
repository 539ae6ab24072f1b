// Text exchange with edits, labels, buttons and group boxes, and the
// validation of numbers and lengths.
#include "CDataExchange.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "CString.h"
#include "CWnd.h"
#include "ControlID.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <limits>

namespace jx {

namespace {

constexpr UINT kDataExchangeIntegerPrompt = 61712;
constexpr UINT kDataExchangeRealPrompt = 61713;
constexpr UINT kDataExchangeRangePrompt = 61714;
constexpr UINT kDataExchangeUnsignedPrompt = 61719;

// The dialog's first widget with the id among the kinds, tried in order.
QWidget* DataExchangeFindControl(CDataExchange* pDX, int nIDC, std::initializer_list<UINT> kinds)
{
    if (pDX->m_pDlgWnd == nullptr || pDX->m_pDlgWnd->m_hWnd == nullptr)
        return nullptr;
    return FindChildByControlIDAmong(pDX->m_pDlgWnd->m_hWnd, nIDC, {kinds.begin(), kinds.size()});
}

// The text an edit or label shows; null for any other control.
bool DataExchangeReadText(QWidget* control, QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        text = edit->text();
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
        return true;
    }
    return false;
}

void DataExchangeWriteText(QWidget* control, const QString& text)
{
    const QSignalBlocker quiet(control);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // A length limit stops typing; it never cuts a text the program
        // puts in.
        if (text.size() > edit->maxLength())
            edit->setMaxLength(static_cast<int>(text.size()));
        edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}

[[noreturn]] void DataExchangeRefuse(CDataExchange* pDX, UINT nIDPrompt)
{
    AfxMessageBox(nIDPrompt, MB_OK, nIDPrompt);
    pDX->Fail();
}

// Whole numbers: digits with an optional leading '-'; the empty text is 0.
// A number the member cannot hold is refused like a malformed one, so no
// digits are ever dropped.
template <typename T>
void DataExchangeWholeNumber(CDataExchange* pDX, int nIDC, T& value, UINT nIDPrompt, const char* format)
{
    pDX->m_idLastControl = nIDC;
    QWidget* control =
        DataExchangeFindControl(pDX, nIDC, {kKindEdit, kKindStatic, kKindGroupBox, kKindButton});
    if (control == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format(format, value);
        DataExchangeWriteText(control, QString::fromUtf8(static_cast<const char*>(text)));
        return;
    }
    QString text;
    if (!DataExchangeReadText(control, text))
        return;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isDigit() && !(i == 0 && text[i] == u'-'))
            DataExchangeRefuse(pDX, nIDPrompt);
    if (text.isEmpty()) {
        value = 0;
        return;
    }
    bool ok = false;
    const qlonglong parsed = text.toLongLong(&ok);
    if (!ok || parsed < static_cast<qlonglong>(std::numeric_limits<T>::min())
        || parsed > static_cast<qlonglong>(std::numeric_limits<T>::max()))
        DataExchangeRefuse(pDX, nIDPrompt);
    value = static_cast<T>(parsed);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->m_idLastControl = nIDC;
    QWidget* control = DataExchangeFindControl(pDX, nIDC, {kKindEdit, kKindStatic, kKindGroupBox, kKindButton});
    // A length limit that follows applies to the typing of an edit.
    pDX->m_bEditLastControl = qobject_cast<QLineEdit*>(control) != nullptr ? TRUE : FALSE;
    if (control == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate) {
        DataExchangeWriteText(control, QString::fromUtf8(static_cast<const char*>(value)));
        return;
    }
    QString text;
    if (DataExchangeReadText(control, text))
        value = text.toUtf8().constData();
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    DataExchangeWholeNumber(pDX, nIDC, value, kDataExchangeIntegerPrompt, "%d");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    DataExchangeWholeNumber(pDX, nIDC, value, kDataExchangeUnsignedPrompt, "%u");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    DataExchangeWholeNumber(pDX, nIDC, value, kDataExchangeIntegerPrompt, "%ld");
}

// Either '.' or ',' is the decimal separator, so "3,75" is 3.75; a text with
// more than one separator is refused rather than cut short.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    pDX->m_idLastControl = nIDC;
    QWidget* control = DataExchangeFindControl(pDX, nIDC, {kKindEdit, kKindStatic});
    if (control == nullptr)
        return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format("%0.2f", value);
        DataExchangeWriteText(control, QString::fromUtf8(static_cast<const char*>(text)));
        return;
    }
    QString text;
    if (!DataExchangeReadText(control, text))
        return;
    int separators = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' || c == u',')
            ++separators;
        else if (!c.isDigit() && !(i == 0 && c == u'-'))
            DataExchangeRefuse(pDX, kDataExchangeRealPrompt);
    }
    if (text.isEmpty()) {
        value = 0.0;
        return;
    }
    bool ok = false;
    const double parsed = QString(text).replace(u',', u'.').toDouble(&ok);
    if (separators > 1 || !ok)
        DataExchangeRefuse(pDX, kDataExchangeRealPrompt);
    value = parsed;
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailMinMax(pDX, minVal, maxVal, "%d", kDataExchangeRangePrompt);
}

void FailMinMax(CDataExchange* pDX, long minVal, long maxVal, LPCTSTR lpszFormat, UINT nIDPrompt)
{
    CString minimum;
    CString maximum;
    minimum.Format(lpszFormat, static_cast<int>(minVal));
    maximum.Format(lpszFormat, static_cast<int>(maxVal));
    CString prompt;
    AfxFormatString2(prompt, nIDPrompt, minimum, maximum);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPrompt);
    pDX->Fail();
}

} // namespace jx
