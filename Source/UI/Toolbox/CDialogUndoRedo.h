// The drop-down under the Undo and Redo buttons: the names of the steps
// that can be undone (most recent first) or redone (next first). Moving
// the pointer down the list highlights the steps from the top to the row
// under it and the label counts them; releasing the button undoes or
// redoes that many steps at once. The main window makes one at start-up,
// keeps it hidden, and fills, places and shows it for each drop-down.
#pragma once

#include "CMenuListBox.h"
#include "Controls/CDialog.h"

namespace jx {

class CDocument;

class CDialogUndoRedo : public CDialog {
    DECLARE_DYNAMIC(CDialogUndoRedo)

public:
    static constexpr UINT kTemplateId = 25003;
    static constexpr int kListId = 35018;
    static constexpr int kLabelId = 35019;
    // "Undo %i actions", "Redo %i actions", "Undo 1 action", "Redo 1 action".
    static constexpr UINT kIdsUndoCount = 61600;
    static constexpr UINT kIdsRedoCount = 61601;
    static constexpr UINT kIdsUndoOne = 61602;
    static constexpr UINT kIdsRedoOne = 61603;
    // Rows shown at most before the list scrolls, and the label's height.
    static constexpr int kMaxVisibleRows = 31;
    static constexpr int kLabelHeight = 19;
    static constexpr int kWidth = 200;

    explicit CDialogUndoRedo(CWnd* parent);
    ~CDialogUndoRedo() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Moves over the popup (its client coordinates) and the list's reports:
    // (-1, n) counts n + 1 steps, (0, 0) clears the label.
    void OnMouseMove(UINT flags, CPoint point) override;
    // Performs: undoes or redoes the highlighted steps on the active view's
    // document, lays the score out and updates its views, and hides.
    void OnOK() override;
    // Losing activation hides the popup without undoing anything.
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;

    // Fills the list for the command (57643 undo, 57644 redo) from the
    // score document's history and shows the popup below the button (screen
    // coordinates). False, showing nothing, without a score document.
    bool ShowFor(UINT command, CDocument* document, const CRect& button);
    // Left = the button's left, top = its bottom, 200 wide, the row height
    // times the smaller of count + 1 and 31, plus 19.
    void PlaceBelow(const CRect& button, int count);
    int GetRowHeight();

    CMenuListBox m_list;
    UINT m_nCommand;

private:
    bool m_bEnding = false;
};

} // namespace jx
