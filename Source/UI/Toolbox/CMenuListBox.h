// The list of the undo and redo drop-down. It behaves like a menu: the
// pointer over row n highlights rows 0 to n (the next n + 1 steps), and
// releasing the button performs them through the owner dialog, which shows
// the count and does the steps.
#pragma once

#include "Controls/CListBox.h"

namespace jx {

class CDialogUndoRedo;

class CMenuListBox : public CListBox {
    DECLARE_DYNAMIC(CMenuListBox)

public:
    CMenuListBox();
    ~CMenuListBox() override;

    // Points are in the list's client coordinates. A move reports to the
    // owner's mouse-move handler: (-1, n) for rows 0 to n highlighted,
    // (0, 0) for the pointer above the list.
    void OnMouseMove(UINT flags, CPoint point) override;
    // Handled here, so that the press alone changes nothing.
    void OnLButtonDown(UINT flags, CPoint point) override;
    // Highlights as a move does, then performs through the owner.
    void OnLButtonUp(UINT flags, CPoint point) override;
    // The list's viewport hands its button presses and releases to the
    // handlers above.
    void RouteMouseButtons();

    // The row the pointer was last over; -1 for none (above the list, or
    // an empty list).
    int m_nHoverRow = 0;
    CDialogUndoRedo* m_pOwnerDialog = nullptr;

private:
    // The row under a point at or below the top: the row height steps down
    // from the top row, and points below the last row give the last row.
    int RowAt(CPoint point) const;
    // Rows 0 to n selected, the rest not; n = -1 clears.
    void HighlightThrough(int n);
};

} // namespace jx
