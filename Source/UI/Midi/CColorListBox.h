// A list whose rows are a colour swatch and a text, drawn in the theme's
// list colours; the selection dialog lists voices and channels in it.
#pragma once

#include "CString.h"
#include "Controls/CListBox.h"

#include <memory>
#include <vector>

namespace jx {

class CColorListBox : public CListBox {
    DECLARE_DYNAMIC(CColorListBox)

public:
    struct Item {
        COLORREF color = 0;
        CString text;
    };

    CColorListBox();
    ~CColorListBox() override;

    // Appends a row; its index.
    int AddColor(COLORREF color, const CString& text);
    int AddColorItem(COLORREF color, const CString& text) { return AddColor(color, text); }
    // Frame in theme colour 23 (selected or focused) or 0, the swatch
    // square within it, the text beside it in theme colour 24 or 1.
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    void OnDestroy() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Draw the texts in Arial as high as the row.
    BYTE useArialFont = 0;

private:
    std::vector<std::unique_ptr<Item>> m_items;
};

} // namespace jx
