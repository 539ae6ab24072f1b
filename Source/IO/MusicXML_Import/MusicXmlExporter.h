// Writes one part of a score as a MusicXML partwise document: the document
// frame, the part list with its instruments, and one MusicXML part per staff
// group of the score part (ossia staves are never written).
//
// An export runs in two steps. Prepare reads what the file needs from the
// score model and lays the part out on pages of its own, on the
// user-interface thread, while nothing else can change the model;
// ExportPart then runs on the progress worker and only reads the score and
// what Prepare gathered.
#pragma once

#include "CString.h"
#include "MusicXmlNumberPool.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace jx {

class CBarlineChunk;
class CClefChunk;
class CDurationChunk;
class CKeySignatureChunk;
class CMeasure;
class CPageFormat;
class CPageLine;
class CPart;
class CProgressInterface;
class CRestChunk;
class CScore;
class CScorePage;
class CScorePageList;
class CStaff;
class CStemChunk;
class CSystem;
class CTabulatureStemChunk;
class CTimeSignatureChunk;
class CVerticalEventChunk;
class CXmlWriter;
class IMemberSpanData;

// One MusicXML part: a staff group of the score part, or a staff of its own.
struct TPartGroup {
    std::vector<CStaff*> staves;
    CString id;
    // The voice slots (0 to 3) that the first staff uses; refilled when the
    // part is written.
    std::vector<int> voices;
    // The "score-instrument" id declared for each (staff index, voice slot),
    // so that every note names an instrument the part list declares.
    std::map<std::pair<int, int>, CString> instrumentIds;
};

class CMusicXmlExporter {
public:
    static constexpr int kDefaultDivisions = 10;

    CMusicXmlExporter(CScore& score, const CString& path);
    ~CMusicXmlExporter();
    CMusicXmlExporter(const CMusicXmlExporter&) = delete;
    CMusicXmlExporter& operator=(const CMusicXmlExporter&) = delete;

    // On the user-interface thread, before the worker starts: the divisions,
    // the part groups and the page layout of the score part with that
    // index. False for an index the score does not have.
    bool Prepare(int partIndex);
    // Writes and saves the file of the prepared score part; true when the
    // whole file was written. False without Prepare for that index.
    bool ExportPart(CProgressInterface* progress, int partIndex);

    // The path of the file of a score part: the chosen path itself for a
    // score of one part, else with "_part" and the part number before the
    // file name's last suffix (at the end when it has none).
    static CString PartFilePath(const CString& path, int partIndex, std::size_t partCount);
    // The numbers of the set bits from bit 0 upward, 1-based, joined by ", ".
    static CString EndingNumbers(std::uint32_t mask);

    int GetDivisions() const { return m_nDivisions; }
    const std::vector<TPartGroup>& GetPartGroups() const { return m_partGroups; }
    // The declared "score-instrument" id of a staff's voice, empty when the
    // part list declared none for it.
    CString GetInstrumentId(const TPartGroup& group, int staffIndex, int voice) const;

    // The span pools, by kind: their numbers are those of the MusicXML
    // "number" attribute of the spans open in the current part.
    enum PoolKind { poolTuplets, poolSlurs, poolTies, poolGlissandi, poolTrills, poolOctaveShifts, poolWedges,
                    poolCount };
    TNumberPool& Pool(PoolKind kind) { return m_pools[kind]; }

    void WritePartList(CXmlWriter& writer);
    void WritePart(CXmlWriter& writer, TPartGroup& group);

private:
    // ---- Document frame and part list ----
    void WriteIdentification(CXmlWriter& writer);
    void WriteDefaults(CXmlWriter& writer, const CPart& part);
    void ComputeDivisions(const CPart& part);
    void BuildPartGroups(const CPart& part);
    void WriteVoiceInstruments(CXmlWriter& writer, TPartGroup& group);
    void WritePercussionInstruments(CXmlWriter& writer, const TPartGroup& group);

    // ---- Measures and barlines ----
    void WriteMeasure(CXmlWriter& writer, TPartGroup& group, int systemIndex);
    void WriteBarline(CXmlWriter& writer, const CBarlineChunk& barline, bool left);
    void WriteStaffItems(CXmlWriter& writer, const TPartGroup& group, int staffIndex, int systemIndex, int& cursor);

    // ---- Print layout ----
    // Lays the score part out on pages, so that the worker only reads.
    void PrepareLayout(CPart& part);
    // The laid-out line the system starts, null when it continues one.
    const CPageLine* FindLineStart(const CSystem& system) const;
    void WritePrint(CXmlWriter& writer, const CPageLine& line, const TPartGroup& group);
    static void WritePrintPageLayout(CXmlWriter& writer, const CScorePage& page);

    // ---- Vertical events, notes and the time cursor ----
    void WriteVerticalEvent(CXmlWriter& writer, const CVerticalEventChunk& event, int& currentTime,
                            std::array<int, 4>& voiceEnd, int staffIndex, int staffCount, const TPartGroup& group);
    void WriteRestNote(CXmlWriter& writer, const CRestChunk& rest, int staffArgument, bool firstVoice);
    void WriteChord(CXmlWriter& writer, const CStemChunk& chord, int staffArgument, int staffCount,
                    bool firstVoice, const TPartGroup& group);
    void WriteTabChord(CXmlWriter& writer, const CTabulatureStemChunk& chord, int staffArgument, bool firstVoice);
    void WriteNoteBody(CXmlWriter& writer, const CDurationChunk& chunk, bool tieStop, bool tieStart,
                       std::uint8_t accidental, int voiceStaff, bool grace, const CString& instrumentId);
    void WriteBeams(CXmlWriter& writer, const CDurationChunk& chord);
    void WriteLyrics(CXmlWriter& writer, const CVerticalEventChunk& event);
    void MoveTime(CXmlWriter& writer, int delta);

    // ---- Attributes ----
    void WriteOpeningAttributes(CXmlWriter& writer, const TPartGroup& group);
    void WriteSystemAttributes(CXmlWriter& writer, const TPartGroup& group, int systemIndex);
    void WriteGroupKeys(CXmlWriter& writer, const TPartGroup& group, int systemIndex);
    static void WriteKey(CXmlWriter& writer, const CKeySignatureChunk* key, int staffNumber);
    static void WriteTime(CXmlWriter& writer, const CTimeSignatureChunk* time);
    static void WriteClef(CXmlWriter& writer, const CClefChunk* clef, int staffNumber);
    void WriteStaffDetails(CXmlWriter& writer, const CMeasure& measure, int staffIndex);
    void WriteTranspose(CXmlWriter& writer, const CStaff& staff);
    static void WriteMeasureStyle(CXmlWriter& writer, const CMeasure& measure, int staffIndex, bool start);

    CScore& m_score;
    CString m_strPath;
    int m_nDivisions = kDefaultDivisions;
    int m_nPreparedPart = -1;
    std::vector<TPartGroup> m_partGroups;
    std::array<TNumberPool, poolCount> m_pools;
    // Per lyric line of the current part: whether the last syllable written
    // goes on into the next one.
    std::map<int, bool> m_lyricHyphen;
    // The staff number whose voices a beam's chords take: that of the beam's
    // first chord written, so that a beam crossing staves stays one voice.
    std::map<const IMemberSpanData*, int> m_beamVoiceStaff;
    // The pages the prepared part is laid out on, and the line each system
    // that starts one begins.
    std::unique_ptr<CScorePageList> m_pages;
    std::map<const CSystem*, const CPageLine*> m_lineStarts;
};

} // namespace jx
