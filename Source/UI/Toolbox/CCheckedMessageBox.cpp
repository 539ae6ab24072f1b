/*
 * Shows a message box with an icon, a check box and one to three buttons, whose number and results
 * come from the low four bits of m_nType. The Show calls and the free functions at the end fill
 * the members, set m_bReady and call DoModal, which refuses to run without that flag. DoModal
 * either asks an installed answerer or runs the dialog, where OnInitDialog puts the members into
 * the controls and EndWithButton reads the check box back and turns a button position into a
 * result. The set-up is cleared after each run, but m_nCheck is kept so the caller can read it.
 */
#include "CCheckedMessageBox.h"

#include "AfxState.h"
#include "CDataExchange.h"
#include "CWinApp.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "MessageMap.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <array>

namespace jx {

namespace {

// One answerer is shared by every box in the program. It is created on first use and starts out
// empty, which means boxes are really shown.
CCheckedMessageBox::Answerer& CheckedMessageBoxAnswerer()
{
    static CCheckedMessageBox::Answerer answerer;
    return answerer;
}

// The result belongs to the button's position in its set, not to the control's id. In set 3 the
// second button is the control IDCANCEL, yet it reads "No" and returns IDNO.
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

// The widget of a control of the box, or null.
template <class Widget>
Widget* CheckedWidget(CWnd& box, int id)
{
    // Null both when the box has no such control and when the control's widget is of another
    // class, so callers need only one test.
    CWnd* control = box.GetDlgItem(id);
    return control != nullptr ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
}

// The box's form: icon and message above the check box, the buttons below.
// Its placeholder texts are always replaced before the box shows.
class CheckedMessageBoxForm : public JXQtUI {
protected:
    // The control ids set here are how the rest of the class reaches the widgets through
    // GetDlgItem. IDOK, IDCANCEL and kThirdButtonId stand for the first, second and third button,
    // whatever text each one later shows.
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CCheckedMessageBox", text); };
        widget->setObjectName(QStringLiteral("CCheckedMessageBox"));
        widget->setWindowTitle(tr("[Message Box Title]"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* icon = new QLabel(tr("Icon"), widget);
        icon->setObjectName(QStringLiteral("label"));
        icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        SetControlID(icon, CCheckedMessageBox::kIconId, kKindStatic);
        grid->addWidget(icon, 0, 0);

        auto* message = new QLabel(tr("[Message Text] [Message Text]"), widget);
        message->setObjectName(QStringLiteral("label2"));
        message->setTextFormat(Qt::AutoText);
        message->setWordWrap(true);
        SetControlID(message, CCheckedMessageBox::kMessageId, kKindStatic);
        grid->addWidget(message, 0, 1);

        auto* check = new QCheckBox(tr("[CheckBox Text]"), widget);
        check->setObjectName(QStringLiteral("checkBox1"));
        SetControlID(check, CCheckedMessageBox::kCheckId, kKindCheckBox);
        grid->addWidget(check, 1, 1);

        auto* buttons = new QHBoxLayout();
        buttons->setObjectName(QStringLiteral("horizontalLayout"));
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        buttons->addWidget(box);
        auto* third = new QPushButton(tr("[Button]"), widget);
        third->setObjectName(QStringLiteral("pushButton1"));
        SetControlID(third, CCheckedMessageBox::kThirdButtonId, kKindButton);
        buttons->addWidget(third);
        // The button row spans both columns, under the icon as well as the text.
        grid->addLayout(buttons, 2, 0, 1, 2);
    }
};

} // namespace

// kApplicationTitle is not looked up as a string resource: it stands for the application's name,
// and gives an empty text when there is no application or no name.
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

// Returns the answerer that was in place so the caller can put it back later. Passing an empty one
// makes boxes appear on screen again.
CCheckedMessageBox::Answerer CCheckedMessageBox::SetAnswerer(Answerer answerer)
{
    Answerer previous = std::move(CheckedMessageBoxAnswerer());
    CheckedMessageBoxAnswerer() = std::move(answerer);
    return previous;
}

// Sets 0 to 5 are the rows of kCheckedButtonSets in the order of the MB_ button constants. A value
// of 6 to 15 has no row and falls back to the single OK button, so the result can index the table
// unchecked.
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

// Hidden entries come last in every set, so the count is also the index of the first hidden
// button. GetButtonText and OnInitDialog rely on that.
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
    // Custom texts are returned whole; the length limit applies to the standard ones only.
    if (m_bCustomTexts)
        return m_strButtons[button];
    const CheckedButton& standard =
        kCheckedButtonSets[static_cast<std::size_t>(GetButtonSet())][static_cast<std::size_t>(button)];
    CString text;
    // The built-in English text steps in when the string resource is missing or empty, so a
    // standard button always has a text.
    if (!text.LoadString(standard.textId) || text.IsEmpty())
        text = standard.fallback;
    return text.Left(kCheckedStandardTextLength);
}

IMPLEMENT_DYNAMIC(CCheckedMessageBox, CDialog)

BEGIN_MESSAGE_MAP(CCheckedMessageBox, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(CCheckedMessageBox::kThirdButtonId, OnThirdButton)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CCheckedMessageBox::CCheckedMessageBox(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new CheckedMessageBoxForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        if (auto* third = widget->findChild<QPushButton*>(QStringLiteral("pushButton1")))
            QObject::connect(third, &QPushButton::clicked, this, [this] { OnThirdButton(); });
        return widget;
    });
}

// Returns -1 when nothing has set the box up since its last use, so old texts are never shown a
// second time.
INT_PTR CCheckedMessageBox::DoModal()
{
    if (!m_bReady)
        return -1;
    if (!CheckedMessageBoxAnswerer())
        return CDialog::DoModal();
    // The answerer gets the box itself and can read its texts or change m_nCheck. No window is
    // created on this path, so OnDestroy doesn't run and the set-up has to be cleared here.
    const int result = CheckedMessageBoxAnswerer()(*this);
    ResetSetUp();
    return result;
}

// Leaves m_nCheck alone because the free functions copy it to their caller after DoModal has
// returned. Message, type and default button stay too, but m_bReady blocks their use until the
// next set-up.
void CCheckedMessageBox::ResetSetUp()
{
    m_bReady = false;
    m_bCustomTexts = false;
    for (CString& text : m_strButtons)
        text.Empty();
}

BOOL CCheckedMessageBox::OnInitDialog()
{
    // Guards the dialog when it is started by a way that skips the test in DoModal, and ends it
    // with the same -1.
    if (!m_bReady) {
        EndDialog(-1);
        return FALSE;
    }
    if (!CDialog::OnInitDialog())
        return FALSE;
    FilterQtEvents({QEvent::Show});
    SetWindowText(m_strCaption);

    QStyle* style = m_pWindowWidget->style();
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxWarning;
    // Bits 4 to 7 of the type choose the icon. With type 0x24, 0x20 gives the question mark and
    // the low 4 gives Yes and No. MB_ICONEXCLAMATION and no icon at all both keep the warning
    // sign.
    switch (m_nType & 0xF0) {
    case MB_ICONHAND: icon = QStyle::SP_MessageBoxCritical; break;
    case MB_ICONQUESTION: icon = QStyle::SP_MessageBoxQuestion; break;
    case MB_ICONASTERISK: icon = QStyle::SP_MessageBoxInformation; break;
    default: break;
    }
    const int iconSize = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, m_pWindowWidget);
    if (auto* label = CheckedWidget<QLabel>(*this, kIconId))
        label->setPixmap(style->standardIcon(icon, nullptr, m_pWindowWidget).pixmap(iconSize, iconSize));

    if (!m_bShowCheck)
        GetDlgItem(kCheckId)->ShowWindow(SW_HIDE);
    GetDlgItem(kMessageId)->SetWindowText(m_strMessage);
    GetDlgItem(kCheckId)->SetWindowText(m_strCheckText);

    static constexpr int kButtonIds[3] = {IDOK, IDCANCEL, kThirdButtonId};
    const int count = GetButtonCount();
    // Gives the visible buttons their texts and hides the rest. With set 4 the count is 2, so the
    // controls IDOK and IDCANCEL read "Yes" and "No" and the third button is hidden.
    for (int k = 0; k < 3; ++k) {
        CWnd* button = GetDlgItem(kButtonIds[k]);
        if (k < count)
            button->SetWindowText(GetButtonText(k));
        else
            button->ShowWindow(SW_HIDE);
        // The enable mask runs from the high bit down: 4 is the first button, 2 the second and 1
        // the third. A mask of 5 therefore disables only the second.
        if ((m_nEnabledButtons & (4 >> k)) == 0)
            button->EnableWindow(FALSE);
    }
    return TRUE;
}

void CCheckedMessageBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kCheckId, m_nCheck);
}

// The check box is read back whichever button was pressed, so a refusal can carry "don't ask
// again" too. If the exchange fails the box stays open.
void CCheckedMessageBox::EndWithButton(int button)
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(ButtonResult(GetButtonSet(), button));
}

void CCheckedMessageBox::OnOK() { EndWithButton(0); }

void CCheckedMessageBox::OnCancel()
{
    // A box of one button closes only through it.
    if (GetButtonCount() > 1)
        EndWithButton(1);
}

void CCheckedMessageBox::OnThirdButton() { EndWithButton(2); }

void CCheckedMessageBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    // Only 2 and 3 ask for a change; with any other value the first button is left as it is.
    if (!bShow || (m_nDefaultButton != 2 && m_nDefaultButton != 3))
        return;
    auto* chosen = CheckedWidget<QPushButton>(*this, m_nDefaultButton == 2 ? IDCANCEL : kThirdButtonId);
    // A button that OnInitDialog has hidden or disabled can't become the default, so the request
    // is dropped.
    if (chosen == nullptr || !chosen->isEnabled() || chosen->isHidden())
        return;
    if (auto* first = CheckedWidget<QPushButton>(*this, IDOK))
        first->setDefault(false);
    chosen->setDefault(true);
    // Focus moves along with the default, because in a Qt dialog a focused push button can take
    // the Enter key for itself.
    chosen->setFocus(Qt::OtherFocusReason);
}

void CCheckedMessageBox::OnDestroy()
{
    CDialog::OnDestroy();
    ResetSetUp();
}

// Clears custom texts left by an earlier SetCustomButtons, so the buttons always come from the
// type. The default button, enable mask and check box visibility are not arguments and stay as set
// on the object.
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
    return static_cast<int>(DoModal());
}

int CCheckedMessageBox::ShowIds(UINT titleId, UINT textId, UINT checkTextId, UINT type, int initialCheck)
{
    return Show(CheckedMessageText(titleId), CheckedMessageText(textId), CheckedMessageText(checkTextId), type,
                initialCheck);
}

// Picks the set from the last id given and keeps the other bits of m_nType, so those must be set
// beforehand. With 0x20 in m_nType and only two ids the type becomes 0x24. The results are then
// IDYES, IDNO and IDCANCEL by position, or IDOK for a single button.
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
    // The caller's own button bits are dropped, since SetCustomButtons chooses the set from the
    // ids.
    m_nType = extraType & ~0x0Fu;
    SetCustomButtons(firstId, secondId, thirdId);
    m_nCheck = initialCheck;
    m_nDefaultButton = defaultButton;
    m_bReady = true;
    return static_cast<int>(DoModal());
}

// Returns IDYES for the first button and IDNO for the second. The type is 0 before the buttons are
// chosen, so the box shows the warning icon.
int CCheckedMessageBox::AskTwoButtons(UINT titleId, const CString& message, UINT firstId, UINT secondId)
{
    m_strCaption = CheckedMessageText(titleId);
    m_strMessage = message;
    m_nType = 0;
    SetCustomButtons(firstId, secondId, 0);
    m_bShowCheck = false;
    m_bReady = true;
    return static_cast<int>(DoModal());
}

int ShowCheckedMessage(UINT titleId, UINT textId, UINT checkTextId, UINT type, int* check, CWnd* parent)
{
    CCheckedMessageBox box(parent);
    // Without a variable to start from, the check box begins checked.
    const int result = box.ShowIds(titleId, textId, checkTextId, type, check != nullptr ? *check : 1);
    // Written back for every result, also when the box was refused with -1; the value is then the
    // one passed in.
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

// Fills the members itself instead of calling Show, which would clear the button texts. The last
// non-empty text decides the set: with only the first given the box has one button and returns
// IDOK; with two it returns IDYES or IDNO.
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
    const int result = static_cast<int>(box.DoModal());
    if (check != nullptr)
        *check = box.m_nCheck;
    return result;
}

} // namespace jx
