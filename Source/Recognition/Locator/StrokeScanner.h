// The stroke scanner: collects the narrow vertical strokes of a stave's
// measures that may be stems, in a list ordered by decreasing left edge
// that grows over every measure of one stave. The page locator keeps two:
// one whose strokes become stems and a wider one whose strokes are shown
// to the stem-middle net.
#pragma once

#include "Locator/PageImageHeader.h"

#include <array>
#include <cstdint>

namespace jx {

class CLocMgr;
class CLocPage;
class CRleImage;
struct TMeasureLists;
struct TMeasureZones;
struct TStaveInfo;
struct TStaveNeighbours;

class CStrokeScanner {
public:
    static constexpr int kMaxStrokes = 1000;

    // Scans read the page locator's run-length image.
    explicit CStrokeScanner(CLocPage* page) : m_pPage(page) {}

    void Clear();
    // A new stave empties the list.
    void SetStave(int stave);
    int GetStave() const { return m_nStave; }
    void SetKeepOut(CLocMgr* first, CLocMgr* second)
    {
        m_pKeepOutB = first;
        m_pKeepOutA = second;
    }
    // The three zones of one measure scanned; limit -1 takes the widest
    // stroke from the stave's line weight. Always 1.
    int Scan(const TStaveNeighbours& staves, const TMeasureLists& lists, const TMeasureZones& zones, int limit);
    // Of two neighbouring strokes, the one inside the other goes.
    void RemoveNested();

    int Count() const { return m_nCount; }
    const TShortRect& At(int i) const { return m_items[static_cast<std::size_t>(i)]; }
    int MaxWidth() const { return m_nMaxWidth; }
    int MaxGap() const { return m_nMaxGap; }
    int MinRise() const { return m_nMinRise; }
    // False once the list holds 1000 strokes.
    bool AddStroke(const TShortRect& s);
    // The widest stroke scanner A takes on a stave of that line weight.
    static int WidthLimit(int lineWeight);

private:
    void ScanZone(const TShortRect& zone);
    // 1 with a white gap longer than maxGap at (x, y), else 0 with the
    // stroke's rows through it.
    int FindRun(int x, int y, int& top, int& bottom) const;
    // The column a stroke in column x goes on in past its end row, jogged
    // a column sideways, or x when it ends there.
    int JogColumn(int x, int end, int past) const;
    // Whether the run [left, right) of row end through column x is a
    // stem's: narrower than the widest stroke, or a stave line's rows with
    // the stem's narrow run right above them, which then becomes the run.
    bool StemRowAbove(int x, int& left, int& right, int end) const;
    // Whether the head met at row of column x, read on in direction step,
    // is as wide as an ordinary head (a spacing) rather than a grace head.
    bool IsFullSizeHead(int x, int row, int step) const;
    // Walks up (down) from the run [from, to) over short gaps; down also
    // over a stem's jogs.
    int WalkUp(int x, int from) const;
    int WalkDown(int x, int from) const;
    // Where the walk down column x from row from ends without jogging.
    int PlainEnd(int x, int from) const;
    // The stroke's top raised over a jog of its stem's whole width, or top.
    int RaiseOverJog(int left, int top, int bottom) const;
    bool MeasureHeight(TShortRect& s) const;
    bool FindRightEdge(TShortRect& s) const;
    // A stroke too thin for a stem, its ink going on at both sides.
    bool IsLeaningCurve(const TShortRect& s) const;
    // The black rows of one column beside a stroke.
    struct TInk {
        int count = 0;
        long long rowSum = 0;
        int longest = 0;
    };
    TInk InkBeside(int x, int top, int bottom) const;
    // The same with the rows of the stave's lines left out.
    TInk InkBesideOffLines(int x, int top, int bottom) const;
    bool IsNearestStave(const TShortRect& s) const;
    bool Clip(TShortRect& s, const CLocMgr* manager) const;
    bool MergeStroke(int i, const TShortRect& s);
    // Moves item i to its place after its left edge changed.
    void Reposition(int i);
    // The step after the scanner's tests: keep-out cuts and the list.
    void TryAdd(TShortRect s);

    CLocPage* m_pPage;
    const CRleImage* m_pRle = nullptr;
    CLocMgr* m_pKeepOutB = nullptr;
    CLocMgr* m_pKeepOutA = nullptr;
    int m_nStave = 0;
    int m_nEdgeSpan = 1;
    int m_nMinRise = 0;
    int m_nMaxGap = 0;
    int m_nExtraColumns = 2;
    int m_nMaxWidth = 0;
    std::int16_t* m_pProfile = nullptr;
    std::int16_t* m_pScratch = nullptr;
    const TStaveInfo* m_pPrev = nullptr;
    const TStaveInfo* m_pCur = nullptr;
    const TStaveInfo* m_pNext = nullptr;
    const TMeasureZones* m_pZones = nullptr;
    int m_nCount = 0;
    std::array<TShortRect, kMaxStrokes> m_items{};
};

} // namespace jx
