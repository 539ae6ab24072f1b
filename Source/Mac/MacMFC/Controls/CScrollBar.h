// A horizontal or vertical scroll bar. It reports the user's actions itself:
// the owner connects scrollActionTriggered to its OnHScroll or OnVScroll.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <vector>

#include "CWnd.h"

namespace jx {

class CScrollBar : public QObject, public CWnd {
    Q_OBJECT
    DECLARE_DYNAMIC(CScrollBar)

public:
    CScrollBar();
    ~CScrollBar() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The value and range of the bar's slider; the program's changes are
    // made with the widget's signals blocked. Without a slider widget the
    // getters answer 0 and the setters do nothing.
    int GetScrollPos() const;
    // TRUE, not the previous position.
    int SetScrollPos(int position, BOOL redraw = TRUE);
    void GetScrollRange(LPINT minimum, LPINT maximum) const;
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
    // SIF_PAGE sets the page (and page step), SIF_LINESIZE the line step,
    // SIF_RANGE the range nMin .. nMax - page + 1, SIF_POS the value. TRUE.
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);

    // Pictures for a bar drawn as a slider (a QSlider widget): groove,
    // handle, and the handle pressed, under the mouse and disabled, as icon
    // resource ids. Any other widget gets an empty style sheet.
    void SetImages(int groove, int handle, int pressed, int hover, int disabled);

    // A QScrollBar, vertical with SBS_VERT; page 100.
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;
    // Connects the bound slider's actions, dropping earlier connections.
    void ConnectSignals() override;

    // The scroll code of a Qt slider action; 8 stands for the release of a
    // dragged thumb.
    static UINT ScrollCodeForAction(int action);

    int m_nPage = 0;   // the page size last given

Q_SIGNALS:
    void scrollActionTriggered(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

public Q_SLOTS:
    void sliderActionHandler(int action);

private:
    void DropConnections();

    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace jx
