#include "CCheckedMessageBox.h"

#include "AfxState.h"
#include "CWinApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include <array>

namespace jx {

namespace {

CCheckedMessageBox::Answerer& CheckedMessageBoxAnswerer()
{
    static CCheckedMessageBox::Answerer answerer;
    return answerer;
}

struct CheckedButton {
    UINT textId;
    const char* fallback;
    int result;
};

// Per set: the three buttons; a zero text id is a hidden button.
constexpr std::array<std::array<CheckedButton, 3>, 6> kCheckedButtonSets = {{
    {{{24604, "OK", IDOK}, {0, "", 0}, {0, "", 0}}},
    {{{24604, "OK", IDOK}, {24603, "Cancel", IDCANCEL}, {0, "", 0}}},
    {{{24598, "Abort", IDABORT}, {24599, "Retry", IDRETRY}, {24600, "Ignore", IDIGNORE}}},
    {{{24601, "Yes", IDYES}, {24602, "No", IDNO}, {24603, "Cancel", IDCANCEL}}},
    {{{24601, "Yes", IDYES}, {24602, "No", IDNO}, {0, "", 0}}},
    {{{24599, "Retry", IDRETRY}, {24603, "Cancel", IDCANCEL}, {0, "", 0}}},
}};

// A standard button text is cut to 15 characters.
constexpr int kCheckedStandardTextLength = 15;

QString CheckedQString(const CString& text) { return QString::fromUtf8(static_cast<const char*>(text)); }

} // namespace

CString CheckedMessageText(UINT id)
{
    if (id == CCheckedMessageBox::kApplicationTitle) {
        const CWinApp* app = AfxGetApp();
        return app != nullptr && app->m_pszAppName != nullptr ? CString(app->m_pszAppName) : CString();
    }
    CString text;
    text.LoadString(id);
    return text;
}

CCheckedMessageBox::Answerer CCheckedMessageBox::SetAnswerer(Answerer answerer)
{
    Answerer previous = std::move(CheckedMessageBoxAnswerer());
    CheckedMessageBoxAnswerer() = std::move(answerer);
    return previous;
}

int CCheckedMessageBox::GetButtonSet() const
{
    const int set = static_cast<int>(m_nType & 0x0F);
    return set <= 5 ? set : 0;
}

int CCheckedMessageBox::ButtonResult(int set, int button)
{
    if (set < 0 || set > 5 || button < 0 || button > 2)
        return 0;
    return kCheckedButtonSets[static_cast<std::size_t>(set)][static_cast<std::size_t>(button)].result;
}

int CCheckedMessageBox::GetButtonCount() const
{
    int count = 0;
    for (const CheckedButton& button : kCheckedButtonSets[static_cast<std::size_t>(GetButtonSet())])
        count += button.textId != 0 ? 1 : 0;
    return count;
}

CString CCheckedMessageBox::GetButtonText(int button) const
{
    if (button < 0 || button >= GetButtonCount())
        return CString();
    if (m_bCustomTexts)
        return m_strButtons[button];
    const CheckedButton& standard =
        kCheckedButtonSets[static_cast<std::size_t>(GetButtonSet())][static_cast<std::size_t>(button)];
    CString text;
    if (!text.LoadString(standard.textId) || text.IsEmpty())
        text = standard.fallback;
    return text.Left(kCheckedStandardTextLength);
}

int CCheckedMessageBox::DoModal()
{
    if (!m_bReady)
        return -1;
    const int result = CheckedMessageBoxAnswerer() ? CheckedMessageBoxAnswerer()(*this) : RunBox();
    // A box is set up again by a show function before it runs again.
    m_bReady = false;
    m_bCustomTexts = false;
    for (CString& text : m_strButtons)
        text.Empty();
    return result;
}

int CCheckedMessageBox::RunBox()
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(CheckedQString(m_strCaption));
    box.setText(CheckedQString(m_strMessage));
    switch (m_nType & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::Warning); break;
    }
    QCheckBox* check = nullptr;
    if (m_bShowCheck) {
        check = new QCheckBox(CheckedQString(m_strCheckText));
        check->setChecked(m_nCheck != 0);
        box.setCheckBox(check);
    }
    const int set = GetButtonSet();
    std::array<QPushButton*, 3> buttons = {};
    for (int k = 0; k < GetButtonCount(); ++k) {
        buttons[static_cast<std::size_t>(k)] =
            box.addButton(CheckedQString(GetButtonText(k)), k == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        buttons[static_cast<std::size_t>(k)]->setEnabled((m_nEnabledButtons & (4 >> k)) != 0);
    }
    const int chosenDefault = m_nDefaultButton == 2 || m_nDefaultButton == 3 ? m_nDefaultButton - 1 : 0;
    if (buttons[static_cast<std::size_t>(chosenDefault)] != nullptr)
        box.setDefaultButton(buttons[static_cast<std::size_t>(chosenDefault)]);
    // Escape is the second button; a single OK closes only by itself.
    if (buttons[1] != nullptr)
        box.setEscapeButton(buttons[1]);
    box.exec();
    if (check != nullptr)
        m_nCheck = check->isChecked() ? 1 : 0;
    for (int k = 0; k < 3; ++k)
        if (buttons[static_cast<std::size_t>(k)] != nullptr && box.clickedButton() == buttons[static_cast<std::size_t>(k)])
            return ButtonResult(set, k);
    return ButtonResult(set, buttons[1] != nullptr ? 1 : 0);
}

int CCheckedMessageBox::Show(const CString& caption, const CString& message, const CString& checkText, UINT type,
                             int initialCheck)
{
    m_strCaption = caption;
    m_strMessage = message;
    m_strCheckText = checkText;
    m_nType = type;
    m_nCheck = initialCheck;
    m_bCustomTexts = false;
    for (CString& text : m_strButtons)
        text.Empty();
    m_bReady = true;
    return DoModal();
}

int CCheckedMessageBox::ShowIds(UINT titleId, UINT textId, UINT checkTextId, UINT type, int initialCheck)
{
    return Show(CheckedMessageText(titleId), CheckedMessageText(textId), CheckedMessageText(checkTextId), type,
                initialCheck);
}

void CCheckedMessageBox::SetCustomButtons(UINT firstId, UINT secondId, UINT thirdId)
{
    m_bCustomTexts = true;
    m_strButtons[0] = CheckedMessageText(firstId);
    m_strButtons[1] = secondId != 0 ? CheckedMessageText(secondId) : CString();
    m_strButtons[2] = thirdId != 0 ? CheckedMessageText(thirdId) : CString();
    m_nType = (m_nType & ~0x0Fu) | (thirdId != 0 ? MB_YESNOCANCEL : secondId != 0 ? MB_YESNO : MB_OK);
}

int CCheckedMessageBox::ShowButtons(UINT titleId, UINT textId, UINT checkTextId, UINT firstId, UINT secondId,
                                    UINT thirdId, UINT extraType, int initialCheck, int defaultButton)
{
    m_strCaption = CheckedMessageText(titleId);
    m_strMessage = CheckedMessageText(textId);
    m_strCheckText = CheckedMessageText(checkTextId);
    m_nType = extraType & ~0x0Fu;
    SetCustomButtons(firstId, secondId, thirdId);
    m_nCheck = initialCheck;
    m_nDefaultButton = defaultButton;
    m_bReady = true;
    return DoModal();
}

int CCheckedMessageBox::AskTwoButtons(UINT titleId, const CString& message, UINT firstId, UINT secondId)
{
    m_strCaption = CheckedMessageText(titleId);
    m_strMessage = message;
    m_nType = 0;
    SetCustomButtons(firstId, secondId, 0);
    m_bShowCheck = false;
    m_bReady = true;
    return DoModal();
}

int ShowCheckedMessage(UINT titleId, UINT textId, UINT checkTextId, UINT type, int* check, CWnd* /*parent*/)
{
    CCheckedMessageBox box;
    const int result = box.ShowIds(titleId, textId, checkTextId, type, check != nullptr ? *check : 1);
    if (check != nullptr)
        *check = box.m_nCheck;
    return result;
}

int ShowCheckedMessageButtons(UINT titleId, UINT textId, UINT checkTextId, UINT firstId, UINT secondId, UINT thirdId,
                              UINT extraType, int* check, int defaultButton)
{
    CCheckedMessageBox box;
    const int result = box.ShowButtons(titleId, textId, checkTextId, firstId, secondId, thirdId, extraType,
                                       check != nullptr ? *check : 1, defaultButton);
    if (check != nullptr)
        *check = box.m_nCheck;
    return result;
}

int ShowCheckedMessageButtonTexts(UINT titleId, UINT textId, UINT checkTextId, const CString& first,
                                  const CString& second, const CString& third, int* check)
{
    CCheckedMessageBox box;
    box.m_strCaption = CheckedMessageText(titleId);
    box.m_strMessage = CheckedMessageText(textId);
    box.m_strCheckText = CheckedMessageText(checkTextId);
    box.m_bCustomTexts = true;
    box.m_strButtons[0] = first;
    box.m_strButtons[1] = second;
    box.m_strButtons[2] = third;
    box.m_nType = !third.IsEmpty() ? MB_YESNOCANCEL : !second.IsEmpty() ? MB_YESNO : MB_OK;
    box.m_nCheck = check != nullptr ? *check : 1;
    box.m_bReady = true;
    const int result = box.DoModal();
    if (check != nullptr)
        *check = box.m_nCheck;
    return result;
}

} // namespace jx
