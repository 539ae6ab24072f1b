// The transpose dialog's preview: a staff with the clef and key signature
// the dialog's picker shows. The clef and key are read from the dialog at
// every drawing; in key mode the clef is grey, in clef mode the key.
#pragma once

#include "Controls/CStatic.h"

namespace jx {

class CTransposeDlg;

class CThumbKey : public CStatic {
    DECLARE_DYNAMIC(CThumbKey)

public:
    static constexpr int kFontHeight = 62;
    static constexpr int kLineDistance = 10;
    static constexpr COLORREF kGrey = 0xC0C0C0;

    explicit CThumbKey(CTransposeDlg& dialog) : m_dialog(dialog) {}

    void OnDraw(CDC* dc) override;
    // The paint frame the window is bound to draws through it.
    void PreSubclassWindow() override;

    // Five lines around the rectangle's vertical centre on white; the top
    // line's y.
    static int DrawStaff(CDC& dc, const CRect& rect);
    static void DrawClef(CDC& dc, const CRect& rect, int topLine, int kind, COLORREF colour);
    static void DrawKeySignature(CDC& dc, const CRect& rect, int topLine, int kind, int key, COLORREF colour);
    // The staff steps (0 the bottom line) of the key signature's sharps or
    // flats under the clef, in their order.
    static const int* AccidentalSteps(int kind, bool sharps);

private:
    CTransposeDlg& m_dialog;
};

} // namespace jx
