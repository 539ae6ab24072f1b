// The style editor's example: a sample text, or the style's own name when
// there is none, drawn as the score draws texts of that style, frame
// included.
#pragma once

#include "CString.h"
#include "Controls/CStatic.h"

namespace jx {

class CETextStyleMgr;

class CTextCtrl : public CStatic {
    DECLARE_DYNAMIC(CTextCtrl)

public:
    CTextCtrl() = default;

    void OnDraw(CDC* dc) override;
    // The paint frame the window is bound to draws through it.
    void PreSubclassWindow() override;

    int m_nStyle = 0;
    const CETextStyleMgr* m_pStyles = nullptr;
    CString m_strText;
};

} // namespace jx
