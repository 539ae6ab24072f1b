// Whole notes among the symbol pass's candidate boxes: open heads without a
// stem, alone, stacked in one box (a chord) or pushed half a head sideways
// beside their neighbours. A box is cut into slices a head high; each slice
// is fitted to its ink and must show the ring of an open head (a white hole
// closed all round, no filled stroke through it, the moments of a ring),
// stand at a staff position with the ledger lines that position needs, and
// be confirmed by the whole-note net.
#pragma once

#include "Geometry.h"
#include "Staves/StaveRecords.h"
#include "Symbols/WholeNoteHeads.h"

#include <vector>

namespace jx {

class CLocPage;
class CLocStave;
class CRleImage;

class CWholeNoteAnalyser {
public:
    // Staves past this index are never analysed.
    static constexpr int kLastStave = 35;
    // The whole-note net's answer for a whole note.
    static constexpr int kWholeNoteCode = 97;
    // The least height, in spacings, of a heavy ring kept on the line and
    // space nets' word against the whole-note net's.
    static constexpr double kHeavyRingHeight = 1.2;
    // A filled stroke through the middle of a head counts as this many.
    static constexpr int kFilledMiddle = 9;

    CWholeNoteAnalyser(CLocPage& page, const CRleImage& image, const TStaveList& staves);

    // The heads of the box into the head list; true when one is left after
    // the net's confirmation.
    bool FindWholeNotes(const CRect& box, int stave, CLocStave& staveObject);
    const CWholeNoteHeads& Heads() const { return m_heads; }

    // ---- Steps, each on the stave loaded by FindWholeNotes or LoadStave --
    bool LoadStave(int stave, CLocStave& staveObject);
    // The box fitted to one head (in place), checked and listed; true when
    // listed.
    bool CheckSlice(CRect& box);
    // The places of a second head half a head above or below beside head.
    void TryNeighbours(const CRect& head);
    // Nonzero when the box holds an open head at a staff position whose
    // ledger lines are there.
    int CheckHead(const CRect& box);
    // Whether a stave line runs through the head; its row into lineRow.
    bool FindLineThroughHead(const CRect& box);
    int GetStavePosition(const CRect& box) const;
    // The most strokes met along the quarter and middle rows;
    // kFilledMiddle when a stroke fills the middle.
    int CountStrokes(const CRect& box) const;
    void MeasureHole(const CRect& box);
    int MeasureHoleRows(const CRect& box);
    int MeasureHoleColumns(const CRect& box, double& rise) const;
    // The hole at column x, rows [top, bottom) (the line's rows counted as
    // hole), measured along its own lean: a hole leaning inside a slanted
    // oval is longer there than any one column shows.
    int MeasureSlantedHole(const CRect& box, int x, int top, int bottom) const;
    void TrimRows(CRect& box) const;
    void FitSides(CRect& box) const;
    void ExtendRows(CRect& box) const;
    int CheckLedgerLines(const CRect& box);
    // A stroke leaving the head from the middle of its top or bottom: the
    // loop of a digit 8 or of a letter, where a head stands free but for
    // the lines crossing it.
    bool HasStrokeAttached(const CRect& box) const;

    bool OnLine() const { return m_bOnLine; }
    int LineRow() const { return m_nLineRow; }
    int HoleWidth() const { return m_nHoleWidth; }
    int HoleHeight() const { return m_nHoleHeight; }
    int MeanHoleWidth() const { return m_nMeanHoleWidth; }
    double RiseFraction() const { return m_dRise; }
    int LedgerCount() const { return m_nLedgerCount; }

private:
    // The black column run through row y at column x, clipped to rows
    // [top, bottom); 0 when the pixel is white or outside the page.
    int BlackColumnRun(int x, int y, int top, int bottom) const;
    // Row runs: 1 for a white gap, 0 black, with [from, to).
    int RowRun(int x, int y, int& from, int& to) const;
    int ColumnRun(int x, int y, int& from, int& to) const;
    int CountRowStrokes(const CRect& box, int y) const;
    void MeasureHoleOnLine(const CRect& box);
    bool ConfirmByNet(const CRect& head) const;

    CLocPage& m_page;
    const CRleImage& m_image;
    const TStaveList& m_staves;
    CLocStave* m_pStave = nullptr;
    TStaveInfo m_stave{};
    double m_S = 0;
    std::vector<std::int16_t> m_profile;

    bool m_bOnLine = false;
    int m_nLineRow = 0;
    int m_nHoleWidth = 0;
    int m_nHoleHeight = 0;
    int m_nMeanHoleWidth = 0;
    double m_dRise = 0;
    int m_nLedgerCount = 0;
    int m_nLedgerNeed = 0;
    int m_nPosition = 0;
    int m_nStrokes = 0;
    double m_dHu1 = 0;
    double m_dHu2Root = 0;

    // Running over every head accepted on the page.
    int m_nAccepted = 0;
    double m_dMeanHeight = 0;
    double m_dMeanWidth = 0;

    CWholeNoteHeads m_heads;
};

} // namespace jx
