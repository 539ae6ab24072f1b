// The lane chooser in the controller lane's top-left corner: "VELOCITY",
// "TEMPO" and the controllers 1 to 127 with their names. The lane goes by
// the item's index (0 velocities, 1 tempo, i >= 2 controller i - 1); each
// item's data is 255, 254 or the controller number. The items are drawn by
// the control itself.
#pragma once

#include "Controls/CComboBox.h"

#include <QPointer>

class QAbstractItemDelegate;

namespace jx {

class CGrCtControllerCmb : public CComboBox {
    DECLARE_DYNAMIC(CGrCtControllerCmb)

public:
    static constexpr UINT kControlId = 32972;
    static constexpr DWORD_PTR kVelocityData = 255;
    static constexpr DWORD_PTR kTempoData = 254;

    CGrCtControllerCmb();
    // Takes its painting off a widget that may outlive it.
    ~CGrCtControllerCmb() override;

    // Made as a child of the lane's view, `height` rows of 18 pixels deep
    // when dropped down.
    BOOL CreateFor(CWnd* view, int width, int height);
    // The field, 15, 17 or 20 pixels high for a ruler up to 16, below 20,
    // or 20 and more pixels high, sits flush with the ruler's bottom.
    void PlaceAt(int width, int height);
    // Fills the items.
    int OnCreate(LPCREATESTRUCT cs) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    // An item, and the selection field, in light Arial on white; the row
    // under the mouse in the open list in white on black.
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // The arrow, never the lane's own cursors.
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    CWnd* ownerView = nullptr;

private:
    void FillItems();
    // The list's rows and the field are painted through DrawItem.
    void InstallItemPainting();

    QPointer<QObject> m_pFieldPainter;
    QPointer<QAbstractItemDelegate> m_pRowPainter;
};

} // namespace jx
