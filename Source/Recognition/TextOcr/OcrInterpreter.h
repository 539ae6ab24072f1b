// Turns a page engine's recognized lines into score items: phrases that
// name a direction (dynamics, crescendo and tempo-change words, tempo
// words, jumps, trills, ottava marks) become those items, every other
// phrase with letters a text item in a style of its size and slant.
// Lyrics are not made here.
#pragma once

#include "TextOcr/OcrRecords.h"

namespace jx {

class CLocPage;
class CTextOcr;

struct TOcrMark {
    const char* key;
    const char* tag;
    int value;
    bool exact;          // case-sensitive match
    const char* display; // the word the item shows; empty for none
};

class COcrInterpreter {
public:
    explicit COcrInterpreter(CTextOcr& owner) : m_owner(owner) {}
    virtual ~COcrInterpreter() = default;

    // Every line of the engine, in order.
    void Interpret(CLocPage& locator);
    void InterpretLine(TOcrCharList& line, CLocPage& locator);
    // Directions of up to five words, longest first; true when every word
    // of the line became one.
    bool InterpretMarks(TOcrCharList& line, int y, CLocPage& locator);
    // False only when the text names no direction.
    bool InterpretMark(const CString& text, const CRect& rect, CLocPage& locator);
    // The first row of the mark table that matches, after the text's
    // doubtful marks are removed, and once more without its points and
    // dashes; null when none.
    static const TOcrMark* LookUpMark(const CString& text);

private:
    CTextOcr& m_owner;
};

} // namespace jx
