// A list and a scroll area that ask for the size of their content, so that
// layouts give them no more room than they need.
#pragma once

#include <QListWidget>
#include <QScrollArea>

namespace jx {

class JXQtAutoSizeListWidget : public QListWidget {
public:
    explicit JXQtAutoSizeListWidget(QWidget* parent = nullptr) : QListWidget(parent) {}

    // Sized for at most this many rows.
    void SetMaximumRows(int rows) { m_nMaximumRows = rows; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_nMaximumRows = 0;
};

class JXQtAutoSizeScrollArea : public QScrollArea {
public:
    explicit JXQtAutoSizeScrollArea(QWidget* parent = nullptr) : QScrollArea(parent) {}

    // 1 makes a horizontal area; anything else a vertical one.
    void SetOrientation(int orientation) { m_nOrientation = orientation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The wheel scrolls along the area's own direction.
    void wheelEvent(QWheelEvent* event) override;

private:
    bool IsHorizontal() const { return m_nOrientation == 1; }

    int m_nOrientation = 0;
};

} // namespace jx
