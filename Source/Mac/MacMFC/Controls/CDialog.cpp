/*
 * Runs dialogs whose widgets come from registered form factories. SetUIFactory must come first: it
 * files the factory under a new key in m_nIDHelp, which Create and DoModal use to build and attach
 * the widget. OnInitDialog then assigns ids, connects the buttons and loads the data, and
 * ApplySizing sets the limits. A button or close handler ends in EndDialog, which stores m_nResult
 * and stops Qt's modal loop; DoModal then destroys the window and returns that result.
 */
#include "Controls/CDialog.h"

#include "AfxState.h"
#include "CWinApp.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "MessageMap.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

namespace jx {

namespace {

// The process-wide form registry: factories by form key; keys start at 1.
struct DialogFormRegistry {
    QHash<UINT, CDialog::UIFactory> factories;
    UINT nextKey = 1;
};

// Built on first use, so a dialog constructed during static initialization already finds it.
DialogFormRegistry& DialogForms()
{
    static DialogFormRegistry registry;
    return registry;
}

constexpr UINT kDialogHelpOffset = 0x20000;
constexpr int kDialogMaximumExtent = 16777215;

} // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// 0xFFFF is a number in a pointer's place and must not be dereferenced. Being non-null, it passes
// DoModal's template test.
CDialog::CDialog(CWnd* pParentWnd)
    : m_nIDHelp(0xFFFFFFFF), m_lpszTemplateName(reinterpret_cast<LPCTSTR>(std::uintptr_t{0xFFFF}))
{
    m_pParentWnd = pParentWnd;
}

// The template id travels as a pointer value, and SetTemplateControlID turns it back into a
// number.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(reinterpret_cast<LPCTSTR>(std::uintptr_t{nIDTemplate}))
{
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    // A factory may refer to its dialog, so the entry under the current key must not outlive it.
    DialogForms().factories.remove(m_nIDHelp);
}

void CDialog::SetUIFactory(const UIFactory& factory)
{
    DialogFormRegistry& registry = DialogForms();
    // The first form gets key 1, the next 2; keys of destroyed dialogs aren't handed out again.
    // The key replaces the help id that the constructor set.
    const UINT key = registry.nextKey++;
    registry.factories.insert(key, factory);
    m_nIDHelp = key;
}

// Fails when no factory is filed under m_nIDHelp or when the factory gives null; in both cases
// nothing has been attached.
BOOL CDialog::AdoptFormWidget()
{
    const auto found = DialogForms().factories.constFind(m_nIDHelp);
    if (found == DialogForms().factories.cend())
        return FALSE;
    JXQtDialog* widget = (*found)(m_nIDHelp);
    if (widget == nullptr)
        return FALSE;
    CWnd* const parent = m_pParentWnd;
    Attach(widget);
    // The widget's Qt parent is the owner's widget; the dialog's parent
    // window stays the one it was given.
    m_pParentWnd = parent;
    m_bOwnsWidget = TRUE;
    return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(reinterpret_cast<LPCTSTR>(std::uintptr_t{nIDTemplate}), pParentWnd);
}

// An already attached widget is used again and the factory isn't called. Unlike DoModal, this
// returns without running a modal loop.
BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    // Without a form there is nothing to create.
    if (m_hWnd == nullptr && !AdoptFormWidget())
        return FALSE;
    OnInitDialog();
    ApplySizing();
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (!DialogForms().factories.contains(m_nIDHelp)) {
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Not implemented yet. "));
        box.exec();
        return IDCANCEL;
    }
    ReleaseCapture();
    if (m_lpszTemplateName == nullptr && m_hDialogTemplate == nullptr && m_lpDialogTemplate == nullptr)
        return IDCANCEL;
    // Set before the run, so a dialog that finishes without EndDialog counts as cancelled.
    m_nResult = IDCANCEL;
    if (m_hWnd == nullptr && !AdoptFormWidget())
        return IDCANCEL;
    // The cast isn't checked: the attached window must be a QDialog.
    auto* dialog = static_cast<QDialog*>(m_pWindowWidget);
    dialog->setCursor(Qt::ArrowCursor);
    // A failed start-up data exchange has already ended the run.
    if (OnInitDialog()) {
        ApplySizing();
        // Blocks until done() is called. Its return value is dropped because m_nResult carries the
        // answer.
        dialog->exec();
    }
    DestroyWindow();
    return m_nResult;
}

// The order matters: ids are assigned first, because the button connections look them up, and the
// data is loaded last. FALSE means that loading failed and the dialog has already been ended.
BOOL CDialog::OnInitDialog()
{
    // Command-update handlers run before the dialog shows.
    if (CWinApp* app = AfxGetApp())
        app->OnIdle(0);
    QWidget* widget = m_pWindowWidget;
    SetTemplateControlID(widget);
    FilterQtEvents({QEvent::Close});

    // Buttons of a QDialogButtonBox get their Win32 ids from their standard roles, so the loop
    // below finds them like any other button. Kind 0 lets SetControlID infer the kind.
    if (auto* box = widget->findChild<QDialogButtonBox*>()) {
        static constexpr std::pair<QDialogButtonBox::StandardButton, int> kStandardIds[] = {
            {QDialogButtonBox::Ok, IDOK},         {QDialogButtonBox::Cancel, IDCANCEL},
            {QDialogButtonBox::Close, IDCLOSE},   {QDialogButtonBox::Abort, IDABORT},
            {QDialogButtonBox::Retry, IDRETRY},   {QDialogButtonBox::Ignore, IDIGNORE},
            {QDialogButtonBox::Yes, IDYES},       {QDialogButtonBox::No, IDNO}};
        for (const auto& [standard, id] : kStandardIds)
            if (QPushButton* button = box->button(standard))
                SetControlID(button, id, 0);
    }
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
        ControlID buttonIdentity;
        // Ids alone don't decide: a check box that happens to have the id IDOK isn't connected,
        // because its kind differs.
        if (GetControlID(button, buttonIdentity) != 0 || buttonIdentity.kind != kKindButton)
            continue;
        // The lambdas call virtual methods, so a derived dialog's OnOK, OnCancel or OnClose runs
        // without a connection of its own.
        if (buttonIdentity.id == IDOK)
            QObject::connect(button, &QAbstractButton::clicked, this, [this] { OnOK(); });
        else if (buttonIdentity.id == IDCANCEL)
            QObject::connect(button, &QAbstractButton::clicked, this, [this] { OnCancel(); });
        else if (buttonIdentity.id == IDCLOSE)
            QObject::connect(button, &QAbstractButton::clicked, this, [this] { OnClose(); });
    }
    // Esc closes the window; the close event then cancels the dialog.
    auto* escape = new QShortcut(QKeySequence(QStringLiteral("Esc")), widget);
    // Works while the focus is on the dialog or on a child inside it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, widget, &QWidget::close);

    OnNoOp6();
    if (UpdateData(FALSE))
        return TRUE;
    ShowWindow(SW_HIDE);
    // DoModal returns this -1, which tells a failed start apart from IDCANCEL.
    m_nResult = -1;
    static_cast<QDialog*>(widget)->done(-1);
    return FALSE;
}

// The template id becomes the window's control id. A widget that is a real
// window keeps it as a plain number: a ControlID would turn it into a
// control, and the data exchange binds controls only inside windows.
void CDialog::SetTemplateControlID(QWidget* widget)
{
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(m_lpszTemplateName));
    ControlID identity;
    if (GetControlID(widget, identity) == 0) {
        identity.id = id;
        StoreControlID(widget, identity);
    } else {
        widget->setProperty(kIdentityProperty, id);
    }
}

void CDialog::EndDialog(int nResult)
{
    ShowWindow(SW_HIDE);
    // Stored before done(), so code that runs as the dialog finishes already sees the result.
    m_nResult = nResult;
    if (auto* dialog = qobject_cast<QDialog*>(m_pWindowWidget))
        dialog->done(nResult);
}

void CDialog::OnOK()
{
    // A failed exchange keeps the dialog open for the user to correct the input.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Closing takes the Cancel path, so an override of OnCancel covers both.
void CDialog::OnClose() { OnCancel(); }

LRESULT CDialog::OnCommandHelp(WPARAM /*wParam*/, LPARAM lParam)
{
    // The application's help does nothing here; only the answer is kept.
    return lParam == 0 && m_nIDHelp == 0 ? FALSE : TRUE;
}

LRESULT CDialog::OnHelpHitTest(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Help id 5 gives 0x20005, while 0 stays 0 and means no help.
    return m_nIDHelp == 0 ? 0 : static_cast<LRESULT>(m_nIDHelp) + kDialogHelpOffset;
}

LRESULT CDialog::HandleInitDialog(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    PreInitDialog();
    Default();
    return 0;
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM /*lParam*/)
{
    OnSetFont(reinterpret_cast<CFont*>(wParam));
    Default();
    return 0;
}

// Offers the command to this dialog first, then to the parent window and last to the application,
// stopping at the first that handles it.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    const bool commandOrUpdate = nCode == 0 || nCode == static_cast<int>(AFX_UPDATE_CODE);
    // Only ids 0x8000 to 0xEFFF travel further: 0x8001 goes on to the parent, while 0x0400 and
    // 0xF000 stop here. Notifications with other codes stop here too.
    if (!commandOrUpdate || (nID & 0x8000) == 0 || nID >= 0xF000)
        return FALSE;
    if (m_pParentWnd != nullptr && m_pParentWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CCmdTarget* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    constexpr WPARAM kVirtualKeyCancel = 3;
    constexpr WPARAM kVirtualKeyEscape = 27;
    // Other keys and messages go on as usual, and so do these two keys unless the target is a
    // multi-line edit.
    if (pMsg->message != WM_KEYDOWN || (pMsg->wParam != kVirtualKeyEscape && pMsg->wParam != kVirtualKeyCancel))
        return FALSE;
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    ControlID identity;
    if (target == nullptr || GetControlID(pMsg->hwnd, identity) != 0 || identity.kind != kKindEdit
        || (target->GetStyle() & ES_MULTILINE) == 0)
        return FALSE;
    QWidget* cancel = nullptr;
    if (m_hWnd == nullptr || FindChildByControlID(m_hWnd, ControlID{IDCANCEL, kKindButton}, cancel) != 0)
        return TRUE;
    return cancel->isEnabled() ? TRUE : FALSE;
}

void CDialog::SetWidthSizing(int nMode) { m_nWidthSizing = nMode; }
void CDialog::SetHeightSizing(int nMode) { m_nHeightSizing = nMode; }

void CDialog::SetSizing(int nWidthMode, int nHeightMode)
{
    m_nWidthSizing = nWidthMode;
    m_nHeightSizing = nHeightMode;
}

BOOL CDialog::MapDialogRect(LPRECT /*lpRect*/) const { return TRUE; }

// Measures the form's natural size, then applies each axis's mode on its own. It needs the
// attached widget and does nothing without one.
void CDialog::ApplySizing()
{
    QWidget* widget = m_pWindowWidget;
    if (widget == nullptr)
        return;
    // Lifts maximums left by an earlier call, which would otherwise cap the size measured below.
    widget->setMaximumSize(kDialogMaximumExtent, kDialogMaximumExtent);
    // A form that gives itself a size opens at that size when both axes are
    // free; the natural size bounds only the axes a mode holds.
    const bool formSized = widget->testAttribute(Qt::WA_Resized);
    // Read before adjustSize, which resizes the widget and so overwrites both this size and the
    // WA_Resized flag.
    const QSize formSize = widget->size();
    widget->adjustSize();
    const QSize natural = widget->size();
    // The form's size grows where the layout needs more: 300 x 200 with a minimum hint of 320 x
    // 150 opens at 320 x 200.
    if (formSized && m_nWidthSizing == kSizingFree && m_nHeightSizing == kSizingFree)
        widget->resize(formSize.expandedTo(widget->minimumSizeHint()));
    // For a natural width of 400, fixed holds it at 400, minimum lets it only widen and maximum
    // lets it only shrink; free sets no limit.
    switch (m_nWidthSizing) {
    case kSizingFixed: widget->setFixedWidth(natural.width()); break;
    case kSizingMinimum: widget->setMinimumWidth(natural.width()); break;
    case kSizingMaximum: widget->setMaximumWidth(natural.width()); break;
    default: break;
    }
    switch (m_nHeightSizing) {
    case kSizingFixed: widget->setFixedHeight(natural.height()); break;
    case kSizingMinimum: widget->setMinimumHeight(natural.height()); break;
    case kSizingMaximum: widget->setMaximumHeight(natural.height()); break;
    default: break;
    }
}

} // namespace jx
