// Exchange with choice controls: combo boxes, check boxes, radio buttons,
// sliders and scroll bars, and the length limit of texts.
#include "CDataExchange.h"

#include "AfxFormat.h"
#include "AfxMessageBox.h"
#include "CString.h"
#include "CWnd.h"
#include "ControlID.h"
#include "Controls/JXQtRadioButtonG.h"
#include "WinApi/WinApiWindows.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kDataExchangeLengthPrompt = 61716;

// The dialog's first widget with the id among the kinds, tried in order,
// with the kind that matched.
QWidget* DataExchangeFindChoice(CDataExchange* pDX, int nIDC, std::initializer_list<UINT> kinds, UINT* matched = nullptr)
{
    if (pDX->m_pDlgWnd == nullptr || pDX->m_pDlgWnd->m_hWnd == nullptr)
        return nullptr;
    size_t rank = 0;
    QWidget* found = FindChildByControlIDAmong(pDX->m_pDlgWnd->m_hWnd, nIDC, {kinds.begin(), kinds.size()}, &rank);
    if (found != nullptr && matched != nullptr)
        *matched = kinds.begin()[rank];
    return found;
}

} // namespace

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    pDX->m_idLastControl = nIDC;
    auto* combo = qobject_cast<QComboBox*>(DataExchangeFindChoice(pDX, nIDC, {kKindComboBox}));
    if (combo == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        index = combo->currentIndex();
        return;
    }
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    pDX->m_idLastControl = nIDC;
    auto* combo = qobject_cast<QComboBox*>(DataExchangeFindChoice(pDX, nIDC, {kKindComboBox, kKindEditComboBox}));
    if (combo == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = combo->currentText().toUtf8().constData();
        return;
    }
    const QSignalBlocker quiet(combo);
    combo->setCurrentText(QString::fromUtf8(static_cast<const char*>(value)));
}

// A radio button given as the control exchanges its checked state: 1 or 0.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->m_idLastControl = nIDC;
    auto* button = qobject_cast<QAbstractButton*>(DataExchangeFindChoice(pDX, nIDC, {kKindCheckBox, kKindRadioButton}));
    if (button == nullptr)
        return;
    auto* box = qobject_cast<QCheckBox*>(button);
    if (pDX->m_bSaveAndValidate) {
        if (box != nullptr)
            value = box->checkState() == Qt::PartiallyChecked ? 2 : box->checkState() == Qt::Checked ? 1 : 0;
        else
            value = button->isChecked() ? 1 : 0;
        return;
    }
    if (value > 2 || value < 0)
        value = 0;
    const QSignalBlocker quiet(button);
    if (box != nullptr)
        box->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
    else
        button->setChecked(value != 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->m_idLastControl = nIDC;
    UINT kind = 0;
    auto* button = qobject_cast<QAbstractButton*>(
        DataExchangeFindChoice(pDX, nIDC, {kKindRadioButton, kKindGroupRadioButton}, &kind));
    if (button == nullptr)
        return;
    if (kind == kKindGroupRadioButton) {
        if (pDX->m_bSaveAndValidate)
            value = JXQtRadioButtonG::GetCheckedIndex(button);
        else if (value >= 0)
            JXQtRadioButtonG::SetCheckedIndex(button, value);
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = button->isChecked() ? 1 : 0;
        return;
    }
    if (static_cast<UINT>(value) > 2)
        value = 0;
    const QSignalBlocker quiet(button);
    button->setChecked(value != 0);
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    pDX->m_idLastControl = nIDC;
    auto* slider = qobject_cast<QAbstractSlider*>(DataExchangeFindChoice(pDX, nIDC, {kKindSlider}));
    if (slider == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = slider->value();
        return;
    }
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}

// The scroll position of the dialog's child window of that id; any kind of
// window counts, and the id is not recorded as the last control.
void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_pDlgWnd == nullptr || pDX->m_pDlgWnd->m_hWnd == nullptr)
        return;
    HWND control = GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = GetScrollPos(control, SB_CTL);
        return;
    }
    const QSignalBlocker quiet(control);
    SetScrollPos(control, SB_CTL, value, TRUE);
}

// Only an edit exchanged last by DDX_Text gets the limit as its maximum
// length.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    QWidget* control = DataExchangeFindChoice(pDX, pDX->m_idLastControl, {kKindEdit, kKindStatic});
    if (control == nullptr)
        return;
    if (pDX->m_bSaveAndValidate && QString::fromUtf8(static_cast<const char*>(value)).size() > nChars) {
        CString limit;
        limit.Format("%d", nChars);
        CString prompt;
        AfxFormatString1(prompt, kDataExchangeLengthPrompt, limit);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION, kDataExchangeLengthPrompt);
        pDX->Fail();
    }
    // A text longer than the limit already stays whole: OK asks to shorten
    // it rather than the edit cutting it unseen.
    if (pDX->m_bEditLastControl)
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setMaxLength(std::max(nChars, static_cast<int>(edit->text().size())));
}

} // namespace jx
