// Everything a score item's drawing goes through. The score layout and
// rendering implement it over a device context; tests record through it.
#pragma once

#include "CString.h"
#include "WinTypes.h"

#include <cstdint>
#include <vector>

namespace jx {

class CChunkBox;
class CGuitarChord;
class CMeasure;
class CMeasureStrip;
class CStemArticulations;
class CTextData;

class IScoreDrawContext {
public:
    virtual ~IScoreDrawContext() = default;

    // The measure strip whose coordinates drawing uses; null when none.
    virtual CMeasureStrip* GetCurrentStrip() const = 0;
    virtual void SetCurrentStrip(CMeasureStrip* strip) = 0;
    // Whether any of the box lies inside the area being drawn.
    virtual bool IsBoxVisible(const CChunkBox& box) const = 0;

    // ---- Drawing one item ----------------------------------------------------------------
    // Pen and brush for one item: the selected, highlighted and hidden
    // (greyed) colours by the flags, otherwise the voice's (-1: default).
    virtual void BeginItemDraw(unsigned flags, int voice) = 0;
    virtual void EndItemDraw() = 0;
    // The staff space of the current strip, page units.
    virtual std::int32_t GetStaffSpace() const = 0;
    // Whether the strip is one of a tablature staff; whether this drawing is
    // for output, which leaves such staves' rests and signatures out.
    virtual bool IsCompressedStaff(CMeasureStrip* strip) const = 0;
    virtual bool SkipsCompressedStaves() const = 0;
    // Steps and pitches are pitch words shifted right by 8.
    virtual void DrawRestGlyph(std::int32_t x, int code, std::int32_t basePitch) = 0;
    virtual void DrawDots(std::int32_t x, int count, std::int32_t step) = 0;
    // The fermata above (value < 0) at stepAbove or below at stepBelow.
    virtual void DrawFermata(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow, int fermata) = 0;
    virtual void DrawTabRest(std::int32_t x, int code, int dots, bool voiceZero) = 0;
    // The two numbers, or the common or cut symbol for denominator 0.
    virtual void DrawTimeSignature(std::int32_t centreX, int numerator, int denominator, bool tablature) = 0;
    // ---- Clefs and key signatures ----------------------------------------------------------------
    // The clef glyph of the type (1, 2, 4, 10, 11; 6 to 9 add an octave
    // mark) with its reference line at the step.
    virtual void DrawClef(int type, std::int32_t x, std::int32_t step, bool small) = 0;
    // A string name of a tablature clef, cleared behind.
    virtual void DrawClefText(std::int32_t x, std::int32_t step, const char* text) = 0;
    // The cancelling naturals at their steps, then the key's accidentals
    // (kind 0x80 sharps, 0x20 flats), a staff space apart from x on.
    virtual void DrawKeySignature(std::int32_t x, int kind, int naturalCount, const std::int32_t* naturalSteps,
                                  int count, const std::int32_t* accidentalSteps) = 0;
    // ---- Dynamics, tempo items and program changes ------------------------------------
    // The letters of a dynamic mark's kind (nothing for kinds 0-2).
    virtual void DrawDynamicLetters(std::int32_t x, std::int32_t pitch, int kind) = 0;
    // A symbol's custom text in place of its own glyphs.
    virtual void DrawSymbolText(std::int32_t x, std::int32_t pitch, const CString& text) = 0;
    // The word of a tempo word's kind (1-9).
    virtual void DrawTempoWordSymbol(std::int32_t x, std::int32_t pitch, int kind) = 0;
    // A note of the beat unit with its dots, "=" and the rate.
    virtual void DrawMetronome(std::int32_t x, std::int32_t pitch, int beatUnit, int dots, int rate) = 0;
    virtual void DrawRubatoMark(std::int32_t x, std::int32_t pitch, int perMille) = 0;
    virtual void DrawInstrumentChange(std::int32_t x, std::int32_t pitch) = 0;

    // ---- Measures ------------------------------------------------------------------------------
    // One measure's staff across the width: its lines from the first line's
    // step up (lines set in the hidden mask left out), the repeat-last sign,
    // the highlight and the rhythm-error mark; the value is passed through.
    virtual void DrawStaffLines(int lineCount, std::int32_t firstLineStep, std::int32_t hiddenLines,
                                std::int32_t width, bool repeatSign, bool highlight, bool rhythmError, int value) = 0;
    // The count of a multi-measure rest, centred on x.
    virtual void DrawMultiRestNumber(std::int32_t x, int count) = 0;

    // ---- Measure strips: a staff's measures laid side by side on one line ----------------
    // x from the strip's left edge as x from the measure's left edge (the
    // widths of the strip's measures before it subtracted); false when the
    // measure is not on the strip.
    virtual bool ToMeasureX(CMeasureStrip* strip, const CMeasure& measure, std::int32_t x,
                            std::int32_t& measureX) const = 0;
    // Whether the measure is the strip's first (last) one.
    virtual bool IsStripEdge(CMeasureStrip* strip, const CMeasure& measure, bool last) const = 0;
    // ---- Slurs and ties ----------------------------------------------------------------------
    // The cubic curve through four points (x in page units, y pitch words),
    // clipped to clipLeft..clipRight.
    virtual void DrawArcCurve(const std::int32_t x[4], const std::int32_t pitch[4], std::int32_t clipLeft,
                              std::int32_t clipRight) = 0;

    // ---- Beams ----------------------------------------------------------------------------
    // count beams on the beam line that rises by rise from pitch at x over
    // length page units, drawn only between clipLeft and clipRight; stacked
    // up from the line for stems down, else down; small for grace beams.
    virtual void DrawBeamLevels(int count, std::int32_t length, std::int32_t rise, std::int32_t x,
                                std::int32_t clipLeft, std::int32_t clipRight, std::int32_t pitch, bool stackUp,
                                bool small) = 0;
    // ---- Pedal, ottava and trill lines -------------------------------------------------------
    // startX and endX are the whole line's ends, clipLeft and clipRight this
    // piece's; changes are the x of the change notches relative to clipLeft.
    virtual void DrawPedalBracket(std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight, std::int32_t endX,
                                  std::int32_t basePitch, std::int32_t topPitch, const std::vector<int>& changes) = 0;
    // Pedal down (kind 1) or pedal up (any other kind).
    virtual void DrawPedalSign(std::int32_t x, std::int32_t pitch, int kind) = 0;
    virtual void DrawOttavaLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                                std::int32_t endX, bool alta, std::int32_t basePitch) = 0;
    virtual void DrawTrillLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                               std::int32_t endX, std::int32_t basePitch, int accidental) = 0;
    // ---- Hairpins ----------------------------------------------------------------------------
    // The part between clipLeft and clipRight of one wedge from startX to
    // endX (opening towards endX or towards startX), its open end spanning
    // the two pitch words.
    virtual void DrawHairpinWedge(std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                                  std::int32_t endX, bool opening, std::int32_t pitchA, std::int32_t pitchB) = 0;

    // ---- Chords, note heads and tablature notes ---------------------------------------------------
    // Steps are note pitches (anchor bits and the step biased by 0x8000).
    virtual void DrawChordHead(std::int32_t x, int code, std::int32_t step, bool leftOfStem, int headKind) = 0;
    virtual void DrawChordGraceHead(std::int32_t x, std::int32_t step, bool leftOfStem) = 0;
    virtual void DrawChordAccidental(std::int32_t x, std::int32_t step, int accidental, bool grace) = 0;
    // The stem from the bottom to the top note and height beyond (up when
    // positive); code 4 draws no flag, as for a chord in a beam.
    virtual void DrawChordStem(std::int32_t x, int code, std::int32_t bottomStep, std::int32_t topStep,
                               std::int32_t height, int graceKind, int tremolo, bool inBeam) = 0;
    virtual void DrawChordArticulations(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow,
                                        const CStemArticulations& marks, int fermata) = 0;
    // count dots after each of the steps.
    virtual void DrawChordDots(std::int32_t x, int count, const std::vector<std::int32_t>& steps) = 0;
    // Head kind 1 grace, 2 breve or whole, 0 other; low 0x7FFFFFFF and high
    // 0 leave a side without heads.
    virtual void DrawChordLedgerLines(std::int32_t x, std::int32_t lowLeft, std::int32_t highLeft,
                                      std::int32_t lowRight, std::int32_t highRight, int headKind,
                                      std::int32_t bottomLineStep, std::int32_t topLineStep) = 0;
    virtual void DrawTabFretNumber(std::int32_t x, std::int32_t step, int fret) = 0;
    // The frame around a fret being typed, pitch words.
    virtual void DrawTabEditFrame(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1) = 0;
    // The rhythm of a tablature chord, an editing aid.
    virtual void DrawTabRhythm(std::int32_t x, int code, int dots, bool stemAbove) = 0;

    // ---- Glissandi, two-chord tremolos, barlines and jump signs ----------------------------
    // The straight line from (x0, pitch0) to (x1, pitch1), drawn between clipLeft and clipRight.
    virtual void DrawGlissandoSpan(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
    // strokes beams over length page units from x, rising by rise from the
    // first stem end pitch; stacked as for a stem down when stemDown.
    virtual void DrawTremoloBeams(int, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, bool) {}
    // A barline of kind 0 to 8 at x through the staves of the line; at a
    // line start or end the kind maps to the form shown there.
    virtual void DrawBarlineOfKind(std::int32_t, int, bool, bool) {}
    virtual void DrawBarlineNumber(std::int32_t, int) {}
    // At x, the brackets and numbers of the endings that begin (bit n-1:
    // ending n), and the close of an ending that ends there.
    virtual void DrawEndings(std::int32_t, bool, bool, std::uint32_t, bool) {}
    virtual void DrawJumpSign(std::int32_t, std::int32_t, int) {}
    // ---- Texts, guitar chords, breath and expression marks ------------------------------------
    // The defaults draw and measure nothing, for contexts without text output.
    // A text block in its style, hanging from the pitch word at x.
    virtual void DrawTextData(std::int32_t /*x*/, std::int32_t /*pitch*/, const CTextData& /*text*/) {}
    // The block's widest line and its height at zoom 100; false when this
    // context cannot measure text.
    virtual bool MeasureTextData(const CTextData& /*text*/, std::int32_t& /*width*/, std::int32_t& /*height*/)
    {
        return false;
    }
    // Name and diagram (appearance 0), diagram only (1) or name only (2) at
    // the scale in percent; the drawer may fill in the record's default
    // string and fret counts.
    virtual void DrawGuitarChordSymbol(std::int32_t /*x*/, std::int32_t /*pitch*/, CGuitarChord& /*chord*/,
                                       const CString& /*name*/, const LOGFONT& /*font*/, COLORREF /*colour*/,
                                       int /*scale*/, unsigned /*flags*/, int /*appearance*/)
    {
    }
    virtual void DrawBreathMarkSymbol(std::int32_t /*x*/, std::int32_t /*pitch*/) {}
    virtual void DrawExpressionText(std::int32_t /*x*/, std::int32_t /*pitch*/, const CString& /*text*/) {}
    // ---- Tuplets and arpeggios ------------------------------------------------------------------
    // The bracket from (x0, pitch0) to (x1, pitch1) with its number text,
    // drawn between clipLeft and clipRight; bracket is the document's
    // bracket form (0 flat, 1 beamed, 2 round, 3 none), inside whether the
    // number stands inside the bracket.
    virtual void DrawTupletBracket(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   std::int32_t, const CString&, int, bool, bool)
    {
    }
    // The wavy line at x from topPitch on the top strip's staff down to
    // bottomPitch on the bottom strip's, with an arrowhead at its lower end.
    virtual void DrawArpeggioLine(std::int32_t, CMeasureStrip*, std::int32_t, CMeasureStrip*, std::int32_t, bool) {}
    // ---- Lyrics: line `line` below the pitch word, in the lyric text style ----------------
    // The width of the text in page units; 0 where nothing measures.
    virtual std::int32_t MeasureLyricWidth(const CString&) { return 0; }
    // The syllable centred on x.
    virtual void DrawLyricText(std::int32_t, std::int32_t, int, const CString&) {}
    // The text's character repeated from x0 to x1: extender lines.
    virtual void DrawLyricLine(std::int32_t, std::int32_t, std::int32_t, int, const CString&) {}
    // ---- Cross-staff voices -------------------------------------------------------------------
    // A line from (x1, pitch1) to (x2, pitch2) joining a chord set on another
    // staff to its voice's neighbour; style is the document's line style
    // (0 solid, else dotted).
    virtual void DrawConnectingLine(std::int32_t, std::int32_t, std::int32_t, std::int32_t, int, int, unsigned) {}
    // ---- Columns of a laid-out line -------------------------------------------------------------
    // On the page line of a strip this context placed: the line's columns
    // take the layout of one of them, or widen in proportion so that the
    // line grows by delta. False, changing nothing, for any other strip and
    // in contexts without pages.
    virtual bool AlignLineColumns(CMeasureStrip*, class CEditTransaction&) const { return false; }
    virtual bool ScaleLineColumns(CMeasureStrip*, std::int32_t, class CEditTransaction&) const { return false; }
};

// Draw flags handed to CChunk::Draw.
enum ChunkDrawFlags : unsigned {
    chunkDrawSelected = 0x1,
    chunkDrawHighlighted = 0x2,
    chunkDrawOnStrip = 0x8,   // the box lies in the strip being drawn
    chunkDrawHidden = 0x10,
};

} // namespace jx
