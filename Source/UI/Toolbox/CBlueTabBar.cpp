/*
 * Builds a tool bar that holds one tab widget and seven pages, and offers calls to fill, show,
 * enable and search them. kBlueTabs and m_pages run in parallel: the same index gives a page's
 * flag, caption and widget, and the first six entries are the ones a flag can reach. The filling
 * calls and FindButton go from flag to page to the page's contents layout, and do nothing or
 * return null when the flag matches no page. Hiding a tab takes its page out of the tab widget but
 * keeps it in m_pages, so its contents survive until it is shown again.
 */
#include "CBlueTabBar.h"

#include "CJXToolBtn.h"
#include "JXQtBluePageWidget.h"
#include "JXQtBlueTabWidget.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

// The caption is stored untranslated and goes through BlueCaption when used, since the table is
// built at compile time, before any translator is installed.
struct BlueTab {
    std::uint32_t flag;
    const char* caption;
    const char* name;
};

// In tab order; the locator page has no flag and never shows.
constexpr BlueTab kBlueTabs[] = {
    {CBlueTabBar::tabInputOutput, QT_TRANSLATE_NOOP("CBlueTabBar", "Input/Output"), "tabInputOutput"},
    {CBlueTabBar::tabNoteEditor, QT_TRANSLATE_NOOP("CBlueTabBar", "Note Editor"), "tabNoteEditor"},
    {CBlueTabBar::tabTools, QT_TRANSLATE_NOOP("CBlueTabBar", "Tools"), "tabTools"},
    {CBlueTabBar::tabPlayback, QT_TRANSLATE_NOOP("CBlueTabBar", "Playback"), "tabPlayback"},
    {CBlueTabBar::tabImageEditor, QT_TRANSLATE_NOOP("CBlueTabBar", "Image Editor"), "tabImageEditor"},
    {CBlueTabBar::tabPrintPreview, QT_TRANSLATE_NOOP("CBlueTabBar", "Print Preview"), "tabPrintPreview"},
    {0, QT_TRANSLATE_NOOP("CBlueTabBar", "Symbol Locator"), "tabSymbolLocator"},
};
// Bounds the loops that go by flag and is also the index of the locator page. That page's flag is
// 0, so letting a search reach it would make GetPage(0) return it.
constexpr std::size_t kBlueFlaggedTabs = 6;
constexpr int kBlueButtonGroupSpacing = 3;
constexpr int kBlueSeparatorWidth = 2;

QString BlueCaption(const BlueTab& tab) { return QCoreApplication::translate("CBlueTabBar", tab.caption); }

} // namespace

// All seven pages are added first and the locator page is taken out at the end, so until then a
// page's tab index equals its index in kBlueTabs.
CBlueTabBar::CBlueTabBar(QWidget* parent) : QToolBar(parent)
{
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("CBlueTabBar"));
    m_container->resize(1233, 110);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_container->setMinimumHeight(110);
    m_container->setMaximumHeight(110);
    m_container->setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(m_container);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The spacer fills what the tab widget leaves free: 110 - 98 = 12 pixels above the tabs.
    layout->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_tabWidget = new JXQtBlueTabWidget(m_container);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_tabWidget->setMinimumHeight(98);
    m_tabWidget->setMaximumHeight(98);
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        auto* page = new JXQtBluePageWidget();
        page->setObjectName(QLatin1String(kBlueTabs[i].name));
        if (i < 5)
            page->setMinimumHeight(60);
        m_tabWidget->addTab(page, BlueCaption(kBlueTabs[i]));
        m_pages[i] = page;
    }
    // Index 3 is the Playback page.
    m_tabWidget->setCurrentIndex(3);
    layout->addWidget(m_tabWidget);
    addWidget(m_container);

    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setObjectName(QStringLiteral("CBlueTabBar"));
    // Without a current theme the bar keeps Qt's default look. The locator page gets no style
    // because it is never shown.
    if (const CTheme* theme = GetCurrentTheme()) {
        m_tabWidget->setStyleSheet(theme->RibbonTabStyleSheet());
        m_container->setStyleSheet(theme->RibbonBackgroundStyleSheet());
        for (std::size_t i = 0; i < kBlueFlaggedTabs; ++i) {
            m_pages[i]->setStyleSheet(theme->RibbonPageStyleSheet());
            m_pages[i]->GetContentsWidget()->setStyleSheet(theme->RibbonPageStyleSheet());
        }
    }
    // Removing a tab discards its title, so ShowTab takes the caption from this map when it adds
    // the page again.
    for (std::size_t i = 0; i < kBlueFlaggedTabs; ++i)
        m_captions[kBlueTabs[i].flag] = BlueCaption(kBlueTabs[i]);
    QFont font = m_tabWidget->font();
    // The cast drops the fraction: 10 points become 12, while 9 points give 10.8 and become 10.
    font.setPointSize(static_cast<int>(font.pointSize() * 1.2));
    font.setBold(true);
    m_tabWidget->setFont(font);
    m_tabWidget->removeTab(m_tabWidget->indexOf(m_pages[kBlueFlaggedTabs]));
}

// Pages that still have a parent are left to Qt, which deletes child widgets with their parent;
// deleting them here is needed only for those without one.
CBlueTabBar::~CBlueTabBar()
{
    // A page taken out of the tabs may have lost its parent; it goes with
    // the bar all the same.
    for (JXQtBluePageWidget* page : m_pages)
        if (page->parentWidget() == nullptr)
            delete page;
}

// ---- Filling a page ---------------------------------------------------------------------

CJXToolBtn* CBlueTabBar::AddButton(std::uint32_t flag, int command, QSize size)
{
    // The layout is looked up before the button is made, so a flag without a page creates nothing
    // and the caller gets null.
    QHBoxLayout* contents = GetContentsLayout(flag);
    if (contents == nullptr)
        return nullptr;
    auto* button = new CJXToolBtn(size, command, this, 0, true);
    contents->addWidget(button);
    return button;
}

void CBlueTabBar::AddButtonGroup(std::uint32_t flag, const std::vector<std::pair<int, QSize>>& buttons)
{
    QHBoxLayout* contents = GetContentsLayout(flag);
    if (contents == nullptr)
        return;
    // The group is a layout nested inside the contents layout, which gives its buttons their own
    // spacing of 3. FindButton has to descend into it to reach them.
    auto* group = new QHBoxLayout();
    group->setSpacing(kBlueButtonGroupSpacing);
    group->setContentsMargins(0, 0, 0, 0);
    for (const auto& [command, size] : buttons)
        group->addWidget(new CJXToolBtn(size, command, this, 0, true));
    contents->addLayout(group);
}

void CBlueTabBar::AddSeparator(std::uint32_t flag)
{
    QHBoxLayout* contents = GetContentsLayout(flag);
    if (contents == nullptr)
        return;
    // The line sits in a holder widget so that the margins belong to the separator alone: 44 / 4 =
    // 11 pixels on each side.
    auto* holder = new QWidget(this);
    auto* layout = new QHBoxLayout(holder);
    const int side = kButtonSize.width() / 4;
    layout->setContentsMargins(side, 0, side, 0);
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    if (const CTheme* theme = GetCurrentTheme())
        line->setStyleSheet(theme->SeparatorStyleSheet(kBlueSeparatorWidth, kButtonSize.height()));
    layout->addWidget(line);
    contents->addWidget(holder);
}

void CBlueTabBar::AddStretch(std::uint32_t flag)
{
    if (QHBoxLayout* contents = GetContentsLayout(flag))
        contents->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// With a flag that has no page the widget is not touched, so it stays with the caller.
void CBlueTabBar::InsertWidget(std::uint32_t flag, QWidget* widget, int index)
{
    if (QHBoxLayout* contents = GetContentsLayout(flag))
        contents->insertWidget(index, widget);
}

// ---- Tabs ---------------------------------------------------------------------------------

JXQtBluePageWidget* CBlueTabBar::GetPage(std::uint32_t flag) const
{
    // The flag must match exactly: a combined mask such as 3 finds no page, unlike in EnableTabs.
    for (std::size_t i = 0; i < kBlueFlaggedTabs; ++i)
        if (kBlueTabs[i].flag == flag)
            return m_pages[i];
    return nullptr;
}

QHBoxLayout* CBlueTabBar::GetContentsLayout(std::uint32_t flag) const
{
    JXQtBluePageWidget* page = GetPage(flag);
    return page != nullptr ? page->GetContentsLayout() : nullptr;
}

std::uint32_t CBlueTabBar::GetCurrentTab() const
{
    // Null when no tab is left, which matches no page and so gives the same fallback as an
    // unflagged page.
    QWidget* current = m_tabWidget->currentWidget();
    for (std::size_t i = 0; i < kBlueFlaggedTabs; ++i)
        if (m_pages[i] == current)
            return kBlueTabs[i].flag;
    return tabInputOutput;
}

void CBlueTabBar::SetCurrentTab(std::uint32_t flag)
{
    // An unknown flag asks for no page, which Qt ignores.
    m_tabWidget->setCurrentIndex(m_tabWidget->indexOf(GetPage(flag)));
}

// Both branches look at the index first, so showing a visible tab doesn't add it twice or move it,
// and hiding a hidden one removes nothing.
void CBlueTabBar::ShowTab(std::uint32_t flag, bool show)
{
    JXQtBluePageWidget* page = GetPage(flag);
    if (page == nullptr)
        return;
    const int index = m_tabWidget->indexOf(page);
    if (show) {
        if (index < 0)
            m_tabWidget->addTab(page, m_captions[flag]);
        page->show();
    } else {
        if (index >= 0)
            m_tabWidget->removeTab(index);
        page->hide();
    }
}

// Takes several flags at once: mask 5 is 1 + 4 and reaches Input/Output and Tools.
void CBlueTabBar::EnableTabs(std::uint32_t mask, bool enable)
{
    for (std::size_t i = 0; i < kBlueFlaggedTabs; ++i) {
        if ((mask & kBlueTabs[i].flag) == 0)
            continue;
        // The page is switched even while its tab is hidden; the tab itself can be switched only
        // while it has an index in the tab widget.
        m_pages[i]->setEnabled(enable);
        if (const int index = m_tabWidget->indexOf(m_pages[i]); index >= 0)
            m_tabWidget->setTabEnabled(index, enable);
    }
}

namespace {

// Searches depth first and returns the first match in layout order. Only nested layouts are
// entered: an item that holds a widget reports no layout, so a separator's holder isn't searched.
// A spacer has neither, and qobject_cast turns its null widget into a null button.
CJXToolBtn* BlueFindInLayout(QLayout* layout, int command)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            if (CJXToolBtn* found = BlueFindInLayout(inner, command))
                return found;
        } else if (auto* button = qobject_cast<CJXToolBtn*>(item->widget());
                   button != nullptr && button->GetCommand() == command) {
            return button;
        }
    }
    return nullptr;
}

} // namespace

CJXToolBtn* CBlueTabBar::FindButton(std::uint32_t flag, int command) const
{
    QHBoxLayout* contents = GetContentsLayout(flag);
    return contents != nullptr ? BlueFindInLayout(contents, command) : nullptr;
}

} // namespace jx
