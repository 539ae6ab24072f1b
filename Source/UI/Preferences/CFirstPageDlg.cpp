/*
 * Edits a header's title, composer and part name, each with a check box and a text, and the fonts
 * and colours of the first two. FirstPageForm builds the widgets and assigns the control ids by
 * which the dialog finds them, so it must run before OnInitDialog connects their signals. Texts
 * and checks pass through DoDataExchange, while fonts and colours go straight into the members
 * when a picker closes with OK.
 */
#include "CFirstPageDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/CColorDialog.h"
#include "Controls/CFontDialog.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace jx {

namespace {

using HeaderIds = CFirstPageDlg;

class FirstPageForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CFirstPageDlg", text); };
        widget->setObjectName(QStringLiteral("CFirstPageDlg"));
        widget->setWindowTitle(tr("Header"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        // One entry per grid row. A null fontName leaves out both buttons, so the zero ids in the
        // part name entry are not used.
        const struct {
            const char* checkName;
            const char* checkText;
            int checkId;
            const char* editName;
            int editId;
            const char* fontName;
            int fontId;
            const char* colorName;
            int colorId;
        } kRows[] = {
            {"checkBoxTitle", "Title", HeaderIds::kShowTitleId, "lineEditTitle", HeaderIds::kTitleEditId, "btnTitleFont",
             HeaderIds::kTitleFontId, "btnTitleColor", HeaderIds::kTitleColorId},
            {"checkBoxComposer", "Composer", HeaderIds::kShowComposerId, "lineEditComposer", HeaderIds::kComposerEditId,
             "btnComposerFont", HeaderIds::kComposerFontId, "btnComposerColor", HeaderIds::kComposerColorId},
            {"checkBoxPartName", "Part Name", HeaderIds::kShowPartNameId, "lineEditPartName", HeaderIds::kPartNameEditId, nullptr,
             0, nullptr, 0},
        };
        int row = 0;
        for (const auto& entry : kRows) {
            auto* check = new QCheckBox(tr(entry.checkText), widget);
            check->setObjectName(QLatin1String(entry.checkName));
            grid->addWidget(check, row, 0);
            SetControlID(check, entry.checkId, kKindCheckBox);
            auto* edit = new QLineEdit(widget);
            edit->setObjectName(QLatin1String(entry.editName));
            edit->setMinimumWidth(240);
            grid->addWidget(edit, row, 1);
            SetControlID(edit, entry.editId, kKindEdit);
            if (entry.fontName != nullptr) {
                auto* font = new QPushButton(tr("Set Font..."), widget);
                font->setObjectName(QLatin1String(entry.fontName));
                grid->addWidget(font, row, 2);
                SetControlID(font, entry.fontId, kKindButton);
                auto* colour = new QPushButton(tr("Set Color..."), widget);
                colour->setObjectName(QLatin1String(entry.colorName));
                grid->addWidget(colour, row, 3);
                SetControlID(colour, entry.colorId, kKindButton);
            }
            ++row;
        }
        // Grid row 3 follows the three entries above; a fourth entry would need this box moved
        // down.
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        grid->addWidget(box, 3, 1);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CFirstPageDlg, CDialog)

CFirstPageDlg::CFirstPageDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The owner is looked up when the factory is called, not when the dialog is constructed;
    // without one the window gets a null parent.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new FirstPageForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CFirstPageDlg::~CFirstPageDlg() = default;

// The same six calls fill the widgets or read them back, depending on the direction held in pDX.
void CFirstPageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTitleEditId, m_strTitle);
    DDX_Text(pDX, kComposerEditId, m_strComposer);
    DDX_Text(pDX, kPartNameEditId, m_strPartName);
    DDX_Check(pDX, kShowTitleId, m_bShowTitle);
    DDX_Check(pDX, kShowComposerId, m_bShowComposer);
    DDX_Check(pDX, kShowPartNameId, m_bShowPartName);
}

BOOL CFirstPageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Connected after the base class has initialised, so text set during that step does not reach
    // OnTextEdited. Each id here must be one that SetupForm assigns, because the result of
    // GetDlgItem is used directly.
    for (int id : {kTitleEditId, kComposerEditId, kPartNameEditId})
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(edit, &QLineEdit::textChanged, m_pWindowWidget, [this, id] { OnTextEdited(id); });
    const struct {
        int id;
        std::function<void()> run;
    } kButtons[] = {
        {kTitleFontId, [this] { ChooseFont(m_titleFont, m_titleColor); }},
        {kComposerFontId, [this] { ChooseFont(m_composerFont, m_composerColor); }},
        {kTitleColorId, [this] { ChooseColor(m_titleColor); }},
        {kComposerColorId, [this] { ChooseColor(m_composerColor); }},
    };
    // m_pWindowWidget is the context object: Qt drops these connections when it is destroyed.
    for (const auto& button : kButtons)
        if (auto* push = qobject_cast<QPushButton*>(GetDlgItem(button.id)->HandleWidget()))
            QObject::connect(push, &QPushButton::clicked, m_pWindowWidget, button.run);
    return TRUE;
}

// Ticks the row's check box when a change leaves exactly one character, as on typing the first.
// Longer text leaves the box alone, so a user can untick it and go on typing; clearing the text
// does not untick it.
void CFirstPageDlg::OnTextEdited(int editId)
{
    CString text;
    GetDlgItemText(editId, text);
    // The length is taken after decoding UTF-8: é is two bytes but counts as one here.
    if (QString::fromUtf8(static_cast<const char*>(text)).size() == 1)
        CheckDlgButton(editId - kEditToCheckOffset, BST_CHECKED);
}

// The font dialog also carries a colour, in m_cf.rgbColors, so it is passed in and copied back.
// After a cancel, colour keeps its old value.
bool CFirstPageDlg::ChooseFont(LOGFONT& font, COLORREF& colour)
{
    CFontDialog dialog(&font, kFontDialogFlags);
    dialog.m_cf.rgbColors = colour;
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.m_cf.rgbColors;
    return true;
}

bool CFirstPageDlg::ChooseColor(COLORREF& colour)
{
    CColorDialog dialog(colour);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

} // namespace jx
