// The in-place editor of a text block over the score view: the lines being
// typed, the caret and the selection, drawn over the score at the place the
// text will stand. The controller opens it for a new text or rehearsal mark,
// an existing text item or one lyric line, hands it the view's keys and
// pointer, and writes its text back into the score when the editing ends.
#pragma once

#include "Geometry.h"
#include "Items/CTextData.h"

#include <cstdint>
#include <memory>

namespace jx {

class CDC;
class CETextStyleMgr;
class CString;
class CTextDataDrawer;
class IScoreContextView;

class CTextEditor {
public:
    // The view timer that blinks the caret, and its period.
    static constexpr int kBlinkTimer = 3;
    static constexpr unsigned kBlinkPeriodMs = 500;
    // The lyric style: the block is centred on the anchor.
    static constexpr int kLyricStyle = 1;

    // The view may be null (no blink timer).
    CTextEditor(std::int32_t x, std::int32_t y, double zoom, IScoreContextView* view, const CETextStyleMgr* styles);
    virtual ~CTextEditor();
    CTextEditor(const CTextEditor&) = delete;
    CTextEditor& operator=(const CTextEditor&) = delete;

    virtual void CaretRight();
    virtual void CaretLeft();
    virtual void ClampCaret();
    // Vertical moves keep the column.
    virtual int ColumnAfterLineChange(int character) { return character; }
    virtual void Backspace(bool force);
    virtual std::unique_ptr<CTextDataDrawer> CreateDrawer(CDC* dc, const CTextData& text,
                                                         const CETextStyleMgr* styles, double zoom, bool centred);

    // Recomputes the block's rectangle; the caret blinks at 1 Hz after
    // showing for the first half-second of every restart.
    void Draw(CDC* dc, bool showCaret);
    // False outside the block; otherwise the caret goes before the character
    // under the point and the selection's end (and with newAnchor its
    // anchor) follows.
    bool PlaceCaretAt(CPoint point, bool newAnchor);
    // Bit 1 of the buttons: the left button is held.
    void ExtendSelectionTo(CPoint point, std::uint32_t buttons);
    // Virtual keys; always true.
    bool HandleKey(int key, bool shift);
    // Control characters are refused unless forced.
    bool InsertChar(std::int32_t character, bool force);
    // The clipboard's text: line feeds break lines, other control
    // characters are dropped.
    void Paste();
    // The selected text with CR LF between lines, onto the clipboard.
    void Copy();
    void Cut();
    CString GetSelectedText() const;
    bool HasSelection() const { return anchorChar != endChar || anchorLine != endLine; }
    bool IsCaretAtStart() const { return caretLine == 0 && caretChar == 0; }
    bool IsCaretAtEnd() const;
    void RestartBlink();

    const CTextData& GetText() const { return text; }
    void SetText(const CTextData& data) { text = data; }
    void SetStyle(int style) { text.styleIndex = style; }
    bool IsModified() const { return modified; }
    void SetModified() { modified = true; }
    const CRect& GetRect() const { return rect; }
    CPoint GetAnchor() const { return anchor; }
    int GetCaretChar() const { return caretChar; }
    int GetCaretLine() const { return caretLine; }
    void SetCaret(int character, int line);
    // The selection as four indexes (either order).
    void SetSelection(int fromChar, int fromLine, int toChar, int toLine);
    std::int32_t GetSeparator() const { return separator; }
    void SetSeparator(std::int32_t value) { separator = value; }

private:
    void DeleteSelection();
    void DeleteForward();
    void Enter();
    void ClearSelection() { anchorChar = endChar = anchorLine = endLine = 0; }
    // The selection's ends, earlier first.
    void OrderedSelection(int& fromChar, int& fromLine, int& toChar, int& toLine) const;

    std::int64_t blinkStart = 0;
    bool modified = false;
    CPoint anchor;
    CRect rect;
    CTextData text;
    const CETextStyleMgr* styles;
    int caretChar = 0, caretLine = 0;
    int anchorChar = 0, endChar = 0, anchorLine = 0, endLine = 0;
    double zoom;
    IScoreContextView* view;
    std::int32_t separator = 0;
};

} // namespace jx
