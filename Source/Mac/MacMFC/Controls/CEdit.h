// A single-line edit field.
#pragma once

#include "CWnd.h"

namespace jx {

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit();
    ~CEdit() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // -1 removes the selection, (0, -1) selects all, any other pair the
    // characters from start up to end. Nothing without a window.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // Whether the last change can be taken back; FALSE without a window.
    BOOL CanUndo() const;
    // Takes back the last change; FALSE when there is none.
    BOOL Undo();
    // Forgets every change made so far (text, cursor and selection stay).
    void EmptyUndoBuffer();

    // A QLineEdit aligned by ES_LEFT, ES_CENTER or ES_RIGHT; multi-line
    // styles still make one line.
    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;
};

} // namespace jx
