// The score of one recognized page. The page recognizer begins the page,
// builds its skeleton (one part, a staff per stave of the largest system,
// a measure column per recognized system) from the stave list, and ends
// it; between these steps the passes hand their findings to the page
// result, which says through its four stave cursors on which stave a
// symbol lies and turns page pixels into score positions.
//
// A recognized system is one printed line of staves; in the score it
// becomes a chain of measure columns (CSystem), one per measure.
#pragma once

#include "Core/ScoreIds.h"
#include "Job/RecogPageInfo.h"
#include "Tables/CPageFormat.h"

#include "Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace jx {

class CAccelerandoChunkData;
class CAll8ChunkData;
class CArpeggioChunk;
class CCrescendoChunkData;
class CDynaSymbolChunk;
class CHairpinChunkData;
class CJumpChunk;
class CLongChunkData;
class CLongPedalChunkData;
class CPedalChunk;
class CSlurChunkData;
class CTempoSymbolChunk;
class CTextChunk;
class CTrillChunkData;
class CTupletChunkData;
class CBarlineChunk;
class CBeamChunkData;
class CEditTransaction;
class CMeasure;
class CNoteChunk;
class CRestChunk;
class CStemChunk;
class CVerticalEventChunk;
class CTimeSignatureChunk;
class CPart;
class CScore;
class CSystem;
struct TStaveInfo;
struct TStaveList;
struct TRecogSystem;

// Score units (1/360 mm) per inch.
constexpr int kScoreUnitsPerInch = 9144;

struct TRecogStave {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;   // pixels
    int pageStave = -1;       // index in the page's stave list
    int reserved = 0;
    bool ossia = false;
    int lineCount = 0;
    int lineSpacing = 0;      // pixels
    TRecogSystem* owner = nullptr;

    // The pitch word of a y on the stave: its vertical centre is step 4
    // (0x800400), a staff space 512, the low byte the fraction of a step.
    std::int32_t YToPitch(int y) const;
};

struct TRecogSystem {
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;   // the union of its staves
    std::vector<TRecogStave> staves;                         // top to bottom

    // Appends (or inserts at the position) a stave and widens the box.
    TRecogStave& AddRecogStave(const TRecogStave& stave);
    TRecogStave& InsertRecogStave(std::size_t position, const TRecogStave& stave);

private:
    void Widen(const TRecogStave& stave);
};

// An arc located on the page, in pixels.
struct TRecogArc {
    CPoint start, end;   // its end points, left to right
    CRect outline;       // its outline rectangle
    CRect box;           // the bounding box of its curve
    bool down = false;   // it curves downward (it lies below its notes)
};

class CPageResult {
public:
    static constexpr int kCursors = 4;
    static constexpr int kNext = 0x7FFF;

    // A page score without a document: the page's transaction keeps no
    // history and takes ids from the page result's own counter (the join
    // numbers everything again).
    CPageResult(CScore& score, void* context);
    ~CPageResult();
    CPageResult(const CPageResult&) = delete;
    CPageResult& operator=(const CPageResult&) = delete;

    // The page's part: one staff and one column to start from; each page
    // takes its own format from the part's list.
    void CreatePart();
    void BeginPage(const TRecogPageInfo* record, int page, const CPageFormat& format, int resolution);
    void BuildSkeleton(const TStaveList& staves);
    // One recognized system from stave a on; the first stave it did not use.
    int AddRecogSystem(const TStaveList& staves, int a);
    void MarkUsedMeasures(CSystem& column, int count);
    // The gaps between consecutive staves shared out as space below and
    // above; the page's top and bottom go to the first and last staff.
    void DistributeStaffSpace();
    // The broken ties joined, the margins and page format into the part.
    void EndPage();
    void Release() { m_pPart = nullptr; }
    // The ossia staves marked in the stave list become staves with a range.
    void AddOssias(const TStaveList& staves);
    void AddOssia(const TStaveInfo& entry, int pageStave, int n);

    // ---- Cursors: (system, stave in system), -1 for none -----------------
    bool SelectStave(int n, int pageStave);
    bool SelectStaveNearY(int n, int y);
    bool SelectStaveBelowY(int n, int y);
    // Whether the rectangle stands under a stave, over its columns, before
    // the next stave of its own system or not twice as near to the next
    // system's stave: where a stave's lyrics go.
    bool LiesUnderStave(const CRect& rect) const;
    // how: kNext the next, 0 the first, else that index; 1 when valid.
    int MoveRecogSystem(int n, int how);
    // how: kNext the next, -1 the previous, 0 the first, else that index.
    int MoveStave(int n, int how);
    void ClearStave(int n) { m_cursors[Slot(n)].stave = -1; }
    void ClearCursor(int n) { m_cursors[Slot(n)] = {}; }
    void CopyCursor(int from, int to) { m_cursors[Slot(to)] = m_cursors[Slot(from)]; }
    TRecogStave* GetRecogStave(int n) const;
    TRecogSystem* GetRecogSystem(int n) const;
    int GetStaveInSystem(int n) const { return m_cursors[Slot(n)].stave; }
    int GetRecogSystemIndex(int n) const { return m_cursors[Slot(n)].system; }
    int GetSystemStaveCount(int n) const;
    int GetRecogSystemCount() const { return static_cast<int>(m_systems.size()); }
    // The recognized system holding the page stave; -1 for none.
    int FindSystemOfStave(int pageStave) const;

    // ---- Placement -------------------------------------------------------
    // The column of cursor n's recognized system holding xs (score units
    // from the system's left) and the offset of xs in it.
    CSystem* FindColumn(int n, std::int32_t xs, std::int32_t& offset) const;
    // The measure of cursor n's stave at x (score units of the page); null
    // when the column has none for it.
    CMeasure* FindMeasure(int n, std::int32_t x, std::int32_t& offset) const;
    bool EndsRecogSystem(const CSystem* column) const;
    // A pixel length in score units, truncated toward zero.
    std::int32_t ToScore(int pixels) const;
    // 0 at the measure's content start, 32768 at its end.
    static std::int32_t XToPosition(const CMeasure& measure, std::int32_t offset);

    // ---- Adders: measures, signatures and rests ---------------------------
    // Rectangles are page pixels; n is the cursor whose stave the symbol lies
    // on. A symbol whose stave has no measure there adds nothing.
    // Splits the measure column at x (pixels from the stave box's left) and
    // gives the barline there; within half a stave height of a column edge
    // (or, with nearEnd >= 0, nearer than that to a system's end) the
    // column's own barline.
    CBarlineChunk* AddBarline(int n, int x, int nearEnd);
    // Marks the barlines at the bracket's ends; the rectangle is moved to
    // the system's left.
    void AddEnding(int n, CRect& rect, bool hasStart, bool hasEnd, int number);
    // Kind bit 0x80: a clef inside the measure. 0.
    int AddClef(int n, const CRect& rect, int kind);
    // Kind 32 flats, 128 sharps. 0; nothing is added for a courtesy
    // signature at the end of a line, nor for one with music before it in
    // its measure: musicEnd is the page column where the last note or rest
    // left of it ends, -1 for none.
    int AddKeySignature(int n, const CRect& rect, int kind, int count, int musicEnd);
    // The key a line ends with, printed for the next line: that line's
    // first measure of the same stave takes it unless it holds a key of its
    // own (a later stave-start key replaces it). Nothing where the next
    // system has another stave count. On the page's last line the key waits
    // for the next page (OpenWithKeysOf).
    void AddNextLineKey(int n, int kind, int count);
    // The page's first line opens in the keys the page before announced at
    // its end, stave by stave, where it prints none of its own: naturals
    // after a page's last barline end the key there, which would otherwise
    // carry on. Nothing where the two lines have other stave counts.
    void OpenWithKeysOf(const CPageResult& before);
    // Null for a courtesy signature at the end of a line.
    CTimeSignatureChunk* AddTimeSignature(int n, const CRect& rect, int a, int b);
    void SetMeasureRepeat(int n, const CRect& rect, bool onlyIfEmpty);
    void SetMultiRest(int n, CRect& rect, int count);
    // Null for a rest more than 20 steps off its staff.
    CRestChunk* AddRest(int n, int x, int duration, int dots, const CRect& rect);
    // A vertical event with a stem at x (pixels, the chord's left edge; flag
    // 1 places it a unit earlier, 0 a unit later), joined to the beam when
    // one is given; it becomes the last stem. Null without a measure.
    CStemChunk* AddChord(int n, int x, int duration, int voice, int flag, CBeamChunkData* beam);
    // A note on the last stem: position the staff step - 0x7F80, staff
    // selector negative above, 0 own, positive below; an accidental other
    // than 8, 32, 48, 128 or 192 is dropped.
    CNoteChunk* AddNote(int position, int accidental, int staff, const CRect& rect);
    void SetStemLength(int n, CStemChunk& stem, bool up, const CRect& rect);
    // A grace eighth with one note at x, with its accidental as AddNote
    // takes it.
    CStemChunk* AddGraceNote(int n, int x, int position, int accidental);
    // A beam owned by the cursor's staff, its ends at the two ys.
    CBeamChunkData* AddBeamData(int n, int yStart, int yEnd);
    // An arpeggio on the event, chained below the previous one when given.
    CArpeggioChunk* AddArpeggio(int n, CVerticalEventChunk& event, const CRect& rect, CArpeggioChunk* previous);
    // The vertical events of cursor n's stave, measure after measure of its
    // recognized system.
    std::vector<CVerticalEventChunk*> CollectVerticalEvents(int n) const;
    // A stem up and a stem down whose heads stand in one column, or side by
    // side a step apart, on cursor n's stave sound together: the later chord
    // moves into the earlier one's event as another voice.
    void JoinSideBySideChords(int n);
    CStemChunk* GetLastStem() const { return m_pLastStem; }
    // Where notes may begin in the measure (score units from the column's
    // left), and where they began before the column's time signature (-1
    // without one).
    std::int32_t GetContentStart(const CMeasure& measure) const;
    std::int32_t GetContentStartBeforeTime(const CMeasure& measure) const;
    // 0 at the content start, 32768 at the measure's end.
    std::int32_t PositionIn(const CMeasure& measure, std::int32_t offset) const;
    CRect ToScore(const CRect& rect) const;

    // ---- Adders: spanning items, marks and text ----------------------------
    // A span runs from the measure at the rectangle's left to the one at its
    // right on cursor n's stave; null, and nothing made, when either is
    // missing. Kinds: accelerando 3, deceleration 4, ritardando 9;
    // crescendo 1, diminuendo 2.
    CAccelerandoChunkData* AddAccelerando(int n, const CRect& rect, int kind);
    // Kind 6 (below) when the mark's centre lies on or below the middle
    // line, else 5. Drawn from before a line's first note, it goes on with
    // the ottava of its kind drawn to the line before's end.
    CAll8ChunkData* AddOttava(int n, const CRect& rect);
    CCrescendoChunkData* AddCrescendo(int n, const CRect& rect, int kind);
    // The left edge moves a sixteenth of the stave height to the left.
    CHairpinChunkData* AddHairpin(int n, CRect& rect, int crescendo);
    CTrillChunkData* AddTrill(int n, const CRect& rect);
    // A bottom above the top puts the bracket below the notes. Under "Limit
    // to Triplets" only 3 is taken.
    CTupletChunkData* AddTuplet(int n, const CRect& rect, int number);
    // A pedal line with a step at each end and one at every change point
    // (x in pixels) until the first that has no measure.
    CLongPedalChunkData* AddLongPedal(int n, const CRect& rect, const std::vector<int>& changes);
    // A tie, else (when allowed) a slur; tool is the palette tool of what
    // was made: 16414 "Tie", 16436 "Legato". limit (pixels, 0 for none)
    // bounds the search for the notes at the arc's ends. competing: the
    // other arcs over the same stretch, so that two ties that end nearest
    // to one note of a chord take two of its notes.
    bool AddArc(int n, const TRecogArc& arc, bool allowSlur, int& tool, int limit,
                const std::vector<TRecogArc>* competing = nullptr);
    // A nearly flat, low arc between two notes of one pitch, or from a note
    // at a line's end (to a line's start) alone.
    bool AddTie(int n, const TRecogArc& arc, int limit, const std::vector<TRecogArc>* competing = nullptr);
    // The halves of ties broken by a line's end joined into one tie: a tie
    // from a line's last measure takes the note of the same pitch that a
    // tie on the same staff reaches at the next line's start. A half left
    // without its other half goes, since a tie holds two notes.
    void JoinLineTies();
    CSlurChunkData* AddSlur(int n, const TRecogArc& arc);
    CDynaSymbolChunk* AddDynamic(int n, const CRect& rect, int kind);
    CPedalChunk* AddPedalMark(int n, const CRect& rect, int down);
    CTempoSymbolChunk* AddTempoMark(int n, const CRect& rect, int kind);
    // On the barline nearest the sign's centre; null when the barline has
    // the sign already. A To Coda turns a Coda there into itself.
    CJumpChunk* AddJump(int n, const CRect& rect, int kind);
    // A text in the style of its size (height in pixels) and slant, made
    // when the score has none.
    CTextChunk* AddText(int n, const CRect& rect, const CString& text, int height, bool italic);
    // The four cursors saved and restored, last in first out.
    void PushStaveCursors();
    void PopStaveCursors();

    CScore& GetScore() const { return m_score; }
    CPart* GetPart() const { return m_pPart; }
    CEditTransaction& GetTransaction() const { return *m_pTransaction; }
    const std::vector<CSystem*>& GetSystemStarts() const { return m_systemStarts; }
    const CPageFormat& GetPageFormat() const { return m_pageFormat; }
    int GetPageIndex() const { return m_nPageIndex; }
    bool IsNewPart() const { return m_bNewPart; }
    void SetNewPart(bool newPart) { m_bNewPart = newPart; }
    const TRecogStatistics& GetStatistics() const { return m_statistics; }
    void* GetContext() const { return m_pContext; }

private:
    struct Cursor {
        int system = -1;
        int stave = -1;
    };
    static std::size_t Slot(int n) { return static_cast<std::size_t>(n & 3); }
    ScoreId NextId() { return ++m_nIdCounter; }
    // The k-th used measure of the column, or null.
    static CMeasure* UsedMeasure(const CSystem& column, int k);
    // The column's measure of the stave opens in the key unless it holds
    // one of its own.
    void OpenWithKey(const CSystem& column, int stave, int kind, int count);
    struct TMeasureStarts {
        std::int32_t contentStart = 0;
        std::int32_t beforeTime = -1;
    };
    // The measure of cursor n's stave at xs (score units from its system's
    // left), with the offset in its column.
    CMeasure* PlaceAt(int n, std::int32_t xs, std::int32_t& offset) const;
    std::int32_t SystemLeft(int n) const;
    // Whether a signature ends within a quarter of the height of its
    // system's first stave of the line's end: the courtesy sign of the
    // next line, not this line's own.
    bool StandsAtLineEnd(int n, const CRect& rect) const;
    // Whether a slur ending in last runs on past its line's last event by
    // two spaces and more: it goes on into the next line, though it may
    // stop short of the line's end.
    bool RunsPastLineLastEvent(int n, const TRecogArc& arc, const CMeasure& last) const;
    void PushContentStart(const CMeasure& measure, std::int32_t start);
    CVerticalEventChunk* PlaceEvent(CMeasure& measure, std::int32_t position);
    CStemChunk* AttachStem(CVerticalEventChunk& event, int duration, int voice);
    void AddStaffWithMeasures(std::size_t index, int ossiaKind, bool zeroSpaces);
    void CountSystemStatistics(int staves);
    // The common steps of the spans: both measures, the data made by the
    // factory with a new id, owned by the first measure's staff, and its two
    // markers; with pitch, the data's pitch word at the rectangle's centre.
    template <class Data, class Make>
    Data* AddSpan(int n, const CRect& rect, bool pitch, Make make);
    void AttachSpan(CLongChunkData& data, CMeasure& first, std::int32_t p1, CMeasure& last, std::int32_t p2);
    // The span's begin (or end) marker moved to the position in the measure.
    void MoveSpanMarker(CLongChunkData& data, bool begin, CMeasure& measure, std::int32_t position);
    // The line before's measure on cursor n's staff when x (pixels) stands
    // left of the first event of first by more than a sixteenth of the
    // stave's height, first being the first measure of a line after the
    // page's first; else null.
    CMeasure* LineBefore(int n, int x, CMeasure& first) const;
    // The waiting span of the tag and subtype whose drawing ran to the line's
    // end in the measure, no longer waiting; null when there is none.
    CLongChunkData* TakeLineEndSpan(const CMeasure& measure, std::uint32_t tag, std::int32_t subtype);
    // Whether a dynamic mark's drawing stands right before the wedge
    // (pixels), at its height: starting left of the wedge and ending at
    // most two spacings short of it. The text reader's box of a mark may
    // take in the wedge drawn on from it.
    static bool WedgeFollowsMark(const CRect& mark, const CRect& wedge, int spacing);
    // The position of the measure's dynamic mark the wedge follows; else -1.
    std::int32_t DynamicBeforeWedge(const CMeasure& measure, const CRect& wedge, int spacing) const;
    // Moves the start of the measure's hairpins that follow the mark drawn
    // at rect, placed at position, to the mark's note.
    void StartHairpinsAtMark(CMeasure& measure, const CRect& rect, std::int32_t position, int spacing);
    // The rectangle's measure on cursor n's stave at x (score units), with
    // the position there.
    CMeasure* MeasureAt(int n, std::int32_t x, std::int32_t& position) const;

    CScore& m_score;
    CPart* m_pPart = nullptr;
    ScoreId m_nIdCounter = 0;
    std::unique_ptr<CEditTransaction> m_pTransaction;
    void* m_pContext;
    CPageFormat m_pageFormat;
    int m_nResolution = 300;
    int m_nPageIndex = -1;
    std::vector<CSystem*> m_systemStarts;
    // The keys the page's last line announces for the next page, that
    // line's stave count and the first line's (the page's systems are gone
    // once it ends, the joining of pages comes later).
    struct TNextPageKey {
        int stave = 0;
        int kind = 0;
        int count = 0;
    };
    std::vector<TNextPageKey> m_nextPageKeys;
    std::size_t m_lastLineStaves = 0;
    std::size_t m_firstLineStaves = 0;
    // The page's slurs and hairpins drawn to their line's end, waiting for
    // the rest of the drawing at the next line's start.
    std::vector<CLongChunkData*> m_lineEndSpans;
    // The page's dynamic marks as drawn (pixels), with the measure and the
    // position each was placed at, and its hairpins with the measure they
    // start in: a hairpin drawn on from a mark starts where the mark does,
    // whichever of the two comes first (the text reader's marks come last).
    struct TDrawnDynamic {
        const CMeasure* measure;
        std::int32_t position;
        CRect rect;
    };
    struct TDrawnHairpin {
        CMeasure* measure;
        CHairpinChunkData* data;
        CRect rect;
    };
    std::vector<TDrawnDynamic> m_dynamics;
    std::vector<TDrawnHairpin> m_hairpins;
    std::vector<std::unique_ptr<TRecogSystem>> m_systems;
    std::array<Cursor, kCursors> m_cursors{};
    std::vector<std::array<Cursor, kCursors>> m_savedCursors;
    bool m_bNewPart = true;
    std::unordered_map<const CMeasure*, TMeasureStarts> m_contentStarts;
    CStemChunk* m_pLastStem = nullptr;
    TRecogStatistics m_statistics;
};

} // namespace jx
