/*
 * Turns calls such as Page, Frame and CheckBox into Add calls on the options owner and works out
 * the rectangles on the way. Page resets the layout, a frame takes the next free strip of the
 * page, and Row hands out that frame's rows from the top. A control attaches to the item
 * registered last, so a caller registers an item first and then asks for its control.
 */
#include "Options/OptionPageBuilder.h"

#include "Options/CPropertyLayout.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

namespace {

constexpr int kOptionPageMargin = 8;
constexpr int kOptionPageCaptionHeight = 16;   // a box's caption above its first row
constexpr int kOptionPageRowHeight = 24;
constexpr int kOptionPageLabelShare = 40;      // percent of a row left of a field
constexpr int kOptionPageChangeButtonText = 52004;   // "Change"

} // namespace

void OptionPageBuilder::Page(int titleTextId)
{
    m_owner.AddGroup(titleTextId);
    m_nPageBottom = 0;
    m_frame = CRect();
    m_nRowsTaken = 0;
}

void OptionPageBuilder::StartFrame(int rows)
{
    m_nRowsTaken = 0;
    // Without rows the frame is empty, so RowAt returns empty rectangles, and the page bottom
    // stays put, so this box takes no space in the stack.
    if (rows <= 0) {
        m_frame = CRect();
        return;
    }
    // A first box of two rows spans 8 to 80: 16 for the caption, 48 for the rows and 8 of margin.
    // The next box starts at 88.
    const int top = m_nPageBottom + kOptionPageMargin;
    m_frame = CRect(kOptionPageMargin, top, kPageWidth - kOptionPageMargin,
                    top + kOptionPageCaptionHeight + rows * kOptionPageRowHeight + kOptionPageMargin);
    m_nPageBottom = m_frame.bottom;
}

void OptionPageBuilder::Frame(int titleTextId, int rows)
{
    StartFrame(rows);
    m_owner.AddFrame(titleTextId, m_frame);
}

void OptionPageBuilder::Frame(const CString& title, int rows)
{
    StartFrame(rows);
    m_owner.AddFrame(title, m_frame);
}

// The index is not checked against the frame's row count, so a frame must be opened with enough
// rows for its controls.
CRect OptionPageBuilder::RowAt(int index) const
{
    if (m_frame.IsRectEmpty())
        return CRect();
    const int top = m_frame.top + kOptionPageCaptionHeight + index * kOptionPageRowHeight;
    return CRect(m_frame.left + kOptionPageMargin, top, m_frame.right - kOptionPageMargin,
                 top + kOptionPageRowHeight - 4);
}

CRect OptionPageBuilder::Row()
{
    return RowAt(m_nRowsTaken++);
}

CRect OptionPageBuilder::Column(const CRect& row, int column, int columns)
{
    if (row.IsRectEmpty())
        return CRect();
    // Integer division leaves a remainder unused at the right: a row 468 wide in five columns
    // gives 93 each and 3 spare.
    const int width = row.Width() / columns;
    return CRect(row.left + column * width, row.top, row.left + (column + 1) * width - 2, row.bottom);
}

CRect OptionPageBuilder::LabelPart(const CRect& row)
{
    if (row.IsRectEmpty())
        return CRect();
    // For a row from 16 to 484 the label ends at 201 and the field starts at 203. FieldPart uses
    // the same share, which keeps the two from overlapping.
    return CRect(row.left, row.top, row.left + row.Width() * kOptionPageLabelShare / 100 - 2, row.bottom);
}

CRect OptionPageBuilder::FieldPart(const CRect& row)
{
    if (row.IsRectEmpty())
        return CRect();
    return CRect(row.left + row.Width() * kOptionPageLabelShare / 100, row.top, row.right, row.bottom);
}

void OptionPageBuilder::Label(const CString& label, const CRect& row)
{
    // An empty label adds nothing, yet the field keeps its place in the right-hand part.
    if (!label.IsEmpty())
        m_owner.AddLabel(label, LabelPart(row), kBindNone, 0, 0);
}

void OptionPageBuilder::CheckBox(const CString& caption)
{
    m_owner.AddCheckBox(caption, Row(), kBindOwn);
}

void OptionPageBuilder::CheckBox(UINT captionTextId)
{
    m_owner.AddCheckBox(captionTextId, Row(), kBindOwn);
}

void OptionPageBuilder::List(const CString& label, const std::vector<CString>& entries)
{
    const CRect row = Row();
    Label(label, row);
    // The flag marks a list made from texts; nothing reads it.
    m_owner.AddComboBox(entries, FieldPart(row), kBindOwn, 1);
}

void OptionPageBuilder::List(const CString& label, const std::vector<UINT>& entryTextIds)
{
    const CRect row = Row();
    Label(label, row);
    m_owner.AddComboBox(entryTextIds, FieldPart(row), kBindOwn);
}

void OptionPageBuilder::Number(const CString& label, int minimum, int maximum)
{
    Number(label, minimum, maximum, Row());
}

void OptionPageBuilder::Number(const CString& label, int minimum, int maximum, const CRect& row)
{
    Label(label, row);
    m_owner.AddEdit(FieldPart(row), kBindOwn, kPropEditWithSpin, minimum, maximum);
}

void OptionPageBuilder::Fraction(const CString& label, double minimum, double maximum)
{
    const CRect row = Row();
    Label(label, row);
    m_owner.AddDoubleSpin(FieldPart(row), kBindOwn, minimum, maximum);
}

void OptionPageBuilder::Colour(const CString& label)
{
    const CRect row = Row();
    m_owner.AddLabel(label, Column(row, 0, 3), kBindNone, 0, 0);
    m_owner.AddButton(kOptionPageChangeButtonText, Column(row, 1, 3), kBindOwn);
    m_owner.AddLabel(0u, Column(row, 2, 3), kBindLinked, 0, 0);
}

void OptionPageBuilder::Slider(const CString& label, int minimum, int maximum, const CString& format)
{
    const CRect row = Row();
    Label(label, row);
    const CRect field = FieldPart(row);
    // Subtracting from an empty field would give edges of -48 and -52, so a box without rows
    // passes plain empty rectangles.
    if (field.IsRectEmpty()) {
        m_owner.AddSlider(CRect(), minimum, maximum, kBindOwn, kPropSliderWithText, CRect(), format);
        return;
    }
    const CRect valueText(field.right - 48, field.top, field.right, field.bottom);
    const CRect track(field.left, field.top, valueText.left - 4, field.bottom);
    m_owner.AddSlider(track, minimum, maximum, kBindOwn, kPropSliderWithText, valueText, format);
}

void OptionPageBuilder::Button(UINT captionTextId)
{
    m_owner.AddButton(captionTextId, Row(), kBindOwn);
}

} // namespace jx
