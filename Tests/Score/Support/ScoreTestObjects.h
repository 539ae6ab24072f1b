// Small score objects and fakes for the score model's tests: chunks with a
// known record, chunks whose readers read too little or too much, a MIDI
// link and a drawing context that record what reaches them.
#pragma once

#include "Core/CChunkTagTable.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CChunk.h"
#include "Items/CSimpleMeasureChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MeasureStripGeometry.h"

#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace jx::test {

constexpr std::uint32_t kTestChunkTag = MakeScoreTag("tst1");
constexpr std::uint32_t kShortReadTag = MakeScoreTag("shrt");
constexpr std::uint32_t kLongReadTag = MakeScoreTag("long");

// Record: a 16-bit value, a counted string, then an id list (row 1).
// Row 0 holds the owner's id, which the record does not carry.
class CTestChunk : public CChunk {
public:
    explicit CTestChunk(ScoreId id, std::uint32_t tag = kTestChunkTag) : CChunk(tag, id) {}

    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void WriteChildren(CLnfWriter& writer, bool selectedOnly) override;
    void ResolveReference(CScoreObject& object) override;
    CChunk* FindChild(ScoreId id) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox*) override { return 0; }

    std::uint16_t value = 0;
    CString text;
    std::vector<ScoreId> refs;
    std::vector<CScoreObject*> linked;   // in the order ResolveReference met them
    std::vector<std::unique_ptr<CTestChunk>> children;
};

// Reads 2 bytes, whatever its chunk holds.
class CShortReadChunk : public CTestChunk {
public:
    explicit CShortReadChunk(ScoreId id) : CTestChunk(id, kShortReadTag) {}
    void Read(CLnfReader& reader) override;
};

// Reads a 16-bit value, then tries 8 bytes more.
class CLongReadChunk : public CTestChunk {
public:
    explicit CLongReadChunk(ScoreId id) : CTestChunk(id, kLongReadTag) {}
    void Read(CLnfReader& reader) override;
};

constexpr std::uint32_t kTestSymbolTag = MakeScoreTag("tsym");

// A simply placed symbol whose width follows its kind (kind + 1).
class CTestSymbol : public CSimpleMeasureChunk {
public:
    explicit CTestSymbol(ScoreId id, std::uint32_t tag = kTestSymbolTag, std::int32_t pitch = 0x08800000)
        : CSimpleMeasureChunk(id, tag, pitch) {}
    void UpdateWidth() override { m_nWidth = m_nKind + 1; }
    void SetUncommonNameRaw(const CString& text) override { name = text; }
    CString GetUncommonName() const override { return name; }
    CString name;   // kept in memory only
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
};

// A stand-in for a vertical event: a measure item with the event tag and a
// time of its own.
class CTestEvent : public CMeasureChunk {
public:
    CTestEvent(ScoreId id, std::int32_t time) : CMeasureChunk(id, kVerticalEventTag), time(time) {}
    std::int32_t GetTime() const override { return time; }
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    std::int32_t time;
};

// The kind order plus the test classes.
CChunkTagTable MakeTestTagTable();
// The program's table plus the test symbol and test chunk classes (the
// latter stand in for voice items), for whole score files and edits.
CChunkTagTable MakeScoreTableWithTestSymbols();

class CRecordingMidiLink : public IScoreMidiLink {
public:
    void InvalidateMeasure(CScoreObject& measure) override { calls.push_back("invalidate " + Id(measure)); }
    void RemovePartner(CScoreObject& object) override { calls.push_back("remove " + Id(object)); }
    void ApplyFermata(CScoreObject& chunk, int hold) override
    {
        calls.push_back("fermata " + Id(chunk) + " " + std::to_string(hold));
    }
    void RemoveFermata(CScoreObject& chunk) override { calls.push_back("no fermata " + Id(chunk)); }
    void SyncMeter(CScoreObject& system, int numerator, int denominator) override
    {
        calls.push_back("meter " + Id(system) + " " + std::to_string(numerator) + "/" + std::to_string(denominator));
    }
    void SetMeasureKey(CScoreObject& measure, int key, int mode) override
    {
        calls.push_back("key " + Id(measure) + " " + std::to_string(key) + " " + std::to_string(mode));
    }
    void ClearMeasureKey(CScoreObject& measure) override { calls.push_back("no key " + Id(measure)); }
    void RemoveArticulationGroups(CScoreObject& chord) override { calls.push_back("no groups " + Id(chord)); }
    // "group <chord> <kind> <value>", the kind as its number.
    void AddArticulationGroup(CScoreObject& chord, const MidiArticulationGroup& group) override
    {
        calls.push_back("group " + Id(chord) + " " + std::to_string(static_cast<int>(group.kind)) + " " +
                        std::to_string(group.value));
    }
    // "tempo <item> <time> <quarters per minute>"
    void SyncTempoEvent(CScoreObject& item, int time, int quarterTempo) override
    {
        calls.push_back("tempo " + Id(item) + " " + std::to_string(time) + " " + std::to_string(quarterTempo));
    }
    // "midi <chunk> <kind> <time> <voice> <type> <param1> <param2> <payload length>"
    void SyncMidiEvent(CScoreObject& chunk) override;
    void ClearMeasure(CScoreObject& measure, CEditTransaction&) override { calls.push_back("clear " + Id(measure)); }
    void SetMeasureRepeat(CScoreObject& measure, bool repeat) override
    {
        calls.push_back("repeat " + Id(measure) + (repeat ? " on" : " off"));
    }
    void ExchangeMeasures(CScoreObject& first, CScoreObject& second) override
    {
        calls.push_back("exchange " + Id(first) + " " + Id(second));
    }
    void SetSystemMeasureCount(CScoreObject& system, int count) override
    {
        calls.push_back("measures " + Id(system) + " " + std::to_string(count));
    }
    void TakeOverSystem(CScoreObject& target, CScoreObject& source) override
    {
        calls.push_back("take over " + Id(target) + " " + Id(source));
    }
    void AddNotePartner(CScoreObject& note) override { calls.push_back("note partner " + Id(note)); }
    void RefreshNotePartner(CScoreObject& note) override { calls.push_back("refresh note " + Id(note)); }
    void PlayNotePreview(CScoreObject& note) override { calls.push_back("preview " + Id(note)); }
    // Marks the next instrument of `instruments` that is not yet marked;
    // "mark <note> <instrument>".
    int MarkNoteInstrument(CScoreObject& note) override
    {
        for (auto& [instrument, marked] : instruments)
            if (!marked) {
                marked = true;
                calls.push_back("mark " + Id(note) + " " + std::to_string(instrument));
                return instrument;
            }
        return 0;
    }
    // Instruments removed from `instruments` are gone: nothing is cleared.
    void UnmarkInstrument(int instrument) override
    {
        calls.push_back("unmark " + std::to_string(instrument));
        for (auto& [id, marked] : instruments)
            if (id == instrument)
                marked = false;
    }

    std::vector<std::string> calls;
    // Instrument identity and its fixed mark, for the note insertions.
    std::vector<std::pair<int, bool>> instruments;

    // Lengths of MIDI columns by partner; 0 for one not listed.
    int GetMidiSystemLength(CMidiSyncObject& midiSystem) override
    {
        const auto found = systemLengths.find(&midiSystem);
        return found == systemLengths.end() ? 0 : found->second;
    }
    std::map<const CMidiSyncObject*, int> systemLengths;
    // The meters asked for beam groups; the answer is the fixed one when set.
    int GetBeamGroupBeats(int numerator, int denominator) override
    {
        beamGroupMeters.push_back(std::to_string(numerator) + "/" + std::to_string(denominator));
        return beamGroupBeats != 0 ? beamGroupBeats : DefaultBeamGroupBeats(numerator, denominator);
    }
    int beamGroupBeats = 0;
    std::vector<std::string> beamGroupMeters;

    // "slur <slur> <notes...> ext <percent>"
    void SyncSlur(CScoreObject& slur, const std::vector<CScoreObject*>& notes, int extendPercent) override
    {
        std::string text = "slur " + Id(slur);
        for (const CScoreObject* note : notes)
            text += " " + Id(*note);
        calls.push_back(text + " ext " + std::to_string(extendPercent));
    }
    // "tie <start> <end>" or "untie <start> <end>"
    void LinkTiedNotes(CScoreObject& start, CScoreObject& end, bool tied) override
    {
        calls.push_back((tied ? "tie " : "untie ") + Id(start) + " " + Id(end));
    }
    // Keys of note partners by note; a note not listed has no partner.
    bool GetNotePartnerKey(CScoreObject& note, int& key) override
    {
        const auto found = partnerKeys.find(&note);
        if (found == partnerKeys.end())
            return false;
        key = found->second;
        return true;
    }
    std::map<const CScoreObject*, int> partnerKeys;
    // "control <item> <voice> <number> <value> <time>", one call per change.
    void SyncControlChanges(CScoreObject& item, IControlChange& changes) override;
    // "trill <data> <value> <accidental> <note count>"
    void SyncTrill(CScoreObject& trill, int value, int accidental, const std::vector<CScoreObject*>& notes) override
    {
        calls.push_back("trill " + Id(trill) + " " + std::to_string(value) + " " + std::to_string(accidental) + " " +
                        std::to_string(notes.size()));
    }
    // "dynamic line <line> <notes> <begin velocity> <end velocity>"
    void SyncDynamicLine(CScoreObject& line, const std::vector<CScoreObject*>& notes, int beginVelocity,
                         int endVelocity) override
    {
        calls.push_back("dynamic line " + Id(line) + " " + std::to_string(notes.size()) + " " +
                        std::to_string(beginVelocity) + " " + std::to_string(endVelocity));
    }
    // "tempo line <line> <events> <begin percent> <end percent>"
    void SyncTempoLine(CScoreObject& line, const std::vector<CScoreObject*>& events, int beginPercent,
                       int endPercent) override
    {
        calls.push_back("tempo line " + Id(line) + " " + std::to_string(events.size()) + " " +
                        std::to_string(beginPercent) + " " + std::to_string(endPercent));
    }
    void SyncGlissando(CScoreObject& glissando, const std::vector<CScoreObject*>& notes) override
    {
        calls.push_back("glissando " + Id(glissando) + " " + std::to_string(notes.size()));
    }
    void SyncTremolo(CScoreObject& tremolo, const std::vector<CScoreObject*>& notes, int strokes) override
    {
        std::string text = "tremolo " + Id(tremolo) + " " + std::to_string(strokes);
        for (const CScoreObject* note : notes)
            text += " " + Id(*note);
        calls.push_back(text);
    }
    // "arpeggio <id> <note ids> / <playback>"
    void SyncArpeggio(CScoreObject& arpeggio, const std::vector<CScoreObject*>& notes, int playback) override
    {
        std::string text = "arpeggio " + Id(arpeggio);
        for (const CScoreObject* note : notes)
            text += " " + Id(*note);
        calls.push_back(text + " / " + std::to_string(playback));
    }
    // "flush track <staff>", "flush measure <measure>"
    void FlushTrackUpdates(CScoreObject& staff) override { calls.push_back("flush track " + Id(staff)); }
    void FlushMeasureUpdates(CScoreObject& measure) override { calls.push_back("flush measure " + Id(measure)); }
    // "initial tempo <quarters per minute>"
    void SetInitialTempo(int quarterTempo) override { calls.push_back("initial tempo " + std::to_string(quarterTempo)); }
    // "meter flag <system> on|off"
    void SetSystemMeterFlag(CScoreObject& system, bool usesMeter) override
    {
        calls.push_back("meter flag " + Id(system) + (usesMeter ? " on" : " off"));
    }

private:
    static std::string Id(const CScoreObject& object);
};

class CRecordingDrawContext : public IScoreDrawContext {
public:
    struct Drawn {
        ScoreId id;
        unsigned flags;
        CMeasureStrip* currentStrip;
    };

    CMeasureStrip* GetCurrentStrip() const override { return m_pStrip; }
    void SetCurrentStrip(CMeasureStrip* strip) override { m_pStrip = strip; }
    bool IsBoxVisible(const CChunkBox& box) const override { return box.right >= visibleFromX; }
    void BeginItemDraw(unsigned flags, int voice) override;
    void EndItemDraw() override { items.push_back("end"); }
    std::int32_t GetStaffSpace() const override { return staffSpace; }
    bool IsCompressedStaff(CMeasureStrip* strip) const override { return strip && strip == tablatureStrip; }
    bool SkipsCompressedStaves() const override { return forOutput; }
    void DrawRestGlyph(std::int32_t x, int code, std::int32_t basePitch) override;
    void DrawDots(std::int32_t x, int count, std::int32_t step) override;
    void DrawFermata(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow, int fermata) override;
    void DrawTabRest(std::int32_t x, int code, int dots, bool voiceZero) override;
    void DrawTimeSignature(std::int32_t centreX, int numerator, int denominator, bool tablature) override;
    void DrawClef(int type, std::int32_t x, std::int32_t step, bool small) override;
    void DrawClefText(std::int32_t x, std::int32_t step, const char* text) override;
    void DrawKeySignature(std::int32_t x, int kind, int naturalCount, const std::int32_t* naturalSteps, int count,
                          const std::int32_t* accidentalSteps) override;
    void DrawDynamicLetters(std::int32_t x, std::int32_t pitch, int kind) override;
    void DrawSymbolText(std::int32_t x, std::int32_t pitch, const CString& text) override;
    void DrawTempoWordSymbol(std::int32_t x, std::int32_t pitch, int kind) override;
    void DrawMetronome(std::int32_t x, std::int32_t pitch, int beatUnit, int dots, int rate) override;
    void DrawRubatoMark(std::int32_t x, std::int32_t pitch, int perMille) override;
    void DrawInstrumentChange(std::int32_t x, std::int32_t pitch) override;
    // "staff <lines> <first step> <hidden> <width> <repeat> <highlight> <error> <value>"
    void DrawStaffLines(int lineCount, std::int32_t firstLineStep, std::int32_t hiddenLines, std::int32_t width,
                        bool repeatSign, bool highlight, bool rhythmError, int value) override
    {
        items.push_back("staff " + std::to_string(lineCount) + " " + std::to_string(firstLineStep) + " " +
                        std::to_string(hiddenLines) + " " + std::to_string(width) + " " + std::to_string(repeatSign) +
                        " " + std::to_string(highlight) + " " + std::to_string(rhythmError) + " " +
                        std::to_string(value));
    }
    void DrawMultiRestNumber(std::int32_t x, int count) override
    {
        items.push_back("multirest " + std::to_string(x) + " " + std::to_string(count));
    }
    bool ToMeasureX(CMeasureStrip* strip, const CMeasure& measure, std::int32_t x,
                    std::int32_t& measureX) const override;
    bool IsStripEdge(CMeasureStrip* strip, const CMeasure& measure, bool last) const override;
    // "beams <count> <from>-<to> line <x> <length> <pitch> <rise> <stack up> <small>"
    void DrawBeamLevels(int count, std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                        std::int32_t clipRight, std::int32_t pitch, bool stackUp, bool small) override
    {
        items.push_back("beams " + std::to_string(count) + " " + std::to_string(clipLeft) + "-" +
                        std::to_string(clipRight) + " line " + std::to_string(x) + " " + std::to_string(length) +
                        " " + std::to_string(pitch) + " " + std::to_string(rise) + " " + std::to_string(stackUp) +
                        " " + std::to_string(small));
    }
    // "hairpin <start> <clip left> <clip right> <end> <opening> <pitch a> <pitch b>"
    void DrawHairpinWedge(std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight, std::int32_t endX,
                          bool opening, std::int32_t pitchA, std::int32_t pitchB) override
    {
        items.push_back("hairpin " + std::to_string(startX) + " " + std::to_string(clipLeft) + " " +
                        std::to_string(clipRight) + " " + std::to_string(endX) + " " + std::to_string(opening) + " " +
                        std::to_string(pitchA) + " " + std::to_string(pitchB));
    }

    std::int32_t visibleFromX = INT32_MIN;
    std::vector<Drawn> drawn;
    // What item drawing asked for, one text per call.
    std::vector<std::string> items;
    std::int32_t staffSpace = 400;
    CMeasureStrip* tablatureStrip = nullptr;
    bool forOutput = false;
    // The measures laid on each strip, left to right.
    std::map<CMeasureStrip*, MeasureStripMeasures> stripMeasures;
    // Chords and tablature notes, one text per call with its values.
    void DrawChordHead(std::int32_t x, int code, std::int32_t step, bool leftOfStem, int headKind) override;
    void DrawChordGraceHead(std::int32_t x, std::int32_t step, bool leftOfStem) override;
    void DrawChordAccidental(std::int32_t x, std::int32_t step, int accidental, bool grace) override;
    void DrawChordStem(std::int32_t x, int code, std::int32_t bottomStep, std::int32_t topStep, std::int32_t height,
                       int graceKind, int tremolo, bool inBeam) override;
    void DrawChordArticulations(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow,
                                const CStemArticulations& marks, int fermata) override;
    void DrawChordDots(std::int32_t x, int count, const std::vector<std::int32_t>& steps) override;
    void DrawChordLedgerLines(std::int32_t x, std::int32_t lowLeft, std::int32_t highLeft, std::int32_t lowRight,
                              std::int32_t highRight, int headKind, std::int32_t bottomLineStep,
                              std::int32_t topLineStep) override;
    void DrawTabFretNumber(std::int32_t x, std::int32_t step, int fret) override;
    void DrawTabEditFrame(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1) override;
    void DrawTabRhythm(std::int32_t x, int code, int dots, bool stemAbove) override;

    // "arc x0,p0 x1,p1 x2,p2 x3,p3 clip l r"
    void DrawArcCurve(const std::int32_t x[4], const std::int32_t pitch[4], std::int32_t clipLeft,
                      std::int32_t clipRight) override
    {
        std::string text = "arc";
        for (int i = 0; i < 4; ++i)
            text += " " + std::to_string(x[i]) + "," + std::to_string(pitch[i]);
        items.push_back(text + " clip " + std::to_string(clipLeft) + " " + std::to_string(clipRight));
    }
    void DrawPedalBracket(std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight, std::int32_t endX,
                          std::int32_t basePitch, std::int32_t topPitch, const std::vector<int>& changes) override
    {
        items.push_back("pedal line " + std::to_string(startX) + " " + std::to_string(clipLeft) + " " +
                        std::to_string(clipRight) + " " + std::to_string(endX) + " " + std::to_string(basePitch) +
                        " " + std::to_string(topPitch) + " " + std::to_string(changes.size()));
    }
    void DrawPedalSign(std::int32_t x, std::int32_t pitch, int kind) override
    {
        items.push_back("pedal mark " + std::to_string(x) + " " + std::to_string(pitch) + " " + std::to_string(kind));
    }
    void DrawOttavaLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                        std::int32_t endX, bool alta, std::int32_t basePitch) override
    {
        items.push_back(std::string("ottava ") + (first ? "first " : "") + std::to_string(startX) + " " +
                        std::to_string(clipLeft) + " " + std::to_string(clipRight) + " " + std::to_string(endX) +
                        (alta ? " alta " : " bassa ") + std::to_string(basePitch));
    }
    void DrawTrillLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                       std::int32_t endX, std::int32_t basePitch, int accidental) override
    {
        items.push_back(std::string("trill ") + (first ? "first " : "") + std::to_string(startX) + " " +
                        std::to_string(clipLeft) + " " + std::to_string(clipRight) + " " + std::to_string(endX) + " " +
                        std::to_string(basePitch) + " " + std::to_string(accidental));
    }
    // Texts, guitar chords, breath and expression marks (RecordingTextItemDraw.cpp):
    // "text <x> <pitch> style <style> <lines joined by |>", "guitar chord <x>
    // <pitch> <name> <appearance> <scale> <height> <weight>", "breath <x> <pitch>",
    // "expression <x> <pitch> <text>". A text measures textCharWidth per character
    // of its longest line and textLineHeight per line.
    void DrawTextData(std::int32_t x, std::int32_t pitch, const CTextData& text) override;
    bool MeasureTextData(const CTextData& text, std::int32_t& width, std::int32_t& height) override;
    void DrawGuitarChordSymbol(std::int32_t x, std::int32_t pitch, CGuitarChord& chord, const CString& name,
                               const LOGFONT& font, COLORREF colour, int scale, unsigned flags,
                               int appearance) override;
    void DrawBreathMarkSymbol(std::int32_t x, std::int32_t pitch) override;
    void DrawExpressionText(std::int32_t x, std::int32_t pitch, const CString& text) override;
    std::int32_t textCharWidth = 100;
    std::int32_t textLineHeight = 300;
    // "tuplet <x0>,<p0> <x1>,<p1> clip <l> <r> <text> <bracket> <tab> <inside>"
    void DrawTupletBracket(std::int32_t x0, std::int32_t pitch0, std::int32_t clipLeft, std::int32_t clipRight,
                           std::int32_t x1, std::int32_t pitch1, const CString& text, int bracket, bool tablature,
                           bool inside) override
    {
        items.push_back("tuplet " + std::to_string(x0) + "," + std::to_string(pitch0) + " " + std::to_string(x1) +
                        "," + std::to_string(pitch1) + " clip " + std::to_string(clipLeft) + " " +
                        std::to_string(clipRight) + " " + static_cast<const char*>(text) + " " +
                        std::to_string(bracket) + " " + std::to_string(tablature) + " " + std::to_string(inside));
    }
    // "arpeggio <x> <top pitch> <bottom pitch> <arrow>"; the strips go to arpeggioStrips.
    void DrawArpeggioLine(std::int32_t x, CMeasureStrip* topStrip, std::int32_t topPitch, CMeasureStrip* bottomStrip,
                          std::int32_t bottomPitch, bool arrow) override
    {
        items.push_back("arpeggio " + std::to_string(x) + " " + std::to_string(topPitch) + " " +
                        std::to_string(bottomPitch) + " " + std::to_string(arrow));
        arpeggioStrips.emplace_back(topStrip, bottomStrip);
    }
    std::vector<std::pair<CMeasureStrip*, CMeasureStrip*>> arpeggioStrips;

    // Glissandi, two-chord tremolos, barlines and jump signs, one text per call.
    void DrawGlissandoSpan(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1,
                           std::int32_t clipLeft, std::int32_t clipRight) override
    {
        items.push_back("gliss " + std::to_string(x0) + "," + std::to_string(pitch0) + " " + std::to_string(x1) +
                        "," + std::to_string(pitch1) + " clip " + std::to_string(clipLeft) + " " +
                        std::to_string(clipRight));
    }
    void DrawTremoloBeams(int strokes, std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                          std::int32_t clipRight, std::int32_t pitch, bool stemDown) override
    {
        items.push_back("tremolo " + std::to_string(strokes) + " " + std::to_string(length) + " " +
                        std::to_string(rise) + " " + std::to_string(x) + " " + std::to_string(clipLeft) + "-" +
                        std::to_string(clipRight) + " " + std::to_string(pitch) + " " + std::to_string(stemDown));
    }
    void DrawBarlineOfKind(std::int32_t x, int kind, bool lineStart, bool lineEnd) override
    {
        items.push_back("barline " + std::to_string(x) + " " + std::to_string(kind) + " " +
                        std::to_string(lineStart) + " " + std::to_string(lineEnd));
    }
    void DrawBarlineNumber(std::int32_t x, int number) override
    {
        items.push_back("number " + std::to_string(x) + " " + std::to_string(number));
    }
    void DrawEndings(std::int32_t x, bool lineStart, bool lineEnd, std::uint32_t endings, bool endsEnding) override
    {
        std::string text = "endings " + std::to_string(x) + " " + std::to_string(lineStart) + " " +
                           std::to_string(lineEnd) + " ";
        for (int n = 0; n < 32; ++n)
            if (endings & (1u << n))
                text += " " + std::to_string(n + 1) + ".";
        items.push_back(text + " close " + std::to_string(endsEnding));
    }
    void DrawJumpSign(std::int32_t x, std::int32_t pitch, int kind) override
    {
        items.push_back("jump " + std::to_string(x) + " " + std::to_string(pitch) + " " + std::to_string(kind));
    }
    // Lyrics: a width of lyricCharWidth per byte; "lyric <text> <x> <line>",
    // "lyric line <x0> <x1> <line> <text>".
    std::int32_t MeasureLyricWidth(const CString& text) override
    {
        return lyricCharWidth * static_cast<std::int32_t>(std::string(static_cast<const char*>(text)).size());
    }
    void DrawLyricText(std::int32_t x, std::int32_t, int line, const CString& text) override
    {
        items.push_back("lyric " + std::string(static_cast<const char*>(text)) + " " + std::to_string(x) + " " +
                        std::to_string(line));
    }
    void DrawLyricLine(std::int32_t x0, std::int32_t x1, std::int32_t, int line, const CString& text) override
    {
        items.push_back("lyric line " + std::to_string(x0) + " " + std::to_string(x1) + " " + std::to_string(line) +
                        " " + std::string(static_cast<const char*>(text)));
    }
    std::int32_t lyricCharWidth = 100;
    void DrawConnectingLine(std::int32_t x1, std::int32_t pitch1, std::int32_t x2, std::int32_t pitch2, int style,
                            int voice, unsigned flags) override
    {
        items.push_back("connecting line " + std::to_string(x1) + "," + std::to_string(pitch1) + " " +
                        std::to_string(x2) + "," + std::to_string(pitch2) + " " + std::to_string(style) + " " +
                        std::to_string(voice) + " " + std::to_string(flags));
    }

private:
    CMeasureStrip* m_pStrip = nullptr;
};

// Distinct strips for tests that never look inside one.
CMeasureStrip* TestStrip(int n);

} // namespace jx::test
