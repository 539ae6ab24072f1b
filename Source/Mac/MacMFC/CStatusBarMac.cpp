/*
 * Builds and runs a frame's status bar: a search box, four text panes, five command buttons and a
 * zoom button in one row. Create binds the widget to its window part, fills the pane list in index
 * order, lays out the row and lets ConnectPanes attach the clicks and the zoom menu. Buttons and
 * search box come from the installed services or else from plain Qt widgets, so those services
 * must be set before Create, while the go-to service is looked up at each click. Each resize runs
 * FitPanes, which hides panes from the right.
 */
#include "CStatusBarMac.h"

#include "CFrameWnd.h"
#include "CMenu.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "ControlID.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>

namespace jx {

namespace {

constexpr const char* kStatusPaneStyle = "QToolButton { border: none; }";
constexpr const char* kStatusZoomStyle =
    "QToolButton { border: none; padding-right: 5px;}"
    "QToolButton::menu-indicator {image: url(:icons/midiconsole/arrow_up.svg);width: 6px; height: 5px;"
    "subcontrol-origin: padding;right: 1px}"
    "QToolButton::menu-indicator:hover {image: url(:icons/midiconsole/arrow_over.svg);}"
    "QToolButton::menu-indicator:pressed, QToolButton::menu-indicator:open "
    "{image: url(:icons/midiconsole/arrow_down.svg);}"
    "QToolButton::menu-indicator:disabled {image: url(:icons/midiconsole/arrow_grey.svg);}";

// The command of each command-button pane.
struct StatusToolPane {
    int pane;
    int command;
};
// Create appends these buttons in row order and uses only the command, so the rows must stay in
// pane order right after the four text panes.
constexpr StatusToolPane kStatusToolPanes[] = {{4, 906}, {5, 904}, {6, 905}, {7, 903}, {8, 902}};

constexpr UINT kStatusBarControlId = 59393;

// Built on first use, so services installed during static initialisation already find it.
StatusBarServices& StatusBarServiceTable()
{
    static StatusBarServices services;
    return services;
}

// A button whose default action is the command's action, so that its state
// follows the command; it keeps the action's tooltip.
QToolButton* MakeStatusToolButton(int commandId, QWidget* parent)
{
    if (const auto& make = StatusBarServiceTable().m_makeToolButton)
        return make(commandId, parent);
    auto* button = new QToolButton(parent);
    // Without a registered action the button stays blank, but it still takes its place, so the
    // later pane indexes do not shift.
    if (JXQtAction* action = JXQtActionManager::Instance()->FindAction(commandId))
        button->setDefaultAction(action);
    return button;
}

QWidget* MakeStatusSearchBox(QWidget* parent)
{
    if (const auto& make = StatusBarServiceTable().m_makeSearchBox)
        return make(parent);
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(box);
    layout->addWidget(edit);
    // The proxy is how StatusSearchEdit finds the line edit again.
    box->setFocusProxy(edit);
    return box;
}

// Knows the box only through its focus proxy, so a supplied box may be built in its own way. When
// the proxy is no QLineEdit the answer is null, and the search methods then do nothing or give an
// empty text.
QLineEdit* StatusSearchEdit(const QWidget* box)
{
    return box != nullptr ? qobject_cast<QLineEdit*>(box->focusProxy()) : nullptr;
}

} // namespace

StatusBarServices SetStatusBarServices(StatusBarServices services)
{
    StatusBarServices previous = std::move(StatusBarServiceTable());
    // The whole table is replaced: a service left empty in the argument falls back to the plain Qt
    // widget, or to no go-to request.
    StatusBarServiceTable() = std::move(services);
    return previous;
}

IMPLEMENT_DYNAMIC(CStatusBarMac, CWnd)

CStatusBarMac::CStatusBarMac() : QWidget(nullptr), m_pPanes(new QList<QToolButton*>) {}

CStatusBarMac::~CStatusBarMac()
{
    // The widget is going: the window part must not try to unbind it later.
    Detach();
    // Frees the list only; the buttons go with the QWidget base as its children.
    delete m_pPanes;
}

BOOL CStatusBarMac::Create(CFrameWnd* pOwner, int nPanes)
{
    // The object is widget and window part in one, so the handle and the control widget are both
    // the object itself.
    m_hWnd = this;
    m_pControlWidget = this;
    m_pWindowWidget = pOwner != nullptr ? pOwner->m_pWindowWidget : nullptr;
    m_pParentWnd = pOwner;
    BindHandle();
    StoreControlID(this, ControlID{static_cast<int>(kStatusBarControlId), kKindGroupBox});

    // The layout and the zoom menu assume the ten panes built here.
    m_nPanes = std::min(nPanes, kPaneCount);
    setObjectName("CStatusBarMac");

    // All ten buttons are built whatever the count, because ConnectPanes takes panes 1 to 3
    // without a range check; the count limits the layout and GetPane.
    for (int pane = 0; pane < 4; ++pane) {
        auto* button = new QToolButton(this);
        button->setStyleSheet(kStatusPaneStyle);
        m_pPanes->append(button);
    }
    for (const StatusToolPane& tool : kStatusToolPanes) {
        QToolButton* button = MakeStatusToolButton(tool.command, this);
        button->setFixedSize(30, 20);
        m_pPanes->append(button);
    }
    auto* zoom = new QToolButton(this);
    m_pPanes->append(zoom);
    zoom->setPopupMode(QToolButton::InstantPopup);
    zoom->setStyleSheet(kStatusZoomStyle);

    auto* layout = new QHBoxLayout(this);
    m_pSearchBox = MakeStatusSearchBox(this);
    m_pSearchBox->setMaximumWidth(250);
    layout->addWidget(m_pSearchBox);
    m_pPanes->at(0)->setMinimumWidth(50);
    layout->addWidget(m_pPanes->at(0));
    // The stretch sits behind pane 0 and pushes the panes from 1 on to the right end.
    layout->addItem(new QSpacerItem(1, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int pane = 1; pane < m_nPanes; ++pane)
        layout->addWidget(m_pPanes->at(pane));

    ConnectPanes();
    return TRUE;
}

void CStatusBarMac::ConnectPanes()
{
    JXQtActionManager* registry = JXQtActionManager::Instance();
    JXQtAction* goTo = registry->FindAction(kGoToCommand);
    const auto connectGoTo = [goTo](QToolButton* pane, UINT bits) {
        // The pane is the context of the connection, so the handler ends with it; the QPointer
        // turns null should the action be destroyed first.
        QPointer<JXQtAction> action(goTo);
        QObject::connect(pane, &QToolButton::clicked, pane, [action, bits] {
            // Requested before the trigger, so that the bits are already out when the command
            // starts.
            if (const auto& request = StatusBarServiceTable().m_requestGoTo)
                request(bits, kGoToMask);
            if (action != nullptr)
                action->trigger();
        });
    };
    connectGoTo(m_pPanes->at(1), 0x200);
    connectGoTo(m_pPanes->at(2), 0x300);

    QPointer<JXQtAction> pageSetup(registry->FindAction(kPageSetupCommand));
    QObject::connect(m_pPanes->at(3), &QToolButton::clicked, m_pPanes->at(3), [pageSetup] {
        if (pageSetup != nullptr)
            pageSetup->trigger();
    });

    // With fewer panes the zoom button is not part of the row and gets no menu.
    if (m_nPanes >= kPaneCount) {
        QToolButton* zoom = m_pPanes->at(9);
        auto* menu = new CMenu(zoom);
        if (menu->LoadMenu(kZoomMenu))
            zoom->setMenu(menu);
        else
            delete menu;
    }
}

// Null for an index outside 0 to m_nPanes - 1, which lets the setters skip such an index. Before
// Create the count is 0, so the answer is always null.
QToolButton* CStatusBarMac::GetPane(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nPanes ? m_pPanes->at(nIndex) : nullptr;
}

void CStatusBarMac::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitPanes();
}

void CStatusBarMac::FitPanes()
{
    QLayout* row = layout();
    // A resize may come before Create has made the layout.
    if (row == nullptr || m_pPanes == nullptr)
        return;
    // The property marks panes hidden for lack of room and tells them from panes hidden by
    // SetPaneWidth, which the next pass must leave alone.
    const char* kSqueezed = "statusBarSqueezed";
    for (QToolButton* pane : *m_pPanes)
        if (pane->property(kSqueezed).toBool()) {
            pane->setProperty(kSqueezed, false);
            if (pane->minimumWidth() > 0)
                pane->show();
        }
    row->invalidate();
    // Ends at pane 1: pane 0 and the search box are not put away, however narrow the bar.
    for (int p = m_nPanes - 1; p >= 1 && row->minimumSize().width() > width(); --p) {
        QToolButton* pane = m_pPanes->at(p);
        if (pane->isHidden())
            continue;
        pane->setProperty(kSqueezed, true);
        pane->hide();
        // The layout caches its minimum size; without this the loop would compare the old width
        // and hide too many panes.
        row->invalidate();
    }
}

void CStatusBarMac::SetPaneWidth(int nIndex, int nWidth)
{
    QToolButton* pane = GetPane(nIndex);
    if (pane == nullptr)
        return;
    pane->setMinimumWidth(nWidth);
    if (nWidth <= 0)
        pane->hide();
}

void CStatusBarMac::SetPaneText(int nIndex, const CString& text, BOOL bUpdate)
{
    if (QToolButton* pane = GetPane(nIndex))
        pane->setText(QString::fromUtf8(static_cast<const char*>(text)));
    if (bUpdate) {
        InvalidateRect(nullptr, TRUE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
    }
}

void CStatusBarMac::EnableToolButtons(BOOL b4, BOOL b5, BOOL b6, BOOL b7, BOOL b8)
{
    const BOOL flags[] = {b4, b5, b6, b7, b8};
    for (int i = 0; i < 5; ++i)
        if (QToolButton* pane = GetPane(4 + i))
            pane->setEnabled(flags[i] != FALSE);
}

CString CStatusBarMac::GetSearchText() const
{
    const QLineEdit* edit = StatusSearchEdit(m_pSearchBox);
    return edit != nullptr ? CString(edit->text().toUtf8().constData()) : CString();
}

void CStatusBarMac::SetSearchText(const CString& text)
{
    if (QLineEdit* edit = StatusSearchEdit(m_pSearchBox))
        edit->setText(QString::fromUtf8(static_cast<const char*>(text)));
}

void CStatusBarMac::FocusSearch()
{
    if (QLineEdit* edit = StatusSearchEdit(m_pSearchBox)) {
        // The box passes the focus on to the edit through its proxy.
        m_pSearchBox->setFocus();
        edit->selectAll();
    }
}

} // namespace jx
