// A frame that a window paints into: its paint events run the owner's
// OnDraw, and the frame is drawn over it.
#pragma once

#include <QFrame>

namespace jx {

class CWnd;

class JXQtPaintFrame : public QFrame {
public:
    explicit JXQtPaintFrame(QWidget* parent = nullptr);

    // Not owned; without an owner nothing is painted, not even the frame.
    void SetOwner(CWnd* owner) { m_pOwner = owner; }
    CWnd* GetOwner() const { return m_pOwner; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CWnd* m_pOwner = nullptr;
};

} // namespace jx
