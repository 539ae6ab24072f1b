/*
 * Edits a private copy of a style table and writes it back only on OK. In m_styles the styles that
 * came from the target take the indexes 0 to m_nLastOldStyle and added ones follow; m_slotOf gives
 * the target slot of each old one. The list box leaves out the lyric style, so each item carries
 * its style index as item data. After a change of selection OnSelchangeStyles brings the current
 * style, the frame controls, the buttons and the example into step. SelectPosition blocks the
 * list's signals, so code that uses it calls OnSelchangeStyles itself afterwards.
 */
#include "CTextStylesDlg.h"

#include "AfxMessageBox.h"
#include "CDataExchange.h"
#include "CTextStylesLibDialog.h"
#include "CTextStylesNewDlg.h"
#include "ControlID.h"
#include "Controls/CColorDialog.h"
#include "Controls/ControlStyles.h"
#include "Controls/CFontDialog.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"
#include "Tables/CETextStyleLib.h"
#include "TextTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// Screen fonts with effects, TrueType only.
constexpr DWORD kTextStylesTrueTypeOnly = 0x00040000;
constexpr DWORD kTextStylesFontFlags = CF_SCREENFONTS | CF_EFFECTS | kTextStylesTrueTypeOnly;
// The low three flag bits, which OnFrameChanged replaces together; the frame shape takes bits 1
// and 2.
constexpr int kTextStylesFrameBits = 7;

// Creates the widgets. Most are found later by control ID, but the frame check box, its button
// group and the shape list are looked up by object name, so those three names must match the
// findChild calls in the dialog.
class TextStylesForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTextStylesDlg", text); };
        widget->setObjectName(QStringLiteral("CTextStylesDlg"));
        widget->resize(636, 469);
        widget->setWindowTitle(tr("Text style"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* current = new QLabel(tr("Current style:"), widget);
        current->setObjectName(QStringLiteral("label"));
        grid->addWidget(current, 0, 0);
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        SetControlID(list, CTextStylesDlg::kListId, kKindListBox);
        grid->addWidget(list, 1, 0, 9, 1);

        auto* modify = new QGroupBox(tr("Modify style"), widget);
        modify->setObjectName(QStringLiteral("groupBox"));
        auto* modifyLayout = new QVBoxLayout(modify);
        modifyLayout->setObjectName(QStringLiteral("verticalLayout_2"));
        const auto button = [&](QWidget* parent, const char* caption, const char* name, int id) {
            auto* b = new QPushButton(tr(caption), parent);
            b->setObjectName(QString::fromLatin1(name));
            // A push button in a QDialog is auto-default unless told otherwise, and could then
            // take the Enter key in place of OK.
            b->setAutoDefault(false);
            SetControlID(b, id, kKindButton);
            return b;
        };
        modifyLayout->addWidget(button(modify, "Select font...", "btnModifyStyle", CTextStylesDlg::kFontId));
        modifyLayout->addWidget(button(modify, "Select color...", "btnSelectColor", CTextStylesDlg::kColorId));
        grid->addWidget(modify, 0, 1, 2, 1);
        grid->addWidget(button(widget, "Add style...", "btnAddStyle", CTextStylesDlg::kAddId), 2, 1);
        grid->addWidget(button(widget, "Delete style", "btnDeleteStyle", CTextStylesDlg::kDeleteId), 3, 1);
        grid->addWidget(button(widget, "Save Style...", "btnSaveStyle", CTextStylesDlg::kSaveId), 4, 1);
        grid->addWidget(button(widget, "Load Styles...", "btnLoadStyles", CTextStylesDlg::kLoadId), 5, 1);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 9, 1, Qt::AlignBottom);

        auto* attributes = new QGroupBox(tr("Attributes"), widget);
        attributes->setObjectName(QStringLiteral("groupBoxAttributes"));
        auto* attributesLayout = new QHBoxLayout(attributes);
        attributesLayout->setObjectName(QStringLiteral("horizontalLayout"));
        auto* frame = new QCheckBox(tr("Frame"), attributes);
        frame->setObjectName(QStringLiteral("checkBoxFrame"));
        auto* group = new QButtonGroup(widget);
        group->setObjectName(QStringLiteral("buttonGroupAttributes"));
        // In an exclusive group a click could not uncheck the only check box.
        group->setExclusive(false);
        group->addButton(frame);
        attributesLayout->addWidget(frame);
        auto* shape = new QComboBox(attributes);
        shape->setObjectName(QStringLiteral("cbFrameType"));
        // The position in this list is the number stored in the style's flags, so the order must
        // not change.
        shape->addItems({tr("Ellipse"), tr("Rectangle")});
        attributesLayout->addWidget(shape);
        attributesLayout->addStretch(1);
        grid->addWidget(attributes, 10, 0);

        auto* exampleLabel = new QLabel(tr("Example:"), widget);
        exampleLabel->setObjectName(QStringLiteral("label_2"));
        grid->addWidget(exampleLabel, 12, 0);
        auto* example = new JXQtPaintFrame(widget);
        example->setObjectName(QStringLiteral("frameTextStyle"));
        example->setFrameShape(QFrame::StyledPanel);
        example->setMinimumHeight(100);
        SetControlID(example, CTextStylesDlg::kExampleId, kKindStatic);
        grid->addWidget(example, 13, 0, 1, 2);
    }
};

// Converts the UTF-8 name to a QString, so that NameTaken can ignore case beyond plain ASCII.
QString TextStylesName(const tagETextStyle& style)
{
    return QString::fromUtf8(static_cast<const char*>(ETextStyleName(style)));
}

} // namespace

IMPLEMENT_DYNAMIC(CTextStylesDlg, CDialog)

CTextStylesDlg::CTextStylesDlg(CETextStyleMgr* styles, const CString& example, CWnd* pParentWnd)
    : CDialog(kTemplateId, pParentWnd), m_pTargetStyles(styles), m_strExample(example)
{
    // Empties the copy first, so that index i in m_styles, and in m_slotOf, starts out as slot i
    // of the target.
    m_styles.RemoveAll();
    if (styles != nullptr)
        for (int i = 0; i < styles->GetSize(); ++i) {
            m_styles.Add(styles->GetAt(i));
            m_slotOf.push_back(i);
        }
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new TextStylesForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CTextStylesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds the controls only on the first exchange, while the list has no widget yet.
    if (m_list.HandleWidget() == nullptr) {
        DDX_Control(pDX, kListId, m_list);
        DDX_Control(pDX, kExampleId, m_example);
        DDX_Control(pDX, kSaveId, m_btnSave);
    }
}

// Cuts a name to at most kMaxNameBytes bytes without splitting a UTF-8 character. If a two-byte
// character has its second byte just past the limit, the loop steps back to its first byte and the
// cut falls before it, one byte short of the limit.
CString CTextStylesDlg::FitStyleName(const CString& name)
{
    const char* text = name;
    std::size_t length = std::strlen(text);
    if (length <= kMaxNameBytes)
        return name;
    length = kMaxNameBytes;
    // Back over continuation bytes to the start of the character that does
    // not fit whole.
    std::size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return CString(std::string(text, start));
}

// True when the editor is locked on an existing style that has no list item. It needs
// m_nStyleCount, which OnInitDialog sets first.
bool CTextStylesDlg::LockedOnUnlistedStyle(bool listed) const
{
    return m_bLockStyle && !listed && m_nCurStyle >= 0 && m_nCurStyle < m_nStyleCount;
}

// Returns a reference into m_styles, so changes through it take effect in the working copy at
// once. Without a valid selection it gives style 0.
tagETextStyle& CTextStylesDlg::CurrentStyle()
{
    return m_styles.ElementAt(m_nCurStyle >= 0 && m_nCurStyle < m_styles.GetSize() ? m_nCurStyle : 0);
}

void CTextStylesDlg::EnableControl(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

void CTextStylesDlg::RepaintAll()
{
    if (m_example.HandleWidget() != nullptr)
        m_example.Invalidate();
    Invalidate();
}

// Moves the selection without running OnSelchangeStyles, so that a caller can finish its other
// updates first.
void CTextStylesDlg::SelectPosition(int position)
{
    QWidget* list = m_list.HandleWidget();
    const QSignalBlocker quiet(list);
    m_list.SetCurSel(position);
}

BOOL CTextStylesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nStyleCount = m_styles.GetSize();
    // Everything loaded so far counts as old. AppendStyle leaves this mark alone, which is how
    // OnOK tells added styles from old ones.
    m_nLastOldStyle = m_nStyleCount - 1;

    int position = 0;
    bool listed = false;
    {
        const QSignalBlocker quiet(m_list.HandleWidget());
        for (int i = 0; i < m_nStyleCount; ++i) {
            if (i == kLyricStyle)
                continue;
            // List position and style index part ways after the skipped style: if kLyricStyle were
            // 2, style 3 would sit at position 2. The item data keeps the real index.
            const int item = m_list.AddString(ETextStyleName(m_styles.GetAt(i)));
            m_list.SetItemData(item, static_cast<DWORD_PTR>(i));
            if (i == m_nCurStyle) {
                position = item;
                listed = true;
            }
        }
    }
    // Locked on a style the list leaves out (a lyric's), the editor works on
    // that style itself, so that OK keeps it instead of the first listed.
    if (LockedOnUnlistedStyle(listed))
        position = LB_ERR;
    // Without a lock, a style that was not found leaves position at 0, so the first listed style
    // is selected.
    m_example.m_nStyle = position == LB_ERR ? m_nCurStyle : static_cast<int>(m_list.GetItemData(position));
    m_example.m_strText = m_strExample;
    m_example.m_pStyles = &m_styles;
    const bool user = m_nCurStyle >= kFirstUserStyle;
    EnableControl(kDeleteId, user);
    m_btnSave.EnableWindow(user ? TRUE : FALSE);
    m_example.Invalidate();
    SelectPosition(position);
    if (m_bLockStyle) {
        m_list.EnableWindow(FALSE);
        EnableControl(kAddId, false);
        EnableControl(kDeleteId, false);
    }

    if (auto* list = qobject_cast<QListWidget*>(m_list.HandleWidget()))
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this] { OnSelchangeStyles(); });
    const std::pair<int, void (CTextStylesDlg::*)()> buttons[] = {
        {kAddId, &CTextStylesDlg::OnAddStyle},       {kFontId, &CTextStylesDlg::OnSelectFont},
        {kColorId, &CTextStylesDlg::OnSelectColor},  {kDeleteId, &CTextStylesDlg::OnDeleteStyle},
        {kSaveId, &CTextStylesDlg::OnSaveStyle},     {kLoadId, &CTextStylesDlg::OnLoadStyles}};
    // The handler is captured by an initialiser because a structured binding cannot be captured
    // directly before C++20.
    for (const auto& [id, handler] : buttons)
        if (CWnd* control = GetDlgItem(id))
            if (auto* button = qobject_cast<QPushButton*>(control->HandleWidget()))
                QObject::connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    if (auto* group = m_pWindowWidget->findChild<QButtonGroup*>(QStringLiteral("buttonGroupAttributes")))
        QObject::connect(group, &QButtonGroup::buttonClicked, this, [this] { OnFrameChanged(); });
    if (auto* shape = m_pWindowWidget->findChild<QComboBox*>(QStringLiteral("cbFrameType")))
        QObject::connect(shape, &QComboBox::currentIndexChanged, this, [this] { OnFrameChanged(); });

    // Run once by hand, because SelectPosition sent no signal: this sets m_nCurStyle from the list
    // and fills the frame controls.
    OnSelchangeStyles();
    return TRUE;
}

void CTextStylesDlg::OnSelchangeStyles()
{
    const int position = m_list.GetCurSel();
    // While locked, an empty selection keeps m_nCurStyle, so the unlisted style stays the one
    // being edited. Without the lock it becomes -1.
    if (!m_bLockStyle || position != LB_ERR)
        m_nCurStyle = position == LB_ERR ? -1 : static_cast<int>(m_list.GetItemData(position));
    m_example.m_nStyle = m_nCurStyle;
    const tagETextStyle& style = CurrentStyle();
    auto* frame = m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("checkBoxFrame"));
    auto* shape = m_pWindowWidget->findChild<QComboBox*>(QStringLiteral("cbFrameType"));
    if (frame != nullptr && shape != nullptr) {
        // Filling the controls must not look like a user's change; otherwise the shape list would
        // call OnFrameChanged halfway, with one control still showing the previous style.
        const QSignalBlocker quietFrame(frame);
        const QSignalBlocker quietShape(shape);
        frame->setChecked((style.flags & kETextStyleFlagFramed) != 0);
        // Shape 1, the rectangle, is stored as 2 in the flags, and shifting right by one gives the
        // list index back.
        shape->setCurrentIndex((style.flags >> 1) & 3);
        shape->setEnabled(frame->isChecked());
    }
    UpdateButtons();
    RepaintAll();
}

void CTextStylesDlg::UpdateButtons()
{
    // Built-in styles, below kFirstUserStyle, can be neither deleted nor saved. The lock also
    // rules out deleting, but not saving.
    const bool user = m_nCurStyle >= kFirstUserStyle;
    EnableControl(kDeleteId, user && !m_bLockStyle);
    m_btnSave.EnableWindow(user ? TRUE : FALSE);
    if (m_example.HandleWidget() != nullptr)
        m_example.Invalidate();
}

// Shows the font dialog with the style's font and colour. The style is written only after OK, so
// on false it is unchanged.
bool CTextStylesDlg::ChooseFont(tagETextStyle& style)
{
    LOGFONT font{};
    // The style's fields from height onwards are copied as a block, so their layout must match
    // LOGFONT; the copy back below relies on the same.
    std::memcpy(&font, &style.height, sizeof font);
    CFontDialog dialog(&font, kTextStylesFontFlags, nullptr, this);
    dialog.m_cf.rgbColors = style.colour;
    if (dialog.DoModal() != IDOK)
        return false;
    std::memcpy(&style.height, &font, sizeof font);
    style.colour = dialog.m_cf.rgbColors;
    return true;
}

// Compares without regard to case, so "Title" and "title" clash. It searches m_styles and not the
// list box, so the unlisted lyric style's name counts too.
bool CTextStylesDlg::NameTaken(const CString& name) const
{
    const QString wanted = QString::fromUtf8(static_cast<const char*>(name));
    for (int i = 0; i < m_styles.GetSize(); ++i)
        if (TextStylesName(m_styles.GetAt(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The count is raised first, so count - 1 is the index of the style just added. It lies above
// m_nLastOldStyle, and m_slotOf gets no entry for it.
void CTextStylesDlg::AppendStyle(const tagETextStyle& style)
{
    m_styles.Add(style);
    ++m_nStyleCount;
    const int item = m_list.AddString(ETextStyleName(style));
    m_list.SetItemData(item, static_cast<DWORD_PTR>(m_nStyleCount - 1));
}

void CTextStylesDlg::OnAddStyle()
{
    // Works on a copy, so the current style serves as the starting point and stays as it was.
    // Cancelling the font or the name adds nothing.
    tagETextStyle style = CurrentStyle();
    if (!ChooseFont(style))
        return;
    CTextStylesNewDlg nameDialog(this);
    CString name;
    // An empty or taken name simply brings the question back.
    for (;;) {
        if (nameDialog.DoModal() != IDOK)
            return;
        // The name is cut before the test, since two long names may become equal only once they
        // are shortened.
        name = FitStyleName(nameDialog.m_strName);
        if (!name.IsEmpty() && !NameTaken(name))
            break;
    }
    SetETextStyleName(style, name);
    AppendStyle(style);
    if (!m_bLockStyle)
        SelectPosition(m_list.GetCount() - 1);
    OnSelchangeStyles();
}

void CTextStylesDlg::OnSelectFont()
{
    tagETextStyle& style = CurrentStyle();
    if (ChooseFont(style)) {
        UpdateButtons();
        RepaintAll();
    }
}

void CTextStylesDlg::OnSelectColor()
{
    tagETextStyle& style = CurrentStyle();
    CColorDialog dialog(style.colour);
    if (dialog.DoModal() == IDOK) {
        style.colour = dialog.GetColor();
        UpdateButtons();
        RepaintAll();
    }
}

void CTextStylesDlg::OnFrameChanged()
{
    auto* frame = m_pWindowWidget->findChild<QCheckBox*>(QStringLiteral("checkBoxFrame"));
    auto* shape = m_pWindowWidget->findChild<QComboBox*>(QStringLiteral("cbFrameType"));
    if (frame == nullptr || shape == nullptr)
        return;
    // Edits a copy and stores it back under the same fallback to style 0 that CurrentStyle uses.
    tagETextStyle style = CurrentStyle();
    // Puts the shape index into bits 1 and 2, sets the frame flag from the check box and keeps the
    // flags outside the low three bits.
    style.flags = ((shape->currentIndex() & 3) << 1) | (frame->isChecked() ? kETextStyleFlagFramed : 0) |
                  (style.flags & ~kTextStylesFrameBits);
    m_styles.SetAt(m_nCurStyle >= 0 && m_nCurStyle < m_styles.GetSize() ? m_nCurStyle : 0, style);
    shape->setEnabled(frame->isChecked());
    RepaintAll();
}

void CTextStylesDlg::OnDeleteStyle()
{
    const CString name = ETextStyleName(CurrentStyle());
    CString message;
    if (m_nCurStyle < kFirstUserStyle) {
        message.Format(kIdsCannotDelete, static_cast<const char*>(name));
        AfxMessageBox(message, MB_ICONWARNING);
        return;
    }
    message.Format(kIdsTextsToDefault, static_cast<const char*>(name));
    AfxMessageBox(message, MB_ICONWARNING);
    // An old style leaves its target slot in m_deletedSlots for the caller; an added one has no
    // slot and simply disappears. With twelve old styles, deleting index 10 records slot 10,
    // m_slotOf[10] becomes 11 and m_nLastOldStyle drops from 11 to 10. Deleting index 10 again
    // would record slot 11.
    if (m_nCurStyle <= m_nLastOldStyle) {
        m_deletedSlots.push_back(m_slotOf[static_cast<std::size_t>(m_nCurStyle)]);
        m_slotOf.erase(m_slotOf.begin() + m_nCurStyle);
        --m_nLastOldStyle;
    }
    // Kept because the items are renumbered against the deleted index further down.
    const int removed = m_nCurStyle;
    RemoveTextStyleAt(m_styles, removed);
    int position = m_list.GetCurSel();
    {
        // Removing the item can move the current row. OnSelchangeStyles must not run then, as the
        // item data still holds the old indexes.
        const QSignalBlocker quiet(m_list.HandleWidget());
        m_list.DeleteString(position);
    }
    --m_nStyleCount;
    // If the last item was deleted, the selection moves up to the new last one; otherwise the next
    // item has taken its place.
    if (position >= m_list.GetCount())
        --position;
    // The styles behind the removed one moved down by one, so their items must follow: after
    // deleting 10, the item holding 11 gets 10.
    for (int i = 0; i < m_list.GetCount(); ++i) {
        const int data = static_cast<int>(m_list.GetItemData(i));
        if (data > removed)
            m_list.SetItemData(i, static_cast<DWORD_PTR>(data - 1));
    }
    SelectPosition(position);
    OnSelchangeStyles();
}

void CTextStylesDlg::OnSaveStyle()
{
    if (m_nCurStyle < kFirstUserStyle)
        return;
    const tagETextStyle& style = CurrentStyle();
    const CString name = ETextStyleName(style);
    CETextStyleLib library;
    // The library holds the style by name: one of the same name is replaced only after a yes, and
    // without a match the style is added. The dialog's own styles do not change here.
    const int found = library.FindByName(name);
    CString message;
    if (found >= 0) {
        message.Format(kIdsOverwriteStyle, static_cast<const char*>(name));
        if (MessageBox(message, GetTextTableEntry(kIdsStyleExists), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        library.SetAt(found, style);
    } else {
        library.Add(style);
    }
    message.Format(kIdsStyleSaved, static_cast<const char*>(name));
    MessageBox(message, nullptr, MB_OK);
}

void CTextStylesDlg::OnLoadStyles()
{
    CETextStyleLib library;
    const int position = m_list.GetCurSel();
    CTextStylesLibDialog dialog(&library, this);
    if (dialog.DoModal() != IDOK)
        return;
    // Styles that Find already knows are skipped. The rest are appended like styles made by hand
    // and reach the target only on OK.
    for (const tagETextStyle& style : dialog.m_chosen)
        if (m_styles.Find(style) < 0)
            AppendStyle(style);
    if (!m_bLockStyle)
        SelectPosition(position);
    OnSelchangeStyles();
}

void CTextStylesDlg::OnOK()
{
    // Old styles return to their own slots and added ones go to the end, so no slot of the target
    // moves; a deleted slot keeps its old content. With twelve old styles, index 10 deleted and
    // one added, indexes 0 to 9 go to the same slots, 10 goes to slot 11, and the new style at 11
    // is added as slot 12.
    if (m_pTargetStyles != nullptr) {
        for (int i = 0; i < m_list.GetCount(); ++i) {
            const int index = static_cast<int>(m_list.GetItemData(i));
            // Added styles have no entry in m_slotOf; the loop further down appends them.
            if (index > m_nLastOldStyle)
                continue;
            const int slot = m_slotOf[static_cast<std::size_t>(index)];
            if (slot >= 0 && slot < m_pTargetStyles->GetSize())
                m_pTargetStyles->SetAt(slot, m_styles.GetAt(index));
        }
        // The locked lyric style is edited though it is not listed.
        if (m_bLockStyle && m_nCurStyle == kLyricStyle && kLyricStyle <= m_nLastOldStyle)
            if (const int slot = m_slotOf[static_cast<std::size_t>(kLyricStyle)]; slot >= 0 && slot < m_pTargetStyles->GetSize())
                m_pTargetStyles->SetAt(slot, m_styles.GetAt(kLyricStyle));
        // Taken before anything is added, because the new index of an added style counts from
        // here.
        const int oldSize = m_pTargetStyles->GetSize();
        for (int index = m_nLastOldStyle + 1; index < m_nStyleCount; ++index)
            m_pTargetStyles->Add(m_styles.GetAt(index));
        // Translates the selection for the caller. In the example above, 10 becomes slot 11, and
        // the added style at 11 becomes 12 + (11 - 10 - 1) = 12.
        if (m_nCurStyle >= 0)
            m_nCurStyle = m_nCurStyle <= m_nLastOldStyle ? m_slotOf[static_cast<std::size_t>(m_nCurStyle)]
                                                         : oldSize + (m_nCurStyle - m_nLastOldStyle - 1);
    }
    // Must come after the copying above. The example still points to m_styles, and its OnDraw
    // returns early on an empty table.
    m_styles.RemoveAll();
    CDialog::OnOK();
}

} // namespace jx
