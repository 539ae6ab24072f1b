// One ribbon page: a row of contents in a scroll area without scroll bars,
// and two narrow arrow buttons that appear while the row is wider than the
// page and scroll it a step at a time.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QScrollArea;

namespace jx {

class CJXToolBtn;

class JXQtBluePageWidget : public QWidget {
public:
    explicit JXQtBluePageWidget(QWidget* parent = nullptr);

    // Where the page's contents go.
    QHBoxLayout* GetContentsLayout() const { return m_contentsLayout; }
    QWidget* GetContentsWidget() const { return m_contents; }
    QScrollArea* GetScrollArea() const { return m_scrollArea; }
    CJXToolBtn* GetLeftButton() const { return m_leftButton; }
    CJXToolBtn* GetRightButton() const { return m_rightButton; }

private:
    void OnScrollRangeChanged(int minimum, int maximum);

    QHBoxLayout* m_layout = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_contents = nullptr;
    QHBoxLayout* m_contentsLayout = nullptr;
    CJXToolBtn* m_leftButton = nullptr;
    CJXToolBtn* m_rightButton = nullptr;
};

} // namespace jx
