// A small horizontal slider painted from the theme's fader pictures of its
// command: a track stretched over the control and a handle that follows the
// value. Qt paints it; its mouse input comes through the window layer.
#pragma once

#include "CWnd.h"
#include "GDI/CBitmap.h"

#include <QWidget>

class QAction;

namespace jx {

class CJXToolBoxSlider : public QWidget, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CJXToolBoxSlider)

public:
    explicit CJXToolBoxSlider(QWidget* parent = nullptr);
    ~CJXToolBoxSlider() override;

    // Binds the command (its action and its six fader pictures), routes the
    // mouse to the window handlers and fixes the control's size.
    void Setup(int command, QSize handleSize, QSize fixedSize);
    // Clamps to the range; a changed value repaints, triggers the action
    // and, unless silent, emits ValueChanged. Ignored while a change is
    // under way, so that an echo cannot reset the slider being moved.
    void SetValue(int value, bool silent = false);

    virtual int GetCommandId() const { return m_nCommand; }
    int GetValue() const { return m_nValue; }
    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    // Neither clamps the value nor repaints.
    void SetMinimum(int minimum) { m_nMinimum = minimum; }
    void SetMaximum(int maximum) { m_nMaximum = maximum; }
    bool IsPressed() const { return m_bPressed; }
    bool IsHover() const { return m_bHover; }
    QSize GetHandleSize() const { return m_handleSize; }
    // Where the handle is drawn for the current value; at the track's start
    // when the range is empty.
    QRect HandleRect() const;

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

signals:
    void ValueChanged(int oldValue, int newValue);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum Picture { handleNormal, handleHover, handleDisabled, handlePressed, trackEnabled, trackDisabled, pictureCount };

    // The value under a pointer at x: the handle's centre follows it.
    int ValueAt(int x) const;
    void ApplyValue(int value, bool silent);

    QSize m_handleSize{29, 20};
    CBitmap m_pictures[pictureCount];
    bool m_bBusy = false;
    int m_nCommand = 0;
    bool m_bPressed = false;
    bool m_bHover = false;
    int m_nMinimum = 0;
    int m_nMaximum = 100;
    int m_nValue = 50;
    QAction* m_pAction = nullptr;
};

} // namespace jx
