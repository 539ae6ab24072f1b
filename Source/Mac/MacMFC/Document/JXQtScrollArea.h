// The widget of a scroll view: a scroll area without scroll bars of its own
// (the view uses its frame's bars) whose viewport paints through the view's
// OnDraw.
#pragma once

#include <QAbstractScrollArea>

namespace jx {

class CView;

class JXQtScrollArea : public QAbstractScrollArea {
public:
    JXQtScrollArea(CView* owner, QWidget* parent);

    CView* m_pOwner;     // cleared when the view goes

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace jx
