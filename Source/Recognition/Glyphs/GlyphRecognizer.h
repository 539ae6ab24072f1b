// Recognizes the glyphs of the in-house text engine: normalises each glyph,
// measures its features and walks the tree of support-vector machines;
// small dots and dashes are told by shape, a rejected glyph is read again
// on the page and a wide one is split, and every character found is kept,
// in page coordinates, in a result list sorted from left to right.
#pragma once

#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/FeatureVector.h"
#include "Glyphs/GlyphPicture.h"
#include "Glyphs/Svm.h"
#include "TextOcr/OcrRecords.h"

#include <vector>

namespace jx {

class CImage;
class CSvmTables;

// The Mac OS Roman umlaut byte of a vowel (a, o, u, A, O, U); 0 for any
// other character.
char UmlautOf(char vowel);

class CGlyphRecognizer {
public:
    // The italic test of the text-line assembly; none reads every glyph as
    // upright.
    using ItalicTest = bool (*)(const CVector& features);

    // A recognizer over the program's built-in tables.
    CGlyphRecognizer();
    // A recognizer over other tables, which must outlive it. Tables that did
    // not load make it reject every glyph.
    explicit CGlyphRecognizer(const CSvmTables& tables);
    CGlyphRecognizer(const CGlyphRecognizer&) = delete;
    CGlyphRecognizer& operator=(const CGlyphRecognizer&) = delete;

    // The image rejected glyphs are read again from (at the rectangles' own
    // coordinates) and the offsets added to every result rectangle.
    void SetPage(const CImage* page, int x, int y);
    void SetItalicTest(ItalicTest test) { m_italicTest = test; }
    // Forgets the results, the page and what the last glyph left behind
    // (a rejected glyph keeps the slant of the one accepted before it): the
    // recognizer then reads as a new one.
    void Restart();

    // Recognizes one glyph whose rectangle's top-left is the image's origin.
    // The character's Umlaut and countBlack are set by the caller. Returns
    // the confidence: 1 accepted, 0.25 a dot, dash or punctuation, 0
    // rejected, a weighted mean for a split glyph, -1 for umlaut dots.
    double RecognizeGlyph(const CImage* image, CRect rect, TOcrChar& character, bool allowSplit);
    // Records the rectangle as one unrecognized character.
    void AddUnrecognized(CRect rect, TOcrChar& character);
    // Ink pixels of the image in the rectangle's size placed at (x, y).
    static int CountInk(const CImage* image, CRect rect, int x, int y);
    // A rectangle in page pixels read again from the page image, without
    // splitting and without adding to the results; 0 without a page.
    double ReadPageBox(const CRect& rect, TOcrChar& character);
    // Ink of the page image in a rectangle in page pixels.
    int CountPageInk(const CRect& rect) const;

    // The tree walk from the root; an accepted "gs" becomes the byte 0xA7.
    CString ClassifyFeatures(const CVector& features);
    // The range test of an accepted code: first is 0 for a one-character
    // code (second is then its character), else the code's two characters.
    bool IsOutOfRange(const CVector& features, char first, char second) const;
    // A label code as text: "_A" is "A", "s" + letter a punctuation mark.
    static CString LabelToText(const CString& code);

    COcrResults& GetResults() { return m_results; }
    const COcrResults& GetResults() const { return m_results; }
    CSVM66& GetTree() { return m_tree; }

private:
    double RecognizeBox(const CImage* image, CRect rect, TOcrChar& character, bool allowSplit, bool addToList,
                        int& counter, int x0, int y0);
    const TOcrChar& ClassifyPicture(const CRect& box);
    double SplitAndRecognize(const CRect& box, const CImage* image, TOcrChar& character, int& counter, int x0,
                             int y0);
    int FindSplitColumn() const;
    bool IsFilledSquare(const CRect& box, const CImage* image, int x0, int y0);
    void FlushResults(bool keep, TOcrChar& character);

    const CSvmTables& m_tables;
    CSVM66 m_tree;
    CVector m_features{kGlyphFeatureCount};
    TOcrChar m_current;
    std::vector<TOcrChar> m_work;
    const CImage* m_page = nullptr;
    int m_x = 0;
    int m_y = 0;
    COcrResults m_results;
    CNormalizedPictureInterface m_picture;
    CFeatureExtractor m_extractor;
    ItalicTest m_italicTest = nullptr;
};

} // namespace jx
