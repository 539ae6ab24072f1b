/*
 * Edits a block of text in place, with a caret and a selection that are both kept as character and
 * line positions. Keys, typed characters and clipboard calls move the caret or change the text,
 * and the caret is clamped to the text afterwards. Draw measures the block and stores its
 * rectangle, which the pointer functions use for hit-testing, so it has to run again after an edit
 * before clicks match the text. The selection runs from a fixed anchor to a moving end, and either
 * may come first.
 */
#include "CTextEditor.h"

#include "CTextDataDrawer.h"
#include "ClipboardText.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "IScoreContextView.h"
#include "TextConversion.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <climits>

namespace jx {

namespace {

constexpr std::int64_t kBlinkHalfPeriodNs = 500'000'000;
constexpr COLORREF kSelectionColour = 0xAAAAAA;

// The values are those of the Windows virtual-key codes.
enum EditorKey : int {
    keyBackspace = 8,
    keyEnter = 13,
    keyPageUp = 33,
    keyPageDown = 34,
    keyEnd = 35,
    keyHome = 36,
    keyLeft = 37,
    keyUp = 38,
    keyRight = 39,
    keyDown = 40,
    keyDelete = 46,
};

std::int64_t MonotonicNow()
{
    // The steady clock never runs backwards, so a change of the system time can't upset the
    // blinking.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsControlCharacter(std::int32_t c) { return (c >= 0 && c < 32) || c == 127; }

// Hit-testing the pointer measures the text outside a paint pass, on an
// image of its own.
class EditorMeasuringCanvas {
public:
    EditorMeasuringCanvas() : image(1, 1, QImage::Format_ARGB32)
    {
        // The single pixel is never shown; it only gives the painter a device to measure text
        // against.
        painter.begin(&image);
        dc.Attach(&painter);
    }
    ~EditorMeasuringCanvas()
    {
        // The device context lets go of the painter before the painter ends, and the painter ends
        // before the image it paints on is destroyed.
        dc.Detach();
        painter.end();
    }
    EditorMeasuringCanvas(const EditorMeasuringCanvas&) = delete;
    EditorMeasuringCanvas& operator=(const EditorMeasuringCanvas&) = delete;

    QImage image;
    QPainter painter;
    CDC dc;
};

} // namespace

// The 100 by 100 rectangle is provisional and holds until Draw measures the text.
CTextEditor::CTextEditor(std::int32_t x, std::int32_t y, double zoom, IScoreContextView* view,
                         const CETextStyleMgr* styles)
    : anchor(x, y), rect(x, y, x + 100, y + 100), styles(styles), zoom(zoom), view(view)
{
    RestartBlink();
}

CTextEditor::~CTextEditor()
{
    // Without this the view's timer would go on running for an editor that no longer exists.
    if (view)
        view->StopViewTimer(kBlinkTimer);
}

void CTextEditor::RestartBlink()
{
    // Setting the start to now puts the caret at the beginning of its visible phase, so it shows
    // right after a key or click.
    blinkStart = MonotonicNow();
    if (view)
        view->StartViewTimer(kBlinkTimer, kBlinkPeriodMs);
}

std::unique_ptr<CTextDataDrawer> CTextEditor::CreateDrawer(CDC* dc, const CTextData& data,
                                                           const CETextStyleMgr* styleTable, double scale,
                                                           bool centred)
{
    return std::make_unique<CTextDataDrawer>(dc, &data, styleTable, scale, centred ? 1 : 0);
}

// ---- Caret ------------------------------------------------------------------------------------------

void CTextEditor::CaretRight() { ++caretChar; }

// May leave the caret at -1; callers clamp it afterwards.
void CTextEditor::CaretLeft() { --caretChar; }

void CTextEditor::ClampCaret()
{
    // The line comes first, because the length that limits the character is that of the clamped
    // line. The inner max keeps the upper bound from falling below 0 when there are no lines.
    caretLine = std::clamp(caretLine, 0, std::max(0, text.LineCount() - 1));
    caretChar = std::clamp(caretChar, 0, text.LineLength(caretLine));
}

void CTextEditor::SetCaret(int character, int line)
{
    caretChar = character;
    caretLine = line;
    ClampCaret();
}

// Stores the positions unclamped and leaves the caret where it is.
void CTextEditor::SetSelection(int fromChar, int fromLine, int toChar, int toLine)
{
    anchorChar = fromChar;
    anchorLine = fromLine;
    endChar = toChar;
    endLine = toLine;
}

bool CTextEditor::IsCaretAtEnd() const
{
    const int last = text.LineCount() - 1;
    return caretLine == last && caretChar == text.LineLength(last);
}

void CTextEditor::OrderedSelection(int& fromChar, int& fromLine, int& toChar, int& toLine) const
{
    const bool anchorFirst = anchorLine < endLine || (anchorLine == endLine && anchorChar <= endChar);
    fromChar = anchorFirst ? anchorChar : endChar;
    fromLine = anchorFirst ? anchorLine : endLine;
    toChar = anchorFirst ? endChar : anchorChar;
    toLine = anchorFirst ? endLine : anchorLine;
}

// ---- Drawing and the pointer ----------------------------------------------------------------------------

void CTextEditor::Draw(CDC* dc, bool showCaret)
{
    // Without a device the block is only measured.
    std::unique_ptr<EditorMeasuringCanvas> canvas;
    if (dc == nullptr)
        canvas = std::make_unique<EditorMeasuringCanvas>();
    // The canvas is declared before the drawer and so outlives it, as the drawer may use the
    // canvas's device context.
    std::unique_ptr<CTextDataDrawer> drawer = CreateDrawer(dc ? dc : &canvas->dc, text, styles, zoom, false);
    const int width = drawer->MaxPrefixLineWidth();
    // Lyrics stay centred on the anchor: at x 200 with a width of 60, left becomes 170 and right
    // 235. Starting from the anchor, not from the old left edge, keeps repeated draws from
    // drifting.
    if (text.styleIndex == kLyricStyle)
        rect.left = anchor.x - width / 2;
    rect.right = rect.left + width + 5;
    rect.bottom = rect.top + drawer->Height();
    if (dc == nullptr)
        return;
    if (HasSelection()) {
        CBrush brush(kSelectionColour);
        CPen pen(PS_SOLID, 0, kSelectionColour);
        CBrush* oldBrush = dc->SelectObject(&brush);
        CPen* oldPen = dc->SelectObject(&pen);
        int fromChar = 0, fromLine = 0, toChar = 0, toLine = 0;
        OrderedSelection(fromChar, fromLine, toChar, toLine);
        // Painted before the text, which would otherwise be covered.
        drawer->DrawSelection(dc, rect.left, rect.top, fromChar, fromLine, toChar, toLine);
        // The old pen and brush go back in before the local ones selected here are destroyed.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    drawer->Draw(rect.left, rect.top);
    // The caret shows in even half periods: 0.3 s after a restart gives 0 and shows it, 0.7 s
    // gives 1 and hides it, 1.2 s gives 2 and shows it again.
    if (showCaret && ((MonotonicNow() - blinkStart) / kBlinkHalfPeriodNs) % 2 == 0)
        drawer->DrawCaret(rect.left, rect.top, caretChar, caretLine, true);
}

bool CTextEditor::PlaceCaretAt(CPoint point, bool newAnchor)
{
    if (!rect.PtInRect(point))
        return false;
    EditorMeasuringCanvas canvas;
    std::unique_ptr<CTextDataDrawer> drawer = CreateDrawer(&canvas.dc, text, styles, zoom, false);
    drawer->HitTest(point.x - rect.left, point.y - rect.top, caretChar, caretLine);
    ClampCaret();
    endChar = caretChar;
    endLine = caretLine;
    // While dragging, the anchor stays put and only the end follows the caret, which is what makes
    // the selection grow.
    if (newAnchor) {
        anchorChar = caretChar;
        anchorLine = caretLine;
    }
    RestartBlink();
    return true;
}

void CTextEditor::ExtendSelectionTo(CPoint point, std::uint32_t buttons)
{
    if ((buttons & 1) != 0 && rect.PtInRect(point))
        PlaceCaretAt(point, false);
}

// ---- Keys ---------------------------------------------------------------------------------------------

bool CTextEditor::HandleKey(int key, bool shift)
{
    // The selection has to start where the caret stood before the key moves it. With the caret at
    // 3, shift and right give anchor 3 and end 4.
    if (shift && !HasSelection()) {
        anchorChar = endChar = caretChar;
        anchorLine = endLine = caretLine;
    }
    bool known = true;
    switch (key) {
    case keyBackspace: Backspace(false); break;
    case keyEnter: Enter(); break;
    case keyPageUp:
        caretLine = 0;
        caretChar = ColumnAfterLineChange(caretChar);
        ClampCaret();
        break;
    case keyPageDown:
        // ClampCaret turns INT_MAX into the last line, and in the same way a character of INT_MAX
        // into the end of its line.
        caretLine = INT_MAX;
        caretChar = ColumnAfterLineChange(caretChar);
        ClampCaret();
        break;
    case keyHome: caretChar = 0; break;
    case keyEnd:
        caretChar = INT_MAX;
        ClampCaret();
        break;
    case keyLeft:
        // At the start of a later line the caret goes to the end of the line above; on the first
        // line the clamp holds it at 0.
        if (caretChar > 0 || caretLine == 0) {
            CaretLeft();
            ClampCaret();
        } else {
            --caretLine;
            caretChar = INT_MAX;
            ClampCaret();
        }
        break;
    case keyUp:
        --caretLine;
        caretChar = ColumnAfterLineChange(caretChar);
        ClampCaret();
        break;
    case keyRight:
        if (caretChar >= text.LineLength(caretLine) && caretLine < text.LineCount() - 1) {
            ++caretLine;
            caretChar = 0;
        } else {
            CaretRight();
            ClampCaret();
        }
        break;
    case keyDown:
        ++caretLine;
        caretChar = ColumnAfterLineChange(caretChar);
        ClampCaret();
        break;
    case keyDelete: DeleteForward(); break;
    default: known = false; break;
    }
    if (shift) {
        endChar = caretChar;
        endLine = caretLine;
    } else if (known) {
        // A key not handled above leaves the selection alone.
        ClearSelection();
    }
    RestartBlink();
    return true;
}

// ---- Editing --------------------------------------------------------------------------------------------

void CTextEditor::DeleteSelection()
{
    int fromChar = 0, fromLine = 0, toChar = 0, toLine = 0;
    OrderedSelection(fromChar, fromLine, toChar, toLine);
    // Deletion runs backwards from the end of the range, and a line break costs one step like a
    // character. From character 2 of a four-character line to character 1 of the next it takes
    // four steps: one character, the break, two characters.
    caretChar = endChar = toChar;
    caretLine = endLine = toLine;
    ClampCaret();
    while (caretLine > fromLine || (caretLine == fromLine && caretChar > fromChar)) {
        const int before = caretChar + caretLine * 0x10000;
        // The selection is still set here, so an unforced Backspace would call DeleteSelection
        // again without end.
        Backspace(true);
        // A step that moves nothing ends the loop, which could otherwise run forever.
        if (caretChar + caretLine * 0x10000 == before)
            break;
    }
    ClearSelection();
    modified = true;
}

void CTextEditor::Backspace(bool force)
{
    if (force || !HasSelection()) {
        if (caretChar > 0) {
            --caretChar;
            text.DeleteChar(caretChar, caretLine);
            modified = true;
        } else if (caretLine > 0) {
            --caretLine;
            // The length is read before the join, so the caret lands on the seam between the two
            // lines.
            caretChar = text.LineLength(caretLine);
            text.JoinLines(caretLine);
            modified = true;
        }
    } else {
        DeleteSelection();
    }
    ClampCaret();
}

void CTextEditor::DeleteForward()
{
    if (HasSelection()) {
        DeleteSelection();
    } else if (caretChar < text.LineLength(caretLine)) {
        text.DeleteChar(caretChar, caretLine);
        modified = true;
    } else if (caretLine < text.LineCount() - 1) {
        // At the end of a line the next line is pulled up, and the caret stays in place.
        text.JoinLines(caretLine);
        modified = true;
    }
    ClampCaret();
}

void CTextEditor::Enter()
{
    if (HasSelection())
        DeleteSelection();
    ClampCaret();
    text.SplitLine(caretChar, caretLine);
    ++caretLine;
    caretChar = 0;
    modified = true;
}

bool CTextEditor::InsertChar(std::int32_t character, bool force)
{
    // A rejected character changes nothing, not even the selection; force lets control characters
    // through.
    if (!force && IsControlCharacter(character))
        return false;
    if (HasSelection())
        DeleteSelection();
    ClampCaret();
    text.InsertChar(caretChar, caretLine, static_cast<char32_t>(character));
    CaretRight();
    ClampCaret();
    modified = true;
    RestartBlink();
    return true;
}

void CTextEditor::Paste()
{
    const std::u32string chars = Utf8ToUtf32(std::string(static_cast<const char*>(GetClipboardText())));
    for (const char32_t c : chars) {
        // Line ends of the form "\r\n" give one new line, as "\r" is dropped as a control
        // character; tabs are dropped too. The first character or line break inserted replaces the
        // selection.
        if (c == U'\n')
            Enter();
        else if (!IsControlCharacter(static_cast<std::int32_t>(c)))
            InsertChar(static_cast<std::int32_t>(c), false);
    }
    RestartBlink();
}

CString CTextEditor::GetSelectedText() const
{
    int fromChar = 0, fromLine = 0, toChar = 0, toLine = 0;
    OrderedSelection(fromChar, fromLine, toChar, toLine);
    std::u32string selected;
    for (int line = fromLine; line <= toLine && line < text.LineCount(); ++line) {
        const std::u32string chars = text.GetLine(line);
        const auto size = static_cast<int>(chars.size());
        // The selection may point past the text, so both ends are clamped to the line, and "to"
        // never falls below "from".
        const int from = std::clamp(line == fromLine ? fromChar : 0, 0, size);
        const int to = std::clamp(line == toLine ? toChar : size, from, size);
        if (line > fromLine)
            selected += U"\r\n";
        selected += chars.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    }
    return CString(Utf32ToUtf8(selected).c_str());
}

void CTextEditor::Copy()
{
    if (HasSelection())
        SetClipboardText(GetSelectedText());
}

void CTextEditor::Cut()
{
    if (!HasSelection())
        return;
    // The text has to be copied before DeleteSelection removes it and clears the selection.
    SetClipboardText(GetSelectedText());
    DeleteSelection();
    RestartBlink();
}

} // namespace jx
