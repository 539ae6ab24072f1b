/*
 * Drives the font set against a small canvas and checks the heights it reports and the font it
 * leaves selected in the device context. The calls follow one order: attach a document if there is
 * one, call Setup with the context and the spaces, select a kind, then read its height or draw.
 * Heights are read only after SelectFont, since fonts are made on selection. The last tests
 * compare drawn glyphs with the painter's own text and check the character and clef mappings.
 */
#include "CMusicFontSet.h"

#include "MusicGlyphTable.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "PaggingTestCanvas.h"

#include "CString.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"

#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

namespace jx {
namespace {

using test::PaggingCanvas;

TEST(MusicFontSetTest, HeightsFollowTheSpace)
{
    PaggingCanvas canvas(10, 10);
    CMusicFontSet fonts;
    fonts.Setup(&canvas.dc, 180, 180, 100.0);
    // Kind 20 comes last on purpose: the face, weight and italic checks below read the font the
    // context holds now, which is the one selected last.
    for (const int kind : {0, 2, 20})
        fonts.SelectFont(kind);
    EXPECT_EQ(fonts.GetFontHeight(0), 1056);
    EXPECT_EQ(fonts.GetFontHeight(2), 384);
    EXPECT_EQ(fonts.GetFontHeight(20), 384);
    ASSERT_NE(canvas.dc.m_pFont, nullptr);
    EXPECT_STREQ(canvas.dc.m_pFont->m_logFont.lfFaceName, "Arial");
    EXPECT_EQ(canvas.dc.m_pFont->m_logFont.lfWeight, 700);
    EXPECT_EQ(canvas.dc.m_pFont->m_logFont.lfItalic, 1);
}

TEST(MusicFontSetTest, DocumentSizesScaleTheirKindOnly)
{
    IPropertiesOwner document;
    RegisterDocumentOptions(document);
    document.SetPrefInt(8272, 50);   // "Dynamics" at half size
    PaggingCanvas canvas(10, 10);
    CMusicFontSet fonts;
    fonts.SetFontDocument(&document);
    fonts.Setup(&canvas.dc, 180, 180, 100.0);
    fonts.SelectFont(9);
    fonts.SelectFont(2);
    // The full height is 180 * 200 / 75 = 480, and the option's 50 percent makes it 240.
    // Multiplying before dividing keeps the integer result exact.
    EXPECT_EQ(fonts.GetFontHeight(9), 50 * (180 * 200 / 75) / 100);
    EXPECT_EQ(fonts.GetFontHeight(2), 384);
}

TEST(MusicFontSetTest, WithoutADocumentOptionKindsFallBack)
{
    PaggingCanvas canvas(10, 10);
    CMusicFontSet fonts;
    fonts.Setup(&canvas.dc, 180, 180, 100.0);
    fonts.SelectFont(9);
    // Selecting kind 9 without a document makes kind 2 in its place, and 9 itself stays unmade. A
    // caller must not take the selected kind for the one that was made.
    EXPECT_TRUE(fonts.IsFontMade(2));
    EXPECT_FALSE(fonts.IsFontMade(9));
    ASSERT_NE(canvas.dc.m_pFont, nullptr);
    EXPECT_STREQ(canvas.dc.m_pFont->m_logFont.lfFaceName, "Times New Roman");
    EXPECT_EQ(canvas.dc.m_pFont->m_logFont.lfWeight, 700);
    EXPECT_EQ(canvas.dc.m_pFont->m_logFont.lfItalic, 1);
    fonts.SelectFont(7);   // multimeasure-rest numbers: measure-number style
    EXPECT_TRUE(fonts.IsFontMade(4));
    EXPECT_STREQ(canvas.dc.m_pFont->m_logFont.lfFaceName, "Arial");
}

TEST(MusicFontSetTest, SetupKeepsFontsUntilASettingChanges)
{
    PaggingCanvas canvas(10, 10);
    CMusicFontSet fonts;
    fonts.Setup(&canvas.dc, 180, 180, 100.0);
    fonts.SelectFont(0);
    fonts.Setup(&canvas.dc, 180, 180, 100.0);
    EXPECT_TRUE(fonts.IsFontMade(0));
    // Only the last argument differs from the call before, 150 against 100, and that is enough to
    // drop the font. The repeated equal call above has to keep it.
    fonts.Setup(&canvas.dc, 180, 180, 150.0);
    EXPECT_FALSE(fonts.IsFontMade(0));
    EXPECT_EQ(canvas.dc.m_nTextAlign, TA_BASELINE);
}

TEST(MusicFontSetTest, AnUnsetTypicalSpaceGivesBoundedHeights)
{
    // Without staves the typical space is the largest int; the kinds sized
    // from it must neither overflow nor ask for an absurd font.
    IPropertiesOwner document;
    RegisterDocumentOptions(document);
    PaggingCanvas canvas(10, 10);
    CMusicFontSet fonts;
    fonts.SetFontDocument(&document);
    fonts.Setup(&canvas.dc, 180, INT_MAX, 100.0);
    for (const int kind : {4, 6, 9, 11}) {
        fonts.SelectFont(kind);
        EXPECT_GT(fonts.GetFontHeight(kind), 0) << kind;
        // 0x7FFF is the largest signed 16-bit value, 32767, and serves as the upper bound here.
        EXPECT_LE(fonts.GetFontHeight(kind), 0x7FFF) << kind;
    }
}

TEST(MusicFontSetTest, WithoutADCNothingIsMade)
{
    CMusicFontSet fonts;
    fonts.Setup(nullptr, 180, 180, 100.0);
    // With a null context both calls have to return without drawing, so reaching the check below
    // is already part of the test.
    fonts.SelectFont(0);
    fonts.DrawGlyph(0, 0, glyphTrebleClef);
    EXPECT_FALSE(fonts.IsFontMade(0));
}

TEST(MusicFontSetTest, GlyphsLookAsTheTextLayoutDrawsThem)
{
    // Each glyph drawn through the set against the same character laid out
    // and drawn by the painter at the aligned point: the pixels must agree.
    struct Case {
        int entry;
        UINT align;
        COLORREF colour;
    };
    const Case cases[] = {
        {glyphQuarterHead, TA_BASELINE, RGB(0, 0, 0)},
        {glyphQuarterHead, TA_BASELINE | TA_RIGHT, RGB(0xCC, 0, 0)},
        {glyphTrebleClef, TA_BASELINE | TA_CENTER, RGB(0, 0, 0)},
        {glyphSharp, TA_BASELINE | TA_RIGHT, RGB(0, 0xCC, 0)},
        {glyphDot, TA_BASELINE | TA_CENTER, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        // The code goes through a plain char, which may be signed. The cast to an unsigned byte on
        // the next line keeps codes above 0x7F from turning negative before they are mapped.
        const char code = static_cast<char>(MusicGlyphCode(c.entry));
        const QString text(CMusicFontSet::SymbolCharToQChar(static_cast<std::uint8_t>(code)));
        PaggingCanvas canvas(120, 120);
        CMusicFontSet fonts;
        fonts.Setup(&canvas.dc, 14, 14, 100.0);
        canvas.dc.SetTextColor(c.colour);
        // TA_CENTER (6) contains the TA_RIGHT bit (2), so centring is tested first and against its
        // full mask. Testing TA_RIGHT first would send centred cases to DrawTextRight.
        if ((c.align & TA_CENTER) == TA_CENTER)
            fonts.DrawTextCentred(60, 70, 0, CString(&code, 1));
        else if ((c.align & TA_RIGHT) != 0)
            fonts.DrawTextRight(60, 70, 0, CString(&code, 1));
        else
            fonts.DrawTextLeft(60, 70, 0, CString(&code, 1));
        // Taken after the drawing call, so the painter below uses the very font the context was
        // left with, resolved for the same image.
        const QFont font = canvas.dc.m_pFont->ToQFont(&canvas.image);
        const QImage& drawn = canvas.Finish();

        QImage expected(drawn.size(), drawn.format());
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setPen(CPen(PS_SOLID, 0, c.colour).m_pen);
        painter.setFont(font);
        // Measured for the target image so that the width matches its resolution. Centring halves
        // it as an integer: an advance of 15 starts the text at 60 - 7 = 53.
        const int advance = QFontMetrics(font, &expected).horizontalAdvance(text);
        const int x = (c.align & TA_CENTER) == TA_CENTER ? 60 - advance / 2
            : (c.align & TA_RIGHT) != 0                  ? 60 - advance
                                                         : 60;
        painter.drawText(x, 70, text);
        painter.end();
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::white);
        // Without this check two empty images would compare equal, and a font that draws nothing
        // would pass.
        EXPECT_NE(expected, blank) << "entry " << c.entry;
        EXPECT_EQ(drawn, expected) << "entry " << c.entry;
    }
}

TEST(MusicFontSetTest, SymbolTextMapsToThePrivateUseArea)
{
    // The byte is added to 0xF000, so 0x6F gives 0xF06F and the highest byte stays at 0xF0FF.
    EXPECT_EQ(CMusicFontSet::SymbolCharToQChar(0x6F).unicode(), 0xF06F);
    EXPECT_EQ(CMusicFontSet::SymbolCharToQChar(0xFF).unicode(), 0xF0FF);
}

TEST(MusicFontSetTest, ClefEntriesKeepTheBowMark)
{
    EXPECT_EQ(ClefGlyphEntry(10, false), 119);
    EXPECT_EQ(ClefGlyphEntry(10, true), 129);
    EXPECT_EQ(MusicGlyphCode(ClefGlyphEntry(10, true)), 0xBA);
    EXPECT_EQ(MusicGlyphCode(glyphDownBow), 0xB2);
    EXPECT_EQ(ClefGlyphEntry(1, true), 27);
    // A clef number of 11 yields -1 instead of an entry, while MusicGlyphCode still answers with a
    // code for an entry as high as 500.
    EXPECT_EQ(ClefGlyphEntry(11, false), -1);
    EXPECT_EQ(MusicGlyphCode(500), 0xD0);
}

} // namespace
} // namespace jx
