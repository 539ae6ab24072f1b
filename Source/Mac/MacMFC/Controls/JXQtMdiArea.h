// The MDI area of the main window, the widget inside each MDI child window,
// and the arrangement of the area's sub-windows (tabbed view, cascade, tile,
// stacked, side by side) with the two program options that remember it.
#pragma once

#include <QList>
#include <QMdiArea>
#include <QWidget>

namespace jx {

// Program options: the area shows tabs (bool), and the last arrangement
// (int: 0 side by side, 1 stacked, 2 tile, 3 cascade).
inline constexpr unsigned kOptionMdiTabbed = 8350;
inline constexpr unsigned kOptionMdiArrangement = 8376;

class JXQtMdiArea : public QMdiArea {
public:
    // Next-child and Ctrl+Shift+Tab walk the sub-windows.
    explicit JXQtMdiArea(QWidget* parent = nullptr);
};

class JXQtMdiWidget : public QWidget {
public:
    explicit JXQtMdiWidget(QWidget* parent = nullptr);

    // At least these fractions of the MDI area's size.
    QSize sizeHint() const override;

    double m_dWidthFraction = 0.0;
    double m_dHeightFraction = 0.0;

protected:
    void enterEvent(QEnterEvent* event) override;
};

// The area has sub-windows and is not in tabbed view.
bool MdiCanArrange(const QMdiArea* area);
bool MdiIsTabbed(const QMdiArea* area);
// Stores the flag as the tabbed-view option; TRUE gives closable tabs.
void MdiSetTabbed(QMdiArea* area, bool tabbed);
void MdiCascade(QMdiArea* area);
void MdiTile(QMdiArea* area);
// The visible sub-windows, shown normal, one below the other.
void MdiStack(QMdiArea* area);
// The visible sub-windows, shown normal, side by side.
void MdiSideBySide(QMdiArea* area);
// The arrangement the option remembers, for every sub-window but the kept
// ones, which stay where they are.
void MdiApplyArrangement(QMdiArea* area, const QList<QMdiSubWindow*>& kept = {});

} // namespace jx
