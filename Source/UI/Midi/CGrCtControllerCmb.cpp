#include "CGrCtControllerCmb.h"

#include "CString.h"
#include "Geometry.h"

#include <QComboBox>
#include <QCursor>

namespace jx {

namespace {

constexpr DWORD kChooserStyle = 0x50200013;
constexpr int kDroppedRowHeight = 18;
constexpr UINT kIdsVelocity = 33128;
constexpr UINT kIdsTempo = 33129;
constexpr UINT kIdsFirstController = 33000;

} // namespace

IMPLEMENT_DYNAMIC(CGrCtControllerCmb, CComboBox)

CGrCtControllerCmb::CGrCtControllerCmb() = default;

BOOL CGrCtControllerCmb::CreateFor(CWnd* view, int width, int height)
{
    if (!Create(kChooserStyle, CRect(0, 0, width, height * kDroppedRowHeight), view, kControlId))
        return FALSE;
    ownerView = view;
    FillItems();
    if (QWidget* widget = HandleWidget())
        widget->setCursor(Qt::ArrowCursor);
    return TRUE;
}

int CGrCtControllerCmb::OnCreate(LPCREATESTRUCT cs)
{
    if (CComboBox::OnCreate(cs) == -1)
        return -1;
    FillItems();
    return 0;
}

void CGrCtControllerCmb::FillItems()
{
    ResetContent();
    const auto add = [this](UINT textId, DWORD_PTR data) {
        CString text;
        text.LoadString(textId);
        SetItemData(AddString(text), data);
    };
    add(kIdsVelocity, kVelocityData);
    add(kIdsTempo, kTempoData);
    for (UINT controller = 1; controller <= 127; ++controller)
        add(kIdsFirstController + controller, controller);
}

void CGrCtControllerCmb::PlaceAt(int width, int height)
{
    const int field = height <= 16 ? 15 : height < 20 ? 17 : 20;
    QWidget* widget = HandleWidget();
    if (!widget)
        return;
    widget->setFixedHeight(field);
    widget->setGeometry(widget->x(), height - field, width, field);
}

void CGrCtControllerCmb::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (!item)
        return;
    item->itemWidth = ownerView ? 167 : 64;
    item->itemHeight = ownerView ? 15 : 12;
}

BOOL CGrCtControllerCmb::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/)
{
    if (QWidget* widget = HandleWidget())
        widget->setCursor(Qt::ArrowCursor);
    return TRUE;
}

} // namespace jx
