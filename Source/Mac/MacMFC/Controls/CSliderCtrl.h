// A slider. It reports the user's actions itself: the owner connects
// sliderActionTriggered to its OnHScroll or OnVScroll. The widget's own
// valueChanged is kept quiet for those actions.
#pragma once

#include <QMetaObject>
#include <QObject>

#include "CWnd.h"

namespace jx {

class CSliderCtrl : public QObject, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CSliderCtrl)

public:
    CSliderCtrl();
    ~CSliderCtrl() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetPos() const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    // Set with signals blocked.
    void SetPos(int position);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);

    // A vertical QSlider whatever the style, 0 .. 100 at 50.
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;
    void ConnectSignals() override;

Q_SIGNALS:
    void sliderActionTriggered(UINT nSBCode, UINT nPos, CSliderCtrl* pSliderCtrl);

public Q_SLOTS:
    void sliderActionHandler(int action);

private:
    QMetaObject::Connection m_actionConnection;
};

} // namespace jx
