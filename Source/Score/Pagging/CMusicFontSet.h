// The fonts the score is drawn with: the music font at several sizes and the
// text fonts of the document's text-symbol settings, 21 kinds in all. Each
// is sized from the current staff space, the typical space of the pass and
// the zoom, made on first use and kept while those and the device context
// stay the same, since every glyph drawn selects its kind again.
#pragma once

#include "CString.h"
#include "GDI/CFont.h"
#include "WinTypes.h"

#include <QChar>

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

class CDC;
class IPropertiesOwner;

constexpr int kMusicFontKindCount = 21;
inline constexpr const char* kMusicFontFace = "Lirato12";

// Makes the music font of the program's resources known to Qt; once.
bool RegisterMusicFont();

class CMusicFontSet {
public:
    CMusicFontSet();
    virtual ~CMusicFontSet();
    CMusicFontSet(const CMusicFontSet&) = delete;
    CMusicFontSet& operator=(const CMusicFontSet&) = delete;

    // The options owner of the score document whose text-symbol settings
    // size and shape the option-driven kinds; null for none.
    void SetFontDocument(const IPropertiesOwner* document) { m_pDocument = document; }

    // Discards the made fonts when any of the four differs from what they
    // were made for; then prepares the DC for baseline text without
    // background.
    void Setup(CDC* dc, int space, int typicalSpace, double zoom);
    // Selects the kind's font, making it first; nothing without a DC.
    void SelectFont(int kind);
    void ResetFonts();
    // The DC is going away: the fonts made for it go too.
    void ForgetFontDC()
    {
        ResetFonts();
        m_pFontDC = nullptr;
    }

    static QChar SymbolCharToQChar(std::uint8_t c);

    // Text in device units, each with its alignment; nothing without a DC.
    void DrawTextLeft(int x, int y, int kind, const CString& text);
    void DrawTextRight(int x, int y, int kind, const CString& text);
    void DrawTextCentred(int x, int y, int kind, const CString& text);
    void DrawTextTopCentred(int x, int y, int kind, const CString& text);
    // Tablature digits; with a halo the white-out of their shape (the
    // caller has pushed the background colour).
    void DrawTabNumber(int x, int y, int n, int halo);
    void DrawTabText(int x, int y, const CString& text, int halo);
    // The glyph-table entry list[index], the index clamped into the list.
    void DrawGlyphFromList(int x, int y, int index, const std::vector<int>& list);
    // One glyph-table entry, baseline-left in kind 0.
    void DrawGlyph(int x, int y, int entry);
    // A chord symbol centred on x at baseline y, its flats and sharps as
    // music-font glyphs; the small kinds when small.
    void DrawChordText(int x, int y, const CString& text, bool small);

    bool IsFontMade(int kind) const { return m_made[static_cast<std::size_t>(kind)]; }
    int GetFontHeight(int kind) const { return m_heights[static_cast<std::size_t>(kind)]; }
    int GetSpace() const { return m_nSpace; }

protected:
    CDC* m_pFontDC = nullptr;
    // The kind a request is served by: without a document the kinds sized
    // by its options fall back to fixed ones.
    int ServingKind(int kind) const;
    // The record of a kind as the current settings make it.
    LOGFONT MakeLogFont(int kind) const;
    void DrawAligned(int x, int y, int kind, UINT align, const CString& text);

    std::array<CFont, kMusicFontKindCount> m_fonts;
    std::array<bool, kMusicFontKindCount> m_made{};
    std::array<int, kMusicFontKindCount> m_heights{};
    int m_nSpace = -1;
    int m_nTypicalFontSpace = -1;
    int m_nTextUnit = -1;
    double m_dFontZoom = -1.0;
    const IPropertiesOwner* m_pDocument = nullptr;
};

} // namespace jx
