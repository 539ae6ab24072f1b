// The ribbon's tab widget and its tab bar. Every tab is as wide as the
// widest tab measured so far, and that width never shrinks, so the tabs do
// not jump when one is hidden or re-shown.
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace jx {

class JXQtBlueTabBar : public QTabBar {
public:
    explicit JXQtBlueTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}

protected:
    QSize tabSizeHint(int index) const override;

private:
    mutable int m_nWidest = 0;
};

class JXQtBlueTabWidget : public QTabWidget {
public:
    // Installs its own tab bar.
    explicit JXQtBlueTabWidget(QWidget* parent = nullptr);
};

} // namespace jx
