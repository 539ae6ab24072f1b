// The widget of a scroll view: a scroll area without scroll bars of its own
// (the view uses its frame's bars) whose viewport paints through the view's
// OnDraw.
#pragma once

#include <QAbstractScrollArea>

namespace jx {

class CScrollView;

class JXQtScrollArea : public QAbstractScrollArea {
public:
    JXQtScrollArea(CScrollView* owner, QWidget* parent);

    CScrollView* m_pOwner;   // cleared when the view goes

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace jx
