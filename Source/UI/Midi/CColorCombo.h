// A drop-down list of colours: each entry a 50 x 50 swatch of its colour
// beside its text. The channel editor of the MIDI event rows is one.
#pragma once

#include "CString.h"
#include "Controls/CComboBox.h"

#include <memory>
#include <vector>

namespace jx {

class CColorCombo : public CComboBox {
    DECLARE_DYNAMIC(CColorCombo)

public:
    class ColorComboItem : public CComboBox::Item {
    public:
        ColorComboItem(COLORREF colour, const CString& label) : color(colour), text(label) {}
        // The swatch as the entry's icon, and the text.
        void InsertInto(QComboBox* combo, int index) override;

        COLORREF color;
        CString text;
    };

    CColorCombo();
    ~CColorCombo() override;

    // Appends an entry; its index.
    int AddColor(COLORREF color, const CString& text);
    // Height: the font's; width: that height, the text's width and 3.
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    // A drop-down list of entries of one height.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    std::vector<std::unique_ptr<ColorComboItem>> items;
};

} // namespace jx
