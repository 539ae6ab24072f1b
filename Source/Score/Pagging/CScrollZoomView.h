// The scrolling view with a zoom factor: the zoom menu's percentages through
// the screen calibration, zooming that keeps a page point in place, fitting a
// band or the content into the window, and the zoom commands' states.
#pragma once

#include "CScrView.h"

namespace jx {

class CCmdUI;

class CScrollZoomView : public CScrView {
    DECLARE_DYNCREATE(CScrollZoomView)

public:
    // Device units per 100 page units, kept within these.
    static constexpr double kMinZoom = 6223.0 / 28800.0;
    static constexpr double kMaxZoom = 127.0 / 9.0;
    // A quarter of a doubling.
    static constexpr double kZoomStep = 1.189207115002721;
    static constexpr UINT kFirstZoomCommand = 40270;
    static constexpr UINT kLastPercentCommand = 40283;
    static constexpr UINT kFitWidthCommand = 40284;
    static constexpr UINT kFitHeightCommand = 40285;
    static constexpr UINT kLastZoomCommand = 40286;

    CScrollZoomView();

    // One step in or out about the client point (the cursor under the
    // wheel), which keeps its place on screen.
    void ZoomIn(UINT flags, CPoint point) override;
    void ZoomOut(UINT flags, CPoint point) override;
    // Sets the zoom keeping the page point under the client point where it
    // is, within the scroll limits.
    void ZoomAbout(CPoint clientPoint, double z);
    // The middle of the visible area in client coordinates.
    CPoint GetVisibleMiddle() const;
    // The content to fit, in page units; the derived view gives its page's.
    virtual CSize GetContentSize() const { return CSize(0, 0); }
    virtual CPoint GetContentOrigin() const { return CPoint(0, 0); }
    virtual void SetZoomFactor(double z);
    // Mode 1 puts the page point's height at the content's middle height.
    virtual void SetZoom(double z, CPoint pagePoint, int mode);
    // Mode 2 puts the device point at the top-left corner, others centre it.
    virtual void ScrollToDevicePoint(CPoint devicePoint, int mode);
    // The band's corners are (left, top) and (right, bottom) in page units,
    // not normalised; mode 1 keeps the first corner's height.
    virtual void ZoomToRect(const CRect& band, int mode);
    // Zooms by the factor, the page point keeping its place on screen.
    virtual void ZoomBy(CPoint pagePoint, double factor);
    virtual void OnZoomCommand(UINT id);
    virtual void OnUpdateZoomCommand(CCmdUI* pCmdUI);

    double GetZoom() const { return m_dZoom; }
    // Displayed percent per unit of zoom factor, from the preferences' screen
    // measurement and display units.
    static double GetCalibration();
    double GetZoomPercent() const { return GetCalibration() * m_dZoom; }
    // The centre of the visible area in page units.
    CPoint GetVisibleCentre() const;
    static void RegisterZoomCommands();

    double m_dZoom = 1.0;

private:
    // The client size less the insets.
    CSize VisibleClientSize() const;
};

} // namespace jx
