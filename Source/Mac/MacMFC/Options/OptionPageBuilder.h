// Writes the preferences pages of an options owner: pages, their group boxes
// and the controls of the item registered last. It also places them: a page
// is 500 units wide, group boxes stack from the top, and each box holds rows
// of controls, one row after the other.
#pragma once

#include "CString.h"
#include "Geometry.h"
#include "WinTypes.h"

#include <vector>

namespace jx {

class IPropertiesOwner;

class OptionPageBuilder {
public:
    static constexpr int kPageWidth = 500;

    explicit OptionPageBuilder(IPropertiesOwner& owner) : m_owner(owner) {}

    // A new page, laid out from its top.
    void Page(int titleTextId);
    // A group box with room for `rows` rows below the one before; rows are
    // then taken from it. With no rows the page lays the box out itself and
    // its controls carry no rectangles.
    void Frame(int titleTextId, int rows);
    void Frame(const CString& title, int rows);

    // The next row of the current box, or a row taken before.
    CRect Row();
    CRect RowAt(int index) const;
    // Column `column` of `columns` equal columns of a row.
    static CRect Column(const CRect& row, int column, int columns);

    // The controls below go to the item registered last, each on a new row;
    // a caption or label may be empty. Lists store the chosen index, or
    // the chosen text in a text item.
    void CheckBox(const CString& caption);
    void CheckBox(UINT captionTextId);
    void List(const CString& label, const std::vector<CString>& entries);
    void List(const CString& label, const std::vector<UINT>& entryTextIds);
    // A whole number typed or stepped within the range.
    void Number(const CString& label, int minimum, int maximum);
    void Number(const CString& label, int minimum, int maximum, const CRect& row);
    void Fraction(const CString& label, double minimum, double maximum);
    // A label, the "Change" button and the swatch of a colour.
    void Colour(const CString& label);
    // A slider with its value shown through the format.
    void Slider(const CString& label, int minimum, int maximum, const CString& format);
    void Button(UINT captionTextId);

    IPropertiesOwner& Owner() const { return m_owner; }

private:
    // The label's and the control's parts of a row.
    static CRect LabelPart(const CRect& row);
    static CRect FieldPart(const CRect& row);
    void Label(const CString& label, const CRect& row);
    void StartFrame(int rows);

    IPropertiesOwner& m_owner;
    int m_nPageBottom = 0;       // where the next box starts
    CRect m_frame;
    int m_nRowsTaken = 0;
};

} // namespace jx
