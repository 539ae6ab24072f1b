// The zooming view: zoom limits, calibration, zooming about a page point,
// fitting bands and the content, and the zoom commands.
#include "CScrollZoomView.h"

#include "CCmdUI.h"
#include "Commands/JXQtActionManager.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace jx {

namespace {

constexpr UINT kZoomOptionUnits = 48;
constexpr UINT kZoomOptionCalibration = 49;
constexpr double kZoomDefaultCalibration = 4.3;
constexpr double kZoomCalibrationScale = 0.291;
constexpr double kZoomPointsPerInch = 72.0;
constexpr double kZoomPointsPerCentimetre = 72.0 / 2.54;
constexpr double kZoomSqrt2 = 1.4142135623730951;

// The percentages of commands 40270 to 40283.
constexpr std::array<int, 14> kZoomPercentages = {8, 10, 12, 14, 16, 20, 25, 33, 50, 100, 200, 400, 800, 1600};
// A lowest zoom above one of these disables that many of the small steps;
// a highest zoom below one of these that many of the large ones.
constexpr std::array<double, 9> kZoomLowThresholds = {8, 10, 12, 14, 16, 20, 25, 33, 50};
constexpr std::array<double, 4> kZoomHighThresholds = {1600, 800, 400, 200};

// Set before the registry's first use, which may come before any view is
// made.
struct ZoomCommandsRegistration {
    ZoomCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::ScrollZoomView,
                                                   &CScrollZoomView::RegisterZoomCommands);
    }
};
const ZoomCommandsRegistration g_zoomCommandsRegistration;

} // namespace

IMPLEMENT_DYNCREATE(CScrollZoomView, CScrView)

CScrollZoomView::CScrollZoomView() = default;

double CScrollZoomView::GetCalibration()
{
    const IPropertiesOwner* options = *GetSettingsApp();
    const CPropertySet* set = options != nullptr ? options->GetPrefSet() : nullptr;
    const bool hasUnits = set != nullptr && set->Find(kZoomOptionUnits, 'i') != nullptr;
    const bool hasMeasure = set != nullptr && set->Find(kZoomOptionCalibration, 'd') != nullptr;
    const int units = hasUnits ? options->GetPrefInt(kZoomOptionUnits) : 0;
    const double measured = hasMeasure ? options->GetPrefDouble(kZoomOptionCalibration) : kZoomDefaultCalibration;
    if (units == 0)
        return measured * kZoomCalibrationScale * kZoomPointsPerInch;
    if (units == 1)
        return measured * kZoomCalibrationScale * kZoomPointsPerCentimetre;
    return 0.0;
}

void CScrollZoomView::SetZoomFactor(double z) { m_dZoom = std::clamp(z, kMinZoom, kMaxZoom); }

CSize CScrollZoomView::VisibleClientSize() const
{
    CRect client;
    GetClientRect(&client);
    return CSize(std::max(0, client.Width() - m_nInsetX), std::max(0, client.Height() - m_nInsetY));
}

CPoint CScrollZoomView::GetVisibleCentre() const
{
    const CPoint position = GetScrollPosition();
    const CSize visible = VisibleClientSize();
    const auto centre = [this](int from, int extent) {
        const double start = from * 100.0 / m_dZoom;
        const double end = (from + extent) * 100.0 / m_dZoom;
        return static_cast<int>((start + end) / 2);
    };
    return CPoint(centre(position.x, visible.cx), centre(position.y, visible.cy));
}

// The point is placed at the middle of the visible area (the client less the
// insets), the same area GetVisibleCentre measures, so that zooming about the
// centre does not drift by half a ruler each step.
void CScrollZoomView::SetZoom(double z, CPoint pagePoint, int mode)
{
    SetZoomFactor(z);
    const CPoint d(static_cast<int>(pagePoint.x * m_dZoom / 100), static_cast<int>(pagePoint.y * m_dZoom / 100));
    const CSize content = GetContentSize();
    const int contentHeight = static_cast<int>(content.cy * m_dZoom / 100);
    OnUpdate(nullptr, 0, nullptr);
    const CSize visible = VisibleClientSize();
    const int x = std::clamp(d.x - visible.cx / 2, 0, std::max(0, GetScrollLimit(SB_HORZ)));
    const int y = std::clamp(mode == 1 ? d.y - contentHeight / 2 : d.y - visible.cy / 2, 0,
                             std::max(0, GetScrollLimit(SB_VERT)));
    ScrollToX(SB_THUMBTRACK, x);
    ScrollToY(SB_THUMBTRACK, y);
}

void CScrollZoomView::ScrollToDevicePoint(CPoint devicePoint, int mode)
{
    const CSize visible = VisibleClientSize();
    const int x = mode == 2 ? devicePoint.x : devicePoint.x - visible.cx / 2;
    const int y = mode == 2 ? devicePoint.y : devicePoint.y - visible.cy / 2;
    ScrollToX(SB_THUMBTRACK, std::clamp(x, 0, std::max(0, GetScrollLimit(SB_HORZ))));
    ScrollToY(SB_THUMBTRACK, std::clamp(y, 0, std::max(0, GetScrollLimit(SB_VERT))));
}

CPoint CScrollZoomView::GetVisibleMiddle() const
{
    const CSize visible = VisibleClientSize();
    return CPoint(m_nInsetX + visible.cx / 2, m_nInsetY + visible.cy / 2);
}

// Device positions are page positions times the zoom, so the page point is
// taken and placed again in doubles: truncating it to page units first would
// move it by up to a unit times the zoom.
void CScrollZoomView::ZoomAbout(CPoint clientPoint, double z)
{
    const CPoint scroll = GetScrollPosition();
    const double atX = clientPoint.x - m_nInsetX;
    const double atY = clientPoint.y - m_nInsetY;
    const double pageX = (scroll.x + atX) / m_dZoom;
    const double pageY = (scroll.y + atY) / m_dZoom;
    SetZoomFactor(z);
    OnUpdate(nullptr, 0, nullptr);
    const auto place = [](double page, double zoom, double at, int limit) {
        return std::clamp(static_cast<int>(std::lround(page * zoom - at)), 0, std::max(0, limit));
    };
    ScrollToX(SB_THUMBTRACK, place(pageX, m_dZoom, atX, GetScrollLimit(SB_HORZ)));
    ScrollToY(SB_THUMBTRACK, place(pageY, m_dZoom, atY, GetScrollLimit(SB_VERT)));
}

void CScrollZoomView::ZoomIn(UINT /*flags*/, CPoint point) { ZoomAbout(point, m_dZoom * kZoomStep); }

void CScrollZoomView::ZoomOut(UINT /*flags*/, CPoint point) { ZoomAbout(point, m_dZoom / kZoomStep); }

void CScrollZoomView::ZoomBy(CPoint pagePoint, double factor)
{
    const CPoint c = GetVisibleCentre();
    const CPoint target(static_cast<int>(pagePoint.x * (1 - 1 / factor) + c.x / factor),
                        static_cast<int>(pagePoint.y * (1 - 1 / factor) + c.y / factor));
    SetZoom(factor * m_dZoom, target, 0);
}

void CScrollZoomView::ZoomToRect(const CRect& band, int mode)
{
    const int width = std::abs(band.right - band.left);
    const int height = std::abs(band.bottom - band.top);
    const CPoint middle((band.left + band.right) / 2, (band.top + band.bottom) / 2);
    if (width == 0 && height == 0) {
        ZoomBy(middle, kZoomSqrt2);
        return;
    }
    const CSize visible = VisibleClientSize();
    double e = 0;
    if (height == 0)
        e = static_cast<double>(visible.cx) / width;
    else if (width == 0)
        e = static_cast<double>(visible.cy) / height;
    else
        e = std::min(static_cast<double>(visible.cy) / height, static_cast<double>(visible.cx) / width);
    const CPoint centre = mode == 1 ? CPoint(middle.x, band.top) : middle;
    SetZoom(e * 100, centre, mode);
}

// Every step keeps the middle of the visible area where it is. Fitting the
// content's width (height) centres the content along that axis and keeps the
// middle along the other, so the view stays where the user was reading.
void CScrollZoomView::OnZoomCommand(UINT id)
{
    const CPoint middle = GetVisibleMiddle();
    const CPoint o = GetContentOrigin();
    const CSize s = GetContentSize();
    const CSize visible = VisibleClientSize();
    if (id >= kFirstZoomCommand && id <= kLastPercentCommand) {
        const double calibration = GetCalibration();
        if (calibration > 0)
            ZoomAbout(middle, kZoomPercentages[id - kFirstZoomCommand] / calibration);
    } else if (id == kFitWidthCommand || id == kFitHeightCommand) {
        const bool width = id == kFitWidthCommand;
        const int extent = width ? s.cx : s.cy;
        if (extent <= 0)
            return;
        ZoomAbout(middle, 100.0 * (width ? visible.cx : visible.cy) / extent);
        const double centre = ((width ? o.x : o.y) + extent / 2.0) * m_dZoom / 100;
        const int position = static_cast<int>(std::lround(centre - (width ? visible.cx : visible.cy) / 2.0));
        if (width)
            ScrollToX(SB_THUMBTRACK, std::clamp(position, 0, std::max(0, GetScrollLimit(SB_HORZ))));
        else
            ScrollToY(SB_THUMBTRACK, std::clamp(position, 0, std::max(0, GetScrollLimit(SB_VERT))));
    } else if (id == kLastZoomCommand) {
        ZoomAbout(middle, 100);
    }
}

void CScrollZoomView::OnUpdateZoomCommand(CCmdUI* pCmdUI)
{
    const double calibration = GetCalibration();
    const int shown = static_cast<int>(std::ceil(calibration * m_dZoom));
    const auto* percent = std::find(kZoomPercentages.begin(), kZoomPercentages.end(), shown);
    if (percent != kZoomPercentages.end()) {
        const UINT checked = kFirstZoomCommand + static_cast<UINT>(percent - kZoomPercentages.begin());
        if (pCmdUI->m_nID == checked)
            pCmdUI->SetCheck(1);
        else
            pCmdUI->SetCheck(0);
    }
    if (pCmdUI->m_nID > kLastPercentCommand) {
        pCmdUI->Enable(TRUE);
        return;
    }
    const double lowest = calibration * kMinZoom;
    const double highest = calibration * kMaxZoom;
    const auto above = std::count_if(kZoomLowThresholds.begin(), kZoomLowThresholds.end(),
                                     [lowest](double threshold) { return lowest > threshold; });
    const auto below = std::count_if(kZoomHighThresholds.begin(), kZoomHighThresholds.end(),
                                     [highest](double threshold) { return highest < threshold; });
    const UINT first = kFirstZoomCommand + static_cast<UINT>(above);
    const UINT last = kLastPercentCommand - static_cast<UINT>(below);
    pCmdUI->Enable(pCmdUI->m_nID >= first && pCmdUI->m_nID <= last ? TRUE : FALSE);
}

void CScrollZoomView::RegisterZoomCommands()
{
    using Registrar = JXQtCommandRegistrar<CScrollZoomView, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    for (UINT id = kFirstZoomCommand; id <= kLastZoomCommand; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CScrollZoomView::OnZoomCommand,
                                   &CScrollZoomView::OnUpdateZoomCommand);
}

} // namespace jx
