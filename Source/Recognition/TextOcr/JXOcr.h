// The program's own text engine: the bands of a page between its staves
// are cut into blobs and lines, every blob is read by the glyph recognizer,
// and the characters are assembled into lines and words. Text leaves the
// engine as UTF-8.
#pragma once

#include "Glyphs/GlyphRecognizer.h"
#include "TextOcr/OcrInterpreter.h"
#include "TextOcr/TextOcr.h"

#include <list>
#include <memory>
#include <vector>

namespace jx {

class CImage;

class CJXOcr final : public CTextOcr {
public:
    // The front (not owned) may be null: words are then read by the glyph
    // recognizer alone.
    CJXOcr(vantor::Vantor* front, CPageResult* pageResult);
    ~CJXOcr() override;

    void RecognizePage(const TRecogPageInfo& page, const TStaveList& staves, CProgressInterface* progress) override;
    void RecognizeArea(const TRecogPageInfo& page, const CRect& area) override;
    void RecognizeWord(const TRecogPageInfo& page, const CRect& area) override;
    // This engine reads no numbers: the area is recorded as one
    // unrecognized character.
    int RecognizeNumber(const TRecogPageInfo& page, const CRect& area) override;
    const TOcrCharList& GetChars() const override { return m_recognizer.GetResults().chars; }
    TOcrCharList& GetChars() override { return m_recognizer.GetResults().chars; }
    const std::vector<TOcrCharList>& GetLines() const override { return m_recognizer.GetResults().lines; }
    std::vector<TOcrCharList>& GetLines() override { return m_recognizer.GetResults().lines; }
    const std::vector<TOcrLine>& GetLineInfos() const override { return m_recognizer.GetResults().lineInfos; }
    void Interpret(CLocPage& locator) override;
    void Restart() override;
    std::string Dump() const override;

    // The bands above the first stave, between staves and below the last.
    void BuildTextAreas(const TRecogPageInfo& page, const TStaveList& staves);
    const std::list<CRect>& GetTextAreas() const { return m_areas; }
    CGlyphRecognizer& GetRecognizer() { return m_recognizer; }

    // Drops accepted dots and commas that overlap another character: pieces
    // of letters the segmentation cut off.
    void RemoveOverlappedDots();
    // Drops accepted dots and commas that follow no character closely on
    // its rows: a full stop or comma ends a word, a speck of a scan ends
    // none, and one left standing would start a line or widen a line's
    // gaps until its words ran together.
    void RemoveStrayDots();
    // Asks the Tesseract library, one character at a time, whether the
    // small umlauts and the sharp s are what they seem; does nothing
    // without the library's data or the page's picture.
    void CheckUmlauts(const TRecogPageInfo& page);

    // What the character net read in the text areas, sorted by x, then y.
    std::vector<std::shared_ptr<vantor::ComplexSymbolData>>& GetNetSymbols() { return m_netSymbols; }
    // Glyphs the segmenter found umlaut dots over: the net's separate
    // reading of the dots goes, and a glyph the tree read as no vowel takes
    // the character net's best vowel with the dots.
    void ReadUmlautVowels();
    // Lets the net's answers correct, replace or add characters of the
    // character list (kept sorted by left edge).
    void MergeNetSymbols();
    // A glyph the tree rejected takes the net's reading when the net is
    // sure of it or agrees with the tree's second choice; false when it
    // stays rejected.
    static bool AnswerRejectedGlyph(TOcrChar& character, const vantor::ComplexSymbolData& symbol);
    // Glyphs of a word the tree rejected while its second choice was a
    // letter, and no symbol of the net's own reading answered: the net's
    // object cut joined them with a neighbour that the strokes of a worn
    // scan touch. The net reads each glyph's own box; only a letter is
    // taken (numerals are the tuplet, ottava and fingering passes' own).
    void ReadRejectedLetters();
    // Makes the character what the net read; false when the net's best
    // class is no character the engine takes.
    static bool ApplyNetAnswer(TOcrChar& character, const vantor::ComplexSymbolData& symbol);

    // A symbol code's character; codes above 95 leave text as it was.
    static void CodeToChar(int code, CString& text);
    // A glyph label's symbol code; 0 for none.
    static int CharToCode(const CString& text);

private:
    // How many of the net's ranked classes are searched for a vowel.
    static constexpr int kRankedVowels = 4;

    void RecognizeAreas(const TRecogPageInfo& page, const CRect& rect, CProgressInterface* progress);
    // The characters the glyph tree rejected that the character net
    // clearly reads as a digit take that digit, and so do those the net of
    // the ten numerals reads as the tree's own best label where the
    // character net sees no digit.
    void ReadRejectedDigits();
    // The pieces of one glyph the tree cut, some of which it rejected,
    // become one character when the character net clearly reads the whole
    // glyph as a digit.
    void ReadCutDigit(TOcrCharList& pieces, const CRect& glyph) const;
    void ClassifyBlobs(const TRecogPageInfo& page, std::unique_ptr<CImage> image, CProgressInterface* progress);
    void Assemble();
    void ReadNetSymbols(CProgressInterface* progress);
    // Moves the cursor onto the first character inside the symbol's box;
    // the pieces after it go when the net is sure of one character.
    bool FindCharsUnderSymbol(std::size_t& cursor, const vantor::ComplexSymbolData& symbol);

    vantor::Vantor* m_front;
    std::vector<std::shared_ptr<vantor::ComplexSymbolData>> m_netSymbols;
    CGlyphRecognizer m_recognizer;
    std::list<CRect> m_areas;
    // The inverted crop rejected glyphs are read again from.
    std::unique_ptr<CImage> m_page;
    COcrInterpreter m_interpreter;
};

} // namespace jx
