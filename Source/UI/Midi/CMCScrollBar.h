// A console fader: a slider control it is attached to (whose control id it
// doubles, so the console tells its faders apart by the doubled id), the
// range and value forwarded to it, and the mapping between values and the
// thumb's pixel position along the track.
#pragma once

#include "CMCRepetition.h"
#include "CWnd.h"

#include <array>

namespace jx {

class CScrollBar;

class CMCScrollBar : public CWnd, public CMCRepetition {
    DECLARE_DYNCREATE(CMCScrollBar)

public:
    CMCScrollBar();
    ~CMCScrollBar() override;

    using CWnd::Attach;
    void Attach(CScrollBar* scrollBar);
    CScrollBar* GetAttached() const { return m_pScrollBar; }

    // Forwarded to the attached bar; without one nothing happens and 0 is
    // returned.
    int GetScrollPos() const;
    void GetScrollRange(LPINT minimum, LPINT maximum) const;
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
    int SetScrollPos(int position, BOOL redraw = TRUE);
    BOOL SetPageSize(int page);
    BOOL SetLineSize(int line);
    void SetImages(int groove, int handle, int pressed, int hover, int disabled);

    // Thumb length and track ends in pixels along the fader.
    void SetTrack(int start, int end, int thumbLength);
    int ValueToPixel(int value) const;
    int PixelToValue(int pixel) const;
    int GetThumbPixel() const { return m_nThumbPixel; }
    bool IsHorizontal() const { return m_bHorizontal != 0; }

protected:
    CScrollBar* m_pScrollBar = nullptr;   // not owned
    BYTE m_bHorizontal = 1;
    CRect m_clientRect;
    int m_nTrackStart = 0;
    int m_nTrackEnd = 0;
    int m_nThumbLength = 0;
    int m_nThumbPixel = 0;
    CRect m_thumbRect;
    int m_nThumbOffset = 0;
    bool m_bDragging = false;
    int m_nLastSent = 0;
    COLORREF m_backgroundColor = 0;
    std::array<int, 6> m_bitmaps{};

private:
    void Range(int& minimum, int& maximum) const;
};

// The console's position fader.
class CLScroll : public CMCScrollBar {
    DECLARE_DYNCREATE(CLScroll)
};

} // namespace jx
