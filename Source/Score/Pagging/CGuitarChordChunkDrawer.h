// One guitar chord: its symbol (a name such as Bb7) and, optionally, a
// fretboard diagram of strings and frets with finger dots, open-string
// circles, muted-string crosses, barres and a starting-fret label.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <cstdint>
#include <span>

namespace jx {

class CDC;
class CMusicFontSet;

// Offsets in the chord item's definition record.
enum GuitarChordDefinition : std::size_t {
    chordStringsAndFrets = 22,   // strings in the high four bits, frets shown in the low four
    chordStartFret = 23,         // low four bits
    chordFirstString = 24,       // one little-endian word per string, lowest string first
};

class CGuitarChordChunkDrawer {
public:
    // The definition is the chord item's record; zero counts in it are
    // replaced by the defaults (six strings, five frets) when drawn.
    CGuitarChordChunkDrawer(std::span<std::uint8_t> definition, const CString& name, const LOGFONT& font,
                            COLORREF chordColour);
    virtual ~CGuitarChordChunkDrawer() = default;

    // x is the diagram's horizontal centre, y the bottom of its grid; mode
    // 0 draws diagram and name, 1 the diagram, 2 the name. stringX and
    // fretY, when given, receive each string's x and each fret line's y.
    void Draw(CDC* dc, CMusicFontSet* fonts, int x, int y, int size, double zoom, int* stringX, int* fretY,
              COLORREF gridColour, COLORREF dotColour, int state, int mode);

    int scaleMode = 1;   // 0 by the zoom, 1 by the zoom per centimetre, other: nothing

private:
    double Scaled(double v) const;
    int Length(double v) const { return static_cast<int>(Scaled(v)); }
    int CeilLength(double v) const;
    // The string's word, or 0 for a string whose word lies past the record.
    unsigned StringWord(int string) const;
    void DrawGrid(int strings, int frets, int w, int t, int g);
    void DrawStringMarks(int strings, int frets, int t, int g);
    void DrawBarre(int first, int last, int fret, int t, int g);
    void DrawLabel(const CString& text, int x, int y, int height, UINT align);

    std::span<std::uint8_t> m_definition;
    CString m_name;
    LOGFONT m_font;
    COLORREF m_chordColour;

    CDC* m_pDC = nullptr;
    double m_zoom = 100.0;
    int m_size = 0;
    int m_left = 0, m_top = 0;
    COLORREF m_gridColour = 0, m_dotColour = 0, m_textColour = 0;
};

} // namespace jx
