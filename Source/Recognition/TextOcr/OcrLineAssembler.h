// Turns the in-house engine's characters (sorted by left edge, page
// pixels) into text lines and words: each character joins the line it
// fits or opens one, lines are ordered top to bottom, broken and
// misread characters are mended from their place in the line, and every
// line is cut into words at its wide gaps. Fills the word list, the line
// results and the line facts of the glyph recognizer's results.
#pragma once

#include "TextOcr/OcrLineModel.h"
#include "TextOcr/OcrRecords.h"

#include <vector>

namespace jx {

class CGlyphRecognizer;

class COcrLineAssembler {
public:
    explicit COcrLineAssembler(CGlyphRecognizer& recognizer);
    COcrLineAssembler(const COcrLineAssembler&) = delete;
    COcrLineAssembler& operator=(const COcrLineAssembler&) = delete;

    void Run();

    // The baseline's y at x (x = -1 gives the first point's y).
    static double BaselineAt(const COcrLineModel& m, int x);
    // Whether c is of the line's tall letters.
    static bool IsTall(const COcrLineModel& m, const TOcrChar& c);
    // Whether c reaches below the line's baseline.
    static bool HasDescender(const COcrLineModel& m, const TOcrChar& c);

    // The steps of Run, each on the character list as Run leaves it.
    void AssignLines();
    void ResolveOverlaps();
    void ChordWords();
    void BuildWords();
    // Reads the union of two neighbours as one glyph; c takes the answer
    // when it is above 0.
    double JoinGlyphs(TOcrChar& c, const TOcrChar& n);
    void FixChar(const COcrLineModel& m, TOcrChar& c);
    // Cuts the group at its first word gap and returns what follows it.
    TOcrCharList SplitWord(TOcrCharList& group) const;
    TOcrChar BuildWord(const TOcrCharList& group) const;

    const std::vector<COcrLineModel>& GetModels() const { return m_models; }

private:
    const COcrLineModel* ModelOf(int line) const;
    void RejectLinesWithoutText();
    void RemoveDuplicates();
    void FillLineResults();
    // Reads the glyph again from the page image, in page pixels.
    double ReadAgain(const CRect& rect, TOcrChar& character);

    CGlyphRecognizer& m_recognizer;
    COcrResults& m_results;
    std::vector<COcrLineModel> m_models;
};

// The engine's Mac OS Roman umlaut bytes (and the sharp s) as UTF-8; text
// that already is UTF-8 stays as it is.
CString OcrTextToUtf8(const CString& text);
// The same for every text of the four lists.
void OcrResultsToUtf8(COcrResults& results);

} // namespace jx
