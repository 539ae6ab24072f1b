// The one object a score is drawn through: the device context of the current
// paint or print pass, the zoom, the colour table of the program options,
// the font set, stacks of pens, brushes, text colours and raster operations,
// and the geometry of every page and staff placed in the pass. Drawing
// routines make a staff current, turn pitch words into device y and page x
// into device x, and ask for the colour of an item's drawing state; hit
// tests run the conversions backwards. Every service returns at once while
// no pass is running (no DC).
#pragma once

#include "CMusicFontSet.h"
#include "Items/CChunkHandle.h"
#include "Geometry.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MeasureStripGeometry.h"

#include <array>
#include <climits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace jx {

class CBitmap;
class CBrush;
class CETextStyleMgr;
class CGuitarChordChunkDrawer;
class CPen;
class CTextData;

using StaffRanges = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct TStaffGeometry {
    std::int32_t y = 0;              // device units: the top line's step
    std::int32_t space = 2;          // device units, at least 2
    double spaceExact = 0.0;
    std::int32_t pageSpace = 0;      // page units, as placed
    std::int32_t x = 0;              // page units: the staff's horizontal origin
    std::int32_t gapAbove = 0, gapBelow = 0;   // device units
    std::int32_t staffCount = 0;
    std::int32_t topStep = 0x8008, bottomStep = 0x8000;
    bool isOssia = false;
    StaffRanges ranges;              // page units relative to the origin
    std::int32_t flags = 0;
    std::int32_t staffNumber = 0;
    bool compressed = false;         // a tablature staff: rests and signatures drawn small, off the lines
};

// A control point of a curve: x in page units, y as a pitch word.
struct ScoreCurvePoint {
    std::int32_t x = 0;
    std::int32_t pitch = 0;
};

// The piece of a span drawn on one line: the span's start and end (page
// units) and the stretch of the line it may occupy.
struct ScoreSpanPiece {
    int lineStart = 0, clipLeft = 0, clipRight = 0, lineEnd = 0;
};

struct TPagePlacement {
    std::vector<TStaffGeometry> staves;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t topMargin = 0, leftMargin = 0, bottomMargin = 0, rightMargin = 0;
};

// Staff flags of the geometry.
enum StaffGeometryFlags : std::int32_t {
    staffFirstOfLine = 0x01,
    staffLastOfLine = 0x02,
    staffJoinedAbove = 0x04,
    staffRunsOnUp = 0x08,
};

// Drawing state bits handed to the routines.
enum DrawState : int {
    drawSelected = 0x01,
    drawHighlighted = 0x02,
    drawInHighlightedEvent = 0x04,
    drawActive = 0x08,
    drawHidden = 0x10,
    drawBackground = 0x20,
    drawGivenColour = 0x40,
    drawBlack = 0x80,
    drawSlur = 0x100,
};

// The colour table, indexed as ColourForState reads it.
enum ScoreColour : int {
    colourVoice1 = 0,
    colourHidden = 4,
    colourHiddenVoice1 = 5,
    colourSelected = 9,
    colourHighlighted = 10,
    colourHighlightedEvent = 11,
    colourPageBackground = 12,
    colourImagePageBackground = 13,
    colourError = 14,
    colourSelectedMeasure = 15,
    colourMargins = 16,
    colourSlurs = 17,
    kScoreColourCount = 18,
};

// A metronome mark at a device point (baseline y) in fonts already set up
// on the DC: the beat note with its flag and dots, then " = tempo".
void DrawMetronomeMarkGlyphs(CMusicFontSet& fonts, CDC& dc, int left, int y, int noteType, int dots, int tempo);

class CScoreDrawContext : public CMusicFontSet, public IScoreDrawContext {
public:
    explicit CScoreDrawContext(CETextStyleMgr* styles);
    ~CScoreDrawContext() override;

    // ---- Passes ------------------------------------------------------------

    void SetDocument(const IPropertiesOwner* document) { SetFontDocument(document); }
    void Reset(int arrangement);
    void BeginDraw(CDC* dc, bool monochrome, bool forOutput);
    void EndDraw();
    CDC* GetDC() const { return m_pDC; }

    // ---- Pages and staves ------------------------------------------------

    void AddPage(const void* page, int width, int height, int leftMargin, int topMargin, int rightMargin,
                 int bottomMargin, int reserveA, int reserveB, bool newRow);
    void AddStaff(int staffNumber, const void* strip, int x, int gapAbove, int space, int gapBelow, int staffCount,
                  bool flag4, bool flag8, bool first, bool last, bool isOssia, const StaffRanges& ranges,
                  int topStep, int bottomStep);
    int ComputeTypicalSpace();
    void SelectStaff(const void* object);
    int SelectedStaffHeight() const;
    CPoint SelectedStaffCorner() const;
    const void* CurrentObject() const { return m_pCurrentObject; }
    void SetStaffRanges(const StaffRanges& ranges);
    void SetStaffCompressed(bool compressed);
    void UseStaffOrigin();
    void PushOrigin() { m_xOriginStack.push_back(xOrigin); }
    void PopOrigin();
    const TStaffGeometry* CurrentStaff() const;

    int PageAtPoint(CPoint point) const;
    CPoint PageOrigin(int index) const;
    CPoint PageOriginDevice(int index) const;
    CRect PageRectDevice(int index) const;
    // The index under which the page was placed; -1 when it was not.
    int PageIndexOf(const void* page) const
    {
        const auto found = m_pageIndex.find(page);
        return found == m_pageIndex.end() ? -1 : found->second;
    }
    // The page's texts (headers, staff names) draw on it from now on; a page
    // that was not placed draws none.
    void SelectPage(const void* page)
    {
        m_nCurrentPage = PageIndexOf(page);
        m_nCurrentStaff = -1;
    }
    CRect PageRectWithShadow(int index) const;

    // ---- Conversions -------------------------------------------------------

    int XToDevice(int x) const;
    int StepToY(int stepWord) const;
    int PitchToY(int pitchWord) const;
    double PitchToYExact(int pitchWord) const;
    int YToStep(int y, int page, int staff) const;
    int YToStepWord(int y, bool anchor, int preferredAnchor) const;
    int YToPitchWord(int y, bool anchor, int preferredPitch) const;
    int YToLineStep(int y) const;
    int LyricLineY(int pitchWord, int line, int eighths) const;
    bool IsInHorizontalRange(const CChunkBox* box, const CRect* clip) const;

    // ---- Colours and stacks ----------------------------------------------------

    COLORREF ColourForState(int voice, int state, COLORREF given) const;
    COLORREF GetColour(int index) const { return m_colours[static_cast<std::size_t>(index)]; }
    void PushPen(COLORREF colour, int width, int style);
    void PushBrush(COLORREF colour);
    void PushTextColour(COLORREF colour);
    void PushRop2(int rop);
    void PopPens(int count);
    void PopBrushes(int count);
    void PopTextColours(int count);
    void PopRop2(int count);
    void PushColour(COLORREF colour);
    void PushStateColour(int state, int voice, COLORREF given);
    void PopColours(int count);

    void ClipToRanges(const StaffRanges& ranges);
    void ResetClip();
    void DrawPageFrame(const void* page, bool imagePage);

    // ---- The items' drawing interface ------------------------------------

    CMeasureStrip* GetCurrentStrip() const override;
    void SetCurrentStrip(CMeasureStrip* strip) override;
    bool IsBoxVisible(const CChunkBox& box) const override;
    // The device rectangle being drawn; none draws everything.
    void SetVisibleRect(const std::optional<CRect>& rect) { m_visibleRect = rect; }
    void BeginItemDraw(unsigned flags, int voice) override;
    void EndItemDraw() override;
    std::int32_t GetStaffSpace() const override;
    bool IsCompressedStaff(CMeasureStrip* strip) const override;
    bool SkipsCompressedStaves() const override { return m_bForOutput; }

    // Rests and time signatures; x in page units, steps as step words.
    void DrawRestGlyph(std::int32_t x, int code, std::int32_t basePitch) override;
    void DrawDots(std::int32_t x, int count, std::int32_t step) override;
    void DrawFermata(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow, int fermata) override;
    void DrawTabRest(std::int32_t x, int code, int dots, bool voiceZero) override;
    void DrawTimeSignature(std::int32_t centreX, int numerator, int denominator, bool tablature) override;
    void DrawClef(int type, std::int32_t x, std::int32_t step, bool small) override;
    void DrawClefText(std::int32_t x, std::int32_t step, const char* text) override;
    void DrawKeySignature(std::int32_t x, int kind, int naturalCount, const std::int32_t* naturalSteps, int count,
                          const std::int32_t* accidentalSteps) override;
    bool ToMeasureX(CMeasureStrip* strip, const CMeasure& measure, std::int32_t x,
                    std::int32_t& measureX) const override;
    bool IsStripEdge(CMeasureStrip* strip, const CMeasure& measure, bool last) const override;
    void DrawPedalBracket(std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight, std::int32_t endX,
                          std::int32_t basePitch, std::int32_t topPitch, const std::vector<int>& changes) override;
    void DrawPedalSign(std::int32_t x, std::int32_t pitch, int kind) override;
    void DrawOttavaLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                        std::int32_t endX, bool alta, std::int32_t basePitch) override;
    void DrawTrillLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                       std::int32_t endX, std::int32_t basePitch, int accidental) override;
    // The measures the layout laid on the strip, left to right.
    void SetStripMeasures(CMeasureStrip* strip, MeasureStripMeasures measures);
    bool AlignLineColumns(CMeasureStrip* strip, CEditTransaction& transaction) const override;
    bool ScaleLineColumns(CMeasureStrip* strip, std::int32_t delta, CEditTransaction& transaction) const override;
    // The bare glyph of a clef type in device units (the tablature clef's letters).
    void DrawClefGlyph(int type, bool small, int x, int y);

    // ---- Curves, lines, word marks, chord diagrams and spanners -----------
    // x in page units relative to the origin, y as pitch words, unless said.

    // A tapered band along the curve (device units); the device's own Bezier
    // when printing or for a width of 1 or less.
    static void DrawTaperedBezier(CDC* dc, const POINT points[4], int width, bool fill);
    void DrawArc(const ScoreCurvePoint points[4], int clipLeft, int clipRight);
    // Dashed from startX + textGap (device units) to endX, then a solid hook.
    void DrawContinuationLine(int startX, int clipLeft, int clipRight, int endX, int pitch, int hookPitch,
                              int textGap);
    // The hook of a continuation line: one step towards the staff.
    static int HookPitch(int pitch);
    void DrawDashPattern(int x0, int y0, int x1, int y1, int dash);   // device units
    void DrawSlantedLine(int x0, int pitch0, int x1, int pitch1, bool dashed, int voice, int state);
    void DrawGlissandoLine(int x0, int pitch0, int x1, int pitch1, int clipLeft, int clipRight);

    void DrawDynamic(std::int32_t x, std::int32_t pitch, int type);
    void DrawDynamicText(std::int32_t x, std::int32_t pitch, const CString& text);
    void DrawExpression(std::int32_t x, std::int32_t pitch, const CString& text);
    void DrawCrescendoWord(std::int32_t x, std::int32_t pitch, bool crescendo, int state, bool showGuides,
                           const ScoreSpanPiece& piece);
    void DrawCrescendoText(std::int32_t x, std::int32_t pitch, const CString& text, int state, bool showGuides,
                           const ScoreSpanPiece& piece);
    void DrawTempoWord(std::int32_t x, std::int32_t pitch, int type);
    void DrawTempoText(std::int32_t x, std::int32_t pitch, const CString& text);
    void DrawAccelerandoWord(std::int32_t x, std::int32_t pitch, int type, int state, bool showGuides,
                             const ScoreSpanPiece& piece);
    void DrawAccelerandoText(std::int32_t x, std::int32_t pitch, const CString& text, int state, bool showGuides,
                             const ScoreSpanPiece& piece);
    void DrawMetronomeMark(std::int32_t x, std::int32_t pitch, int noteType, int dots, int tempo);
    void DrawRubato(std::int32_t x, std::int32_t pitch, int perMille);
    void DrawJump(std::int32_t x, std::int32_t pitch, int type);
    void DrawTextBlock(std::int32_t x, std::int32_t pitch, const CTextData& text);

    void DrawGuitarChord(std::int32_t x, std::int32_t pitch, int size, CGuitarChordChunkDrawer& drawer, int state,
                         int mode);

    void DrawOttava(bool showText, int startX, int clipLeft, int clipRight, int endX, bool above, int pitch);
    // opening: the crescendo form, open towards its end.
    void DrawHairpin(int startX, int clipLeft, int clipRight, int endX, bool opening, int pitchA, int pitchB);
    // changes: page units relative to clipLeft.
    void DrawPedalLine(int hookX, int clipLeft, int clipRight, int endX, int linePitch, int hookPitch,
                       const std::vector<int>& changes);
    void DrawPedalSlope(int startX, int clipLeft, int clipRight, int endX, int linePitch, int hookPitch);
    void DrawPedalMark(std::int32_t x, int pitch, int code);
    void DrawTrill(bool first, int startX, int clipLeft, int clipRight, int endX, int pitch, int accidental);
    // Copies of the wavy segment that fill a length, rounded; none for a
    // segment without width.
    static int WavyLineCopies(int length, int glyphWidth);
    // The pitches on the staves registered for the two objects.
    void DrawArpeggio(std::int32_t x, const void* topObject, int topPitch, const void* bottomObject, int bottomPitch,
                      bool arrow);
    void DrawProgramChange(std::int32_t x, int pitch);

    // ---- Chords, rests, beams, tuplets and tablature --------------------------
    // x in page units; steps are step words, pitches pitch words, heights,
    // rises and thicknesses pitch-word differences. Glyphs are entries of
    // the music glyph table.

    // Bytes of a chord's articulation set, indexed by ArticulationByte.
    using ArticulationSet = std::array<std::uint8_t, 16>;
    enum ArticulationByte : int {
        articStaccato = 0,
        articAccent = 1,
        articSoftAccent = 2,
        articTurn = 3,
        articTenuto = 4,
        articMordent = 5,
        articInvertedMordent = 6,
        articBowMark = 8,
        articForcedAccent = 9,
        articUpperAccidental = 13,
        articLowerAccidental = 14,
    };

    void DrawNoteHead(std::int32_t x, int duration, std::int32_t step, bool rightSide, int headType);
    void DrawGraceHead(std::int32_t x, std::int32_t step, bool rightSide);
    void DrawAccidental(std::int32_t x, std::int32_t step, int code);
    void DrawGraceAccidental(std::int32_t x, std::int32_t step, int code);
    // height > 0 a stem up, < 0 down, 0 none; 1792 is seven steps.
    void DrawStem(std::int32_t x, int duration, std::int32_t lowStep, std::int32_t highStep, std::int32_t height,
                  int graceKind, int tremolo);
    // above and below are the next free steps over and under the chord; a
    // rest passes no set, only its fermata.
    void DrawArticulations(std::int32_t x, std::int32_t above, std::int32_t below, const ArticulationSet* set,
                           int fermata);
    void DrawArticulation(std::int32_t x, std::int32_t step, int type, bool above);
    // count dots after each of the steps.
    void DrawDots(std::int32_t x, int count, const std::vector<std::int32_t>& steps);
    void DrawLedgerLines(std::int32_t x, std::int32_t lowLeft, std::int32_t highLeft, std::int32_t lowRight,
                         std::int32_t highRight, int headSize, std::int32_t bottomStep, std::int32_t topStep);

    void DrawMultimeasureRest(std::int32_t x, int count);
    void DrawStaffLines(int lineCount, std::int32_t firstLineStep, std::int32_t hiddenLines, std::int32_t width,
                        bool repeatSign, bool highlight, bool rhythmError, int value) override;
    void DrawMultiRestNumber(std::int32_t x, int count) override;
    void DrawBeamSegment(std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                         std::int32_t clipRight, std::int32_t pitch, bool grace, bool shortened);
    void DrawBeams(int count, std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                   std::int32_t clipRight, std::int32_t pitch, bool stackUp, bool grace);
    void DrawTremoloStrokes(int count, std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                            std::int32_t clipRight, std::int32_t pitch, bool stackUp);
    void DrawTuplet(std::int32_t x0, std::int32_t pitch0, std::int32_t clipLeft, std::int32_t clipRight,
                    std::int32_t x1, std::int32_t pitch1, const CString& text, int bracket, bool small,
                    bool altPlacement);
    void DrawTabFret(std::int32_t x, std::int32_t step, int fret);
    void DrawTabEditBox(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1);
    void DrawTabStem(std::int32_t x, int duration, int dots, bool above);

    // ---- Slurs and ties ----------------------------------------------------------------------
    void DrawArcCurve(const std::int32_t x[4], const std::int32_t pitch[4], std::int32_t clipLeft,
                      std::int32_t clipRight) override;
    // ---- Lyrics of the score items ----------------------------------------------------------
    std::int32_t MeasureLyricWidth(const CString& text) override;
    void DrawLyricText(std::int32_t x, std::int32_t pitch, int line, const CString& text) override;
    void DrawLyricLine(std::int32_t x0, std::int32_t x1, std::int32_t pitch, int line, const CString& text) override;

    // ---- Tuplets and arpeggios of the score items ------------------------------------------------
    void DrawTupletBracket(std::int32_t x0, std::int32_t pitch0, std::int32_t clipLeft, std::int32_t clipRight,
                           std::int32_t x1, std::int32_t pitch1, const CString& text, int bracket, bool tablature,
                           bool inside) override;
    void DrawArpeggioLine(std::int32_t x, CMeasureStrip* topStrip, std::int32_t topPitch, CMeasureStrip* bottomStrip,
                          std::int32_t bottomPitch, bool arrow) override;
    // ---- Cross-staff voices ---------------------------------------------------------------------
    void DrawConnectingLine(std::int32_t x1, std::int32_t pitch1, std::int32_t x2, std::int32_t pitch2, int style,
                            int voice, unsigned flags) override
    {
        DrawSlantedLine(x1, pitch1, x2, pitch2, style != 0, voice, static_cast<int>(flags));
    }

private:
    // One entry with a text alignment, device units, kind 0.
    void DrawGlyphAligned(int x, int y, int entry, UINT align);
    // A filled bar between two device corners, in the item's colour.
    void FillBar(int left, int top, int right, int bottom);
    // The flags of a stem of count flags whose end is at (x, endY).
    void DrawFlags(int x, int endY, int count, bool down, int graceKind);
    // A beam's four-point polygon between device x0 and x1, upper edge from
    // pitch to pitch + rise, thickness pitch-word units, clipped to the
    // device stretch from clipLeft to clipRight.
    void FillBeam(int x0, int x1, std::int32_t pitch, std::int32_t rise, std::int32_t thickness, int clipLeft,
                  int clipRight);

public:
    // ---- Barlines, brackets, staff lines, page furniture and editing marks ----
    // x in page units relative to the horizontal origin unless said otherwise.

    // A barline of a type 0 to 8 through the staves of the current line, at
    // the origin; `plain` opens a line, `atLineEnd` closes one.
    void DrawBarline(int type, bool plain, bool atLineEnd);
    // One bar of a barline, x in device units, joining staves as their flags
    // say (all of them with `joinAll`) and broken where an ossia is absent.
    void DrawBarSegment(int x, int width, bool joinAll);
    // The two dots of a repeat on every staff present at x (device units).
    void DrawRepeatDots(int x);
    // The bracket and numbers of endings (bit i: ending i + 1); x in device units.
    void DrawEnding(int x, int endings, int thickness);
    void DrawBarlineExtras(bool plain, bool noEndingStart, int endings, bool closeEnding);
    void DrawMeasureNumber(int number);
    void DrawBreathMark(std::int32_t x, int pitch);
    void DrawSystemBracket(const void* firstStaffObject, const void* lastStaffObject);
    void DrawSystemBrace(const void* firstStaffObject, const void* lastStaffObject, bool withBracket);

    // A measure's background and staff lines; width in page units.
    void DrawMeasure(int lineCount, int bottomStep, int hiddenLines, int width, bool repeatSign, bool selected,
                     bool error, bool fill);
    void DrawMeasureNumberText(std::int32_t x, int pitch, const CString& text);

    // Pages are named by the object they were added under.
    void DrawPageMargins(const void* page, int topMargin, int bottomMargin, int leftMargin, int rightMargin);
    void DrawPageImage(const void* page, CBitmap* image);
    // The text in place of a missing page image; clip in device units.
    void DrawPageMessage(const void* page, const CString& text, const CRect& clip);
    // alignment 0 centres between the margins, below 0 left, above 0 right.
    void DrawPageNumber(const void* page, bool atTop, int offset, int leftMargin, int rightMargin, int alignment,
                        int number);
    // Header texts of the current page.
    void DrawPageHeaderRight(int offset, const CString& text);
    void DrawPageHeaderCentred(int offset, const CString& text);
    // x in page units from the page's left edge.
    void DrawStaffName(const void* staffObject, const CString& text, int x, bool reduced);
    void DrawLyric(std::int32_t x, int pitch, int line, int eighths, const CString& text);
    void DrawLyricExtension(std::int32_t x0, std::int32_t x1, int pitch, int line, int eighths, const CString& text,
                            bool snap);

    // Marks of the editing screen.
    void DrawActiveStaffBand(const void* firstStaffObject, const void* lastStaffObject);
    void DrawActiveStaffLines(const void* firstStaffObject, const void* lastStaffObject);
    // The triangle's device rectangle, for hit-testing; empty without a DC.
    CRect DrawStaffMarker(std::int32_t x, int offset);
    // Stores where the handle was drawn into it.
    void DrawHandle(CChunkHandle& handle);
    void DrawHandleLink(const CChunkHandlePool& pool, const CChunkHandle& handle);
    void DrawHorizontalMarker(std::int32_t x0, std::int32_t x1, int pitch);
    void DrawVerticalMarker(std::int32_t x, int pitch0, int pitch1, COLORREF colour);
    void DrawVerticalCursor(std::int32_t x, int pitch);
    void DrawInsertionNote(std::int32_t x, int step);
    void DrawSelectionRect(const CRect& rect);

    double zoom = 100.0;
    bool voiceColours = true;
    std::int32_t extentHeight = 0, extentWidth = 0;
    std::int32_t lineUnit = 1;
    std::int32_t typicalSpace = INT32_MAX;
    static constexpr std::int32_t pageGap = 457;
    std::int32_t xOrigin = 0;

    const std::vector<TPagePlacement>& Pages() const { return m_pages; }

    // ---- Dynamics, tempo items and program changes of the score items -----------------
    void DrawDynamicLetters(std::int32_t x, std::int32_t pitch, int kind) override { DrawDynamic(x, pitch, kind); }
    void DrawSymbolText(std::int32_t x, std::int32_t pitch, const CString& text) override
    {
        DrawDynamicText(x, pitch, text);
    }
    void DrawTempoWordSymbol(std::int32_t x, std::int32_t pitch, int kind) override { DrawTempoWord(x, pitch, kind); }
    void DrawMetronome(std::int32_t x, std::int32_t pitch, int beatUnit, int dots, int rate) override
    {
        DrawMetronomeMark(x, pitch, beatUnit, dots, rate);
    }
    void DrawRubatoMark(std::int32_t x, std::int32_t pitch, int perMille) override { DrawRubato(x, pitch, perMille); }
    void DrawInstrumentChange(std::int32_t x, std::int32_t pitch) override { DrawProgramChange(x, pitch); }
    // ---- Beams of the score items ----------------------------------------------------------
    void DrawBeamLevels(int count, std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                        std::int32_t clipRight, std::int32_t pitch, bool stackUp, bool small) override
    {
        DrawBeams(count, length, rise, x, clipLeft, clipRight, pitch, stackUp, small);
    }
    void DrawHairpinWedge(std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight, std::int32_t endX,
                          bool opening, std::int32_t pitchA, std::int32_t pitchB) override
    {
        DrawHairpin(startX, clipLeft, clipRight, endX, opening, pitchA, pitchB);
    }
    // Chords and tablature notes, through the routines above. x is the stem
    // line; the routines' right-aligned head is the one that ends at the
    // stem, i.e. stands left of it.
    void DrawChordHead(std::int32_t x, int code, std::int32_t step, bool leftOfStem, int headKind) override
    {
        DrawNoteHead(x, code, step, leftOfStem, headKind);
    }
    void DrawChordGraceHead(std::int32_t x, std::int32_t step, bool leftOfStem) override
    {
        DrawGraceHead(x, step, leftOfStem);
    }
    void DrawChordAccidental(std::int32_t x, std::int32_t step, int accidental, bool grace) override
    {
        if (grace)
            DrawGraceAccidental(x, step, accidental);
        else
            DrawAccidental(x, step, accidental);
    }
    void DrawChordStem(std::int32_t x, int code, std::int32_t bottomStep, std::int32_t topStep, std::int32_t height,
                       int graceKind, int tremolo, bool inBeam) override;
    void DrawChordArticulations(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow,
                                const CStemArticulations& marks, int fermata) override;
    void DrawChordDots(std::int32_t x, int count, const std::vector<std::int32_t>& steps) override
    {
        DrawDots(x, count, steps);
    }
    void DrawChordLedgerLines(std::int32_t x, std::int32_t lowLeft, std::int32_t highLeft, std::int32_t lowRight,
                              std::int32_t highRight, int headKind, std::int32_t bottomLineStep,
                              std::int32_t topLineStep) override
    {
        DrawLedgerLines(x, lowLeft, highLeft, lowRight, highRight, headKind, bottomLineStep, topLineStep);
    }
    void DrawTabFretNumber(std::int32_t x, std::int32_t step, int fret) override { DrawTabFret(x, step, fret); }
    void DrawTabEditFrame(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1) override
    {
        DrawTabEditBox(x0, pitch0, x1, pitch1);
    }
    void DrawTabRhythm(std::int32_t x, int code, int dots, bool stemAbove) override
    {
        DrawTabStem(x, code, dots, stemAbove);
    }
    // ---- Glissandi, two-chord tremolos, barlines and jump signs ----
    void DrawGlissandoSpan(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1,
                           std::int32_t clipLeft, std::int32_t clipRight) override
    {
        DrawGlissandoLine(x0, pitch0, x1, pitch1, clipLeft, clipRight);
    }
    void DrawTremoloBeams(int strokes, std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                          std::int32_t clipRight, std::int32_t pitch, bool stemDown) override
    {
        DrawTremoloStrokes(strokes, length, rise, x, clipLeft, clipRight, pitch, stemDown);
    }
    void DrawBarlineOfKind(std::int32_t x, int kind, bool lineStart, bool lineEnd) override;
    void DrawBarlineNumber(std::int32_t x, int number) override;
    void DrawEndings(std::int32_t x, bool lineStart, bool lineEnd, std::uint32_t endings, bool endsEnding) override;
    void DrawJumpSign(std::int32_t x, std::int32_t pitch, int kind) override { DrawJump(x, pitch, kind); }

    // ---- Page lines ----------------------------------------------------------------
    // Moves the vertical cursor of the staff placement on (page units): the
    // room a line keeps above and below its staves.
    void AdvanceVerticalCursor(std::int32_t dy) { m_yCursor += dy; }

    // ---- Texts, guitar chords, breath and expression marks of the score items ---------------
    void DrawTextData(std::int32_t x, std::int32_t pitch, const CTextData& text) override
    {
        DrawTextBlock(x, pitch, text);
    }
    bool MeasureTextData(const CTextData& text, std::int32_t& width, std::int32_t& height) override;
    void DrawGuitarChordSymbol(std::int32_t x, std::int32_t pitch, CGuitarChord& chord, const CString& name,
                               const LOGFONT& font, COLORREF colour, int scale, unsigned flags,
                               int appearance) override;
    void DrawBreathMarkSymbol(std::int32_t x, std::int32_t pitch) override { DrawBreathMark(x, pitch); }
    void DrawExpressionText(std::int32_t x, std::int32_t pitch, const CString& text) override
    {
        DrawExpression(x, pitch, text);
    }

private:
    // The staff an anchor picks on the current page, and the offset a
    // clamped pick adds.
    const TStaffGeometry* AnchoredStaff(int anchor, int& offset) const;
    void ReadColours();
    // Sets the fonts up for the current staff at its space (half of it for
    // the small forms); null when there is no DC or no staff to draw on.
    const TStaffGeometry* SetupForCurrentStaff(bool halfSpace);
    // One glyph-table entry, centred on x at baseline y, in kind 0.
    void DrawGlyphCentred(int x, int y, int entry);

    // Clips the DC to a device rectangle given without the viewport origin.
    void SelectClipBox(int left, int top, int right, int bottom);
    // Fonts for the current staff and the mark's device position.
    const TStaffGeometry* BeginMark(std::int32_t x, std::int32_t pitch, int& deviceX, int& deviceY);
    void DrawSpanWord(std::int32_t x, std::int32_t pitch, const CString& word, int kind, int gap, int state,
                      bool showGuides, const ScoreSpanPiece& piece);

    CETextStyleMgr* m_pTextStyles;
    CDC* m_pDC = nullptr;
    QPainter* m_pPainter = nullptr;
    bool m_bMonochrome = false;
    bool m_bForOutput = false;
    std::vector<CPen*> m_penStack;
    std::vector<CBrush*> m_brushStack;
    std::vector<COLORREF> m_textColourStack;
    std::vector<int> m_rop2Stack;
    COLORREF m_defaultColour = 0;
    std::array<COLORREF, kScoreColourCount> m_colours{};
    int m_nCurrentPage = -1;
    int m_nCurrentStaff = -1;
    const void* m_pCurrentObject = nullptr;
    std::map<const void*, std::pair<int, int>> m_staffIndex;
    std::map<const void*, int> m_pageIndex;
    std::vector<TPagePlacement> m_pages;
    std::vector<std::int32_t> m_xOriginStack;
    std::int32_t m_yCursor = 0;
    std::int32_t m_nextPageX = 3600, m_nextPageY = 3600;
    std::int32_t m_rowHeight = 0, m_rowCount = 0;
    int m_arrangement = 0;
    std::optional<CRect> m_visibleRect;
    std::map<const CMeasureStrip*, MeasureStripMeasures> m_stripMeasures;
};

// The colour options and their defaults, the default colour first.
struct ScoreColourOption {
    UINT id;
    COLORREF defaultValue;
};
extern const std::array<ScoreColourOption, kScoreColourCount + 1> kScoreColourOptions;

} // namespace jx
