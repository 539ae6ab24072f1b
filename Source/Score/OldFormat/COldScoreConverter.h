// Reader of score files older than the chunked format: the body holds the
// score as the scanned pages showed it, part by part, page by page and
// staff row by staff row, with every symbol as a positioned item record.
// The converter builds the objects the chunk reader would build, each with
// the ids it refers to as pending references, so that the loader's common
// passes finish the model.
//
// Every count, index and offset read is checked: a damaged file throws a
// CLnfFormatException (through the reader or CheckValue), and the loader
// then reports it as corrupted. Score-wide values are gathered here and
// given to the score only when the whole load succeeds.
#pragma once

#include "CString.h"
#include "Core/ChunkFactory.h"
#include "OldFormat/COldItem.h"
#include "OldFormat/COldTextPool.h"
#include "Tables/CDrumTrackArrangement.h"
#include "Tables/CScoreVoiceTable.h"
#include "Tables/ETextStyle.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace jx {

// The score's barline kind (1 to 6) of an old-format barline code (0x80 |
// variant); the recognizer's barline codes are the same.
int OldBarlineKind(int oldKind);

class CBarlineChunk;
class CBeamChunkData;
class CLnfReader;
class CLongPedalChunkData;
class CArpeggioChunk;
class CLongChunkData;
class CMeasure;
class CMeasureChunk;
class CNoteChunk;
class CPart;
class CScore;
class CStaff;
class CStemChunk;
class CSystem;
class CTieChunkData;
class CLongChunkEnd;
class CVerticalEventChunk;

class COldScoreConverter {
public:
    // The score-wide values of the file.
    struct Header {
        CString title;
        CString composer;
        CScoreVoiceTable voices;
        CETextStyleMgr styles;
        CDrumTrackArrangement drumTracks;
    };

    COldScoreConverter(CLnfReader& reader, CScore& score, CScoreObjectList& objects, std::vector<ScoreId>& partIds);
    ~COldScoreConverter();

    // Everything after the file header; throws for a damaged file.
    BOOL ReadBody();
    const Header& GetHeader() const { return m_header; }

    void ReadTextStyles();
    void ReadTextStyle(tagETextStyle& style);
    void SkipOldTable();
    void ReadOldStaffTypes();
    void ReadPart();
    void ReadBlock(int resolution);
    void ReadItemSection(int resolution);

    void BuildMeasures(int resolution);
    void ConvertRow(int row, std::int32_t staffSpace, int resolution);

    const std::vector<std::unique_ptr<COldItem>>& GetItems() const { return m_items; }
    const COldTextPool& GetTextPool() const { return m_textPool; }

private:
    ScoreId NextId() { return ++m_nIdCounter; }
    // Both reader and conversion files use it, whichever unity batch they
    // fall in.
    template <class T>
    T& Add(std::unique_ptr<T> object)
    {
        T& added = *object;
        m_objects.push_back(std::move(object));
        return added;
    }

    // The system of an x value and its start.
    std::size_t SystemOf(std::int32_t x, std::int32_t& start) const;
    std::int32_t PositionOf(int row, std::int32_t x) const;
    static std::int32_t PitchOf(std::int32_t y, std::int32_t staffSpace);
    CMeasure& MeasureOf(int row, std::int32_t x) const;
    void Place(CMeasureChunk& chunk, int row, std::int32_t x, const COldItem& item);
    std::int32_t& HeaderWidth(int row, std::size_t system);
    void Widen(int row, std::size_t system, std::int32_t width);

    void ConvertItem(int row, const COldItem& item);
    void ConvertSignature(int row, const COldItem& item);
    void ConvertRepeat(int row, const COldItem& item);
    void ConvertEvent(int row, const COldItem& item);
    void ConvertStem(const COldItem& item);
    void ConvertNote(const COldItem& item);
    void ConvertTuplet(int row, const COldItem& item);
    void ConvertText(int row, const COldItem& item);
    void ConvertSpan(int row, const COldItem& item);
    void ConvertArc(int row, const COldItem& item);
    void ConvertBeam(int row, const COldItem& item);
    void ConvertPedal(int row, const COldItem& item);
    CLongChunkEnd& AddMarker(CLongChunkData& data, std::uint32_t tag, int row, std::int32_t x);
    void AddSpan(CLongChunkData& data, int row);

    CLnfReader& m_reader;
    CScore& m_score;
    CScoreObjectList& m_objects;
    std::vector<ScoreId>& m_partIds;
    ScoreId m_nIdCounter = 0;
    Header m_header;
    std::vector<std::uint16_t> m_staffTypes;
    COldTextPool m_textPool;
    std::vector<std::unique_ptr<COldItem>> m_items;
    std::int32_t m_nSectionLeft = 0;
    std::int32_t m_nSectionTop = 0;
    std::int32_t m_nSectionRight = 0;
    std::int32_t m_nSectionBottom = 0;
    std::int32_t m_nRunningX = 0;
    std::int32_t m_nStaffSpace = 1;
    ScoreId m_nBarlineLeft = kNoScoreId;
    std::int32_t m_nEventPosition = 0;
    CPart* m_pPart = nullptr;
    std::vector<CStaff*> m_staves;
    std::vector<CSystem*> m_systems;
    std::vector<std::int32_t> m_systemWidths;
    // [staff row][system]
    std::vector<std::vector<CMeasure*>> m_measures;
    std::vector<std::vector<std::int32_t>> m_headerWidths;
    CBarlineChunk* m_pBarline = nullptr;
    std::map<ScoreId, CBarlineChunk*> m_barlines;
    long long m_nMeasureCount = 0;
    CVerticalEventChunk* m_pEvent = nullptr;
    CMeasure* m_pEventMeasure = nullptr;
    CStemChunk* m_pStem = nullptr;
    const COldItem* m_pStemItem = nullptr;
    COldItem m_stemItem;
    CNoteChunk* m_pNote = nullptr;
    std::map<int, CBeamChunkData*> m_beams;
    std::map<int, CTieChunkData*> m_ties;
    struct TupletEnd {
        CLongChunkEnd* marker = nullptr;
        CMeasure* measure = nullptr;
    };
    std::map<int, TupletEnd> m_tupletEnds;
    std::map<int, CArpeggioChunk*> m_arpeggios;
    struct PedalLine {
        CLongPedalChunkData* data = nullptr;
        int steps = 0;
        std::int32_t left = 0;
    };
    std::map<int, PedalLine> m_pedals;
};

// Every chord of a converted file sorts its notes and lays them out again.
void RepairConvertedStems(const std::vector<class CScoreObject*>& objects);

} // namespace jx
