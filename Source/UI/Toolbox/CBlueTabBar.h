// The ribbon: a fixed tool bar across the top of the main window holding one
// tab widget with a page of commands per working mode. Pages are addressed
// by a one-bit tab flag; a hidden tab keeps its caption for when it is
// shown again.
#pragma once

#include <QSize>
#include <QToolBar>

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class QHBoxLayout;

namespace jx {

class CJXToolBtn;
class JXQtBluePageWidget;
class JXQtBlueTabWidget;

class CBlueTabBar : public QToolBar {
public:
    enum TabFlag : std::uint32_t {
        tabInputOutput = 1, tabNoteEditor = 2, tabTools = 4, tabPlayback = 8, tabImageEditor = 16, tabPrintPreview = 32
    };
    // The size the main window gives every single ribbon button.
    static constexpr QSize kButtonSize{44, 44};

    explicit CBlueTabBar(QWidget* parent);
    ~CBlueTabBar() override;

    // ---- Filling a page (flag: one of the six) ----------------------------------------
    CJXToolBtn* AddButton(std::uint32_t flag, int command, QSize size);
    // Buttons side by side with little space between, as one split button.
    void AddButtonGroup(std::uint32_t flag, const std::vector<std::pair<int, QSize>>& buttons);
    void AddSeparator(std::uint32_t flag);
    void AddStretch(std::uint32_t flag);
    // -1 appends.
    void InsertWidget(std::uint32_t flag, QWidget* widget, int index);

    // ---- Tabs ------------------------------------------------------------------------
    // Null for anything but the six flags.
    JXQtBluePageWidget* GetPage(std::uint32_t flag) const;
    // 1 when the current page is none of the six.
    std::uint32_t GetCurrentTab() const;
    // Any other value leaves the current tab as it is.
    void SetCurrentTab(std::uint32_t flag);
    // A re-shown tab comes last, with its caption.
    void ShowTab(std::uint32_t flag, bool show);
    // Mask bits above the six flags are ignored.
    void EnableTabs(std::uint32_t mask, bool enable);
    // The page's button of the command, searched through its layouts only:
    // buttons inside embedded widgets are not found.
    CJXToolBtn* FindButton(std::uint32_t flag, int command) const;

    JXQtBlueTabWidget* GetTabWidget() const { return m_tabWidget; }

private:
    QHBoxLayout* GetContentsLayout(std::uint32_t flag) const;

    std::map<std::uint32_t, QString> m_captions;
    QWidget* m_container = nullptr;
    JXQtBlueTabWidget* m_tabWidget = nullptr;
    // The six flagged pages in flag order, then the unused locator page.
    std::array<JXQtBluePageWidget*, 7> m_pages{};
};

} // namespace jx
