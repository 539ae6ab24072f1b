// Chord symbols: the name's text in the chord-symbol font, its flats and
// sharps as music-font glyphs raised a little, all centred as one.
#include "CMusicFontSet.h"

#include "GDI/CDC.h"
#include "MusicGlyphTable.h"

#include <cstdlib>
#include <vector>

namespace jx {

namespace {

constexpr int kChordTextFlatEntry = 35;
constexpr int kChordTextSharpEntry = 31;

struct ChordTextPiece {
    CString text;
    int kind = 0;
    int width = 0;
    int raise = 0;
};

} // namespace

void CMusicFontSet::DrawChordText(int x, int y, const CString& text, bool small)
{
    if (m_pFontDC == nullptr)
        return;
    const int textKind = small ? 18 : 16;
    const int glyphKind = small ? 19 : 17;
    std::vector<ChordTextPiece> pieces;
    CString run;
    auto endRun = [&] {
        if (run.IsEmpty())
            return;
        pieces.push_back({run, textKind, 0, 0});
        run = CString();
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c != 'b' && c != '#') {
            run += c;
            continue;
        }
        endRun();
        const bool flat = c == 'b';
        const char code = static_cast<char>(MusicGlyphCode(flat ? kChordTextFlatEntry : kChordTextSharpEntry));
        pieces.push_back({CString(&code, 1), glyphKind, 0, flat ? 10 : 6});
    }
    endRun();

    int total = 0;
    for (ChordTextPiece& piece : pieces) {
        SelectFont(piece.kind);
        const CSize extent = m_pFontDC->GetTextExtent(piece.text);
        piece.width = extent.cx;
        // A flat is raised by a tenth of the glyph's height, a sharp by a sixth.
        if (piece.raise != 0)
            piece.raise = std::abs(extent.cy) / piece.raise;
        total += piece.width;
    }
    int next = x - total / 2;
    for (const ChordTextPiece& piece : pieces) {
        DrawTextLeft(next, y - piece.raise, piece.kind, piece.text);
        next += piece.width;
    }
}

} // namespace jx
