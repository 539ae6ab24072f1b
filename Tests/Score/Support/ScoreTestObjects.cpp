/*
 * Supplies test chunks, the tag tables that create them, and fakes that turn MIDI and drawing
 * calls into text a test can compare. A table maps a tag to a small factory, and the chunk made
 * there reads its own fields after those of the base class. The MIDI fake appends to calls and the
 * drawing fake to items, so both keep call order; a test chunk drawn on the fake leaves its entry
 * in drawn instead. Two queries of the drawing fake record nothing and answer from stripMeasures,
 * which has to be filled beforehand.
 */
#include "ScoreTestObjects.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CMidiChunk.h"

namespace jx::test {

// Takes the fields in the order WriteBody puts them out: the 16-bit value, the UTF-8 text, the id
// list. The two must change together, or the fields after the changed one are read from the wrong
// place.
void CTestChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    value = reader.ReadU16();
    reader.ReadString(text, kLnfEncodingUtf8);
    reader.ReadIdList(refs);
    // The row gets the ids while refs keeps them too, since WriteBody writes from refs and not
    // from the row.
    m_referenceRows[1] = refs;
}

void CTestChunk::WriteBody(CLnfWriter& writer, bool)
{
    writer.WriteU16(value);
    writer.WriteString(text, kLnfEncodingUtf8);
    writer.WriteIdList(refs);
}

// Children go out in list order. None is filtered here; selectedOnly is handed on to WriteChild
// for each of them.
void CTestChunk::WriteChildren(CLnfWriter& writer, bool selectedOnly)
{
    for (auto& child : children)
        WriteChild(writer, *child, selectedOnly);
}

// Keeps a plain pointer in the order of the calls. An object resolved twice is listed twice, and
// the entry is valid only as long as the object lives.
void CTestChunk::ResolveReference(CScoreObject& object)
{
    linked.push_back(&object);
}

// Searches the direct children only, not their descendants. The first match wins, the chunk keeps
// ownership, and an unknown id gives nullptr.
CChunk* CTestChunk::FindChild(ScoreId id)
{
    for (auto& child : children)
        if (child->GetObjectId() == id)
            return child.get();
    return nullptr;
}

void CTestChunk::Draw(IScoreDrawContext& context, CChunkBox&, unsigned flags, int)
{
    // The cast is unchecked, so a test chunk may only be drawn on a CRecordingDrawContext. The
    // strip noted is the one current at the moment of the call.
    static_cast<CRecordingDrawContext&>(context).drawn.push_back({GetId(), flags, context.GetCurrentStrip()});
}

// Stops after the 16-bit value, so whatever else the record's body holds is still unread on
// return.
void CShortReadChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    value = reader.ReadU16();
}

void CLongReadChunk::Read(CLnfReader& reader)
{
    CChunk::Read(reader);
    value = reader.ReadU16();
    // Goes 8 bytes past the value: a body that holds just the 2 bytes of value after the base
    // fields is overrun by 8.
    reader.Skip(8);
}

namespace {

// One instance per type gives a plain function with the signature Register takes. The first
// argument is ignored, and T must be constructible from an id alone.
template <class T>
std::unique_ptr<CScoreObject> CreateTestObject(std::uint32_t, ScoreId id)
{
    return std::make_unique<T>(id);
}

} // namespace

CChunkTagTable MakeTestTagTable()
{
    CChunkTagTable table = CChunkTagTable::WithKindOrder();
    table.Register(kTestChunkTag, CreateTestObject<CTestChunk>);
    table.Register(kShortReadTag, CreateTestObject<CShortReadChunk>);
    table.Register(kLongReadTag, CreateTestObject<CLongReadChunk>);
    table.Register(kTestSymbolTag, CreateTestObject<CTestSymbol>);
    return table;
}

CChunkTagTable MakeScoreTableWithTestSymbols()
{
    // The local table is an object of its own, so the test tags registered below do not show up in
    // the one GetScoreTable gives to others.
    CChunkTagTable table = CChunkTagTable::GetScoreTable();
    table.Register(kTestSymbolTag, CreateTestObject<CTestSymbol>);
    table.Register(kTestChunkTag, CreateTestObject<CTestChunk>);
    return table;
}

std::string CRecordingMidiLink::Id(const CScoreObject& object)
{
    return std::to_string(object.GetObjectId());
}

// Adds one line per control change, and none when the count is zero. Item 7 with voice 0, number
// 64, value 127 and time 480 gives "control 7 0 64 127 480".
void CRecordingMidiLink::SyncControlChanges(CScoreObject& item, IControlChange& changes)
{
    for (int i = 0; i < changes.GetControlCount(); ++i)
        calls.push_back("control " + Id(item) + " " + std::to_string(changes.GetControlVoice(i)) + " " +
                        std::to_string(changes.GetControlNumber(i)) + " " + std::to_string(changes.GetControlValue(i)) +
                        " " + std::to_string(changes.GetControlTime(i)));
}

void CRecordingMidiLink::SyncMidiEvent(CScoreObject& chunk)
{
    const auto* item = dynamic_cast<const CMidiChunk*>(&chunk);
    // An object that is not a CMidiChunk is still logged, with "?" in place of its data, so the
    // call shows up in the comparison.
    if (!item) {
        calls.push_back("midi " + Id(chunk) + " ?");
        return;
    }
    const MidiChunkData data = item->GetMidiData();
    // Of the data bytes only the count is recorded; two events that differ just in those bytes
    // give the same line.
    calls.push_back("midi " + Id(chunk) + " " + static_cast<const char*>(ScoreTagText(data.kind)) + " " +
                    std::to_string(data.time) + " " + std::to_string(data.voice) + " " + std::to_string(data.type) +
                    " " + std::to_string(data.param1) + " " + std::to_string(data.param2) + " " +
                    std::to_string(data.data.size()));
}

// Gives an address that serves as a strip's identity and must never be dereferenced, as only a
// char lies there. The same n gives the same pointer on each call, which makes it usable as a key
// in stripMeasures; n must be 0 to 3.
CMeasureStrip* TestStrip(int n)
{
    static char strips[4];
    return reinterpret_cast<CMeasureStrip*>(&strips[n]);
}

void CRecordingDrawContext::DrawDynamicLetters(std::int32_t x, std::int32_t pitch, int kind)
{
    items.push_back("dynamic " + std::to_string(x) + " " + std::to_string(pitch) + " " + std::to_string(kind));
}

void CRecordingDrawContext::DrawSymbolText(std::int32_t x, std::int32_t pitch, const CString& text)
{
    items.push_back("text " + std::to_string(x) + " " + std::to_string(pitch) + " " +
                    static_cast<const char*>(text));
}

void CRecordingDrawContext::DrawTempoWordSymbol(std::int32_t x, std::int32_t pitch, int kind)
{
    items.push_back("tempo word " + std::to_string(x) + " " + std::to_string(pitch) + " " + std::to_string(kind));
}

void CRecordingDrawContext::DrawMetronome(std::int32_t x, std::int32_t pitch, int beatUnit, int dots, int rate)
{
    items.push_back("metronome " + std::to_string(x) + " " + std::to_string(pitch) + " " +
                    std::to_string(beatUnit) + " " + std::to_string(dots) + " " + std::to_string(rate));
}

void CRecordingDrawContext::DrawRubatoMark(std::int32_t x, std::int32_t pitch, int perMille)
{
    items.push_back("rubato " + std::to_string(x) + " " + std::to_string(pitch) + " " + std::to_string(perMille));
}

void CRecordingDrawContext::DrawInstrumentChange(std::int32_t x, std::int32_t pitch)
{
    items.push_back("instrument change " + std::to_string(x) + " " + std::to_string(pitch));
}

// Goes into the same list as the drawing calls, so a test sees which of them came after it.
void CRecordingDrawContext::BeginItemDraw(unsigned flags, int voice)
{
    items.push_back("begin " + std::to_string(flags) + " " + std::to_string(voice));
}

void CRecordingDrawContext::DrawRestGlyph(std::int32_t x, int code, std::int32_t basePitch)
{
    items.push_back("rest " + std::to_string(x) + " " + std::to_string(code) + " " + std::to_string(basePitch));
}

// Shares its first word with DrawChordDots, which puts "at" before its steps: x 10, count 2, step
// 3 give "dots 10 2 3" here, while x 10, count 1 and steps 3 and 5 give "dots 10 1 at 3 5" there.
void CRecordingDrawContext::DrawDots(std::int32_t x, int count, std::int32_t step)
{
    items.push_back("dots " + std::to_string(x) + " " + std::to_string(count) + " " + std::to_string(step));
}

void CRecordingDrawContext::DrawFermata(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow, int fermata)
{
    items.push_back("fermata " + std::to_string(x) + " " + std::to_string(stepAbove) + " " +
                    std::to_string(stepBelow) + " " + std::to_string(fermata));
}

void CRecordingDrawContext::DrawTabRest(std::int32_t x, int code, int dots, bool voiceZero)
{
    // A bool is promoted to int by to_string, so flags read 0 or 1 in the recorded lines.
    items.push_back("tab rest " + std::to_string(x) + " " + std::to_string(code) + " " + std::to_string(dots) +
                    " " + std::to_string(voiceZero));
}

void CRecordingDrawContext::DrawTimeSignature(std::int32_t centreX, int numerator, int denominator, bool tablature)
{
    items.push_back("time " + std::to_string(centreX) + " " + std::to_string(numerator) + "/" +
                    std::to_string(denominator) + " " + std::to_string(tablature));
}

void CRecordingDrawContext::DrawClef(int type, std::int32_t x, std::int32_t step, bool small)
{
    items.push_back("clef " + std::to_string(type) + " " + std::to_string(x) + " " + std::to_string(step) + " " +
                    std::to_string(small));
}

void CRecordingDrawContext::DrawClefText(std::int32_t x, std::int32_t step, const char* text)
{
    // The text is appended as a C string, so it must be terminated and not null.
    items.push_back("clef text " + std::to_string(x) + " " + std::to_string(step) + " " + text);
}

// Both labels are written even when a list is empty, so the two lists can't be confused: x 50,
// kind 1, no naturals and accidental steps 8 and 5 give "key 50 1 naturals accidentals 8 5". An
// array whose count is zero is not touched.
void CRecordingDrawContext::DrawKeySignature(std::int32_t x, int kind, int naturalCount,
                                             const std::int32_t* naturalSteps, int count,
                                             const std::int32_t* accidentalSteps)
{
    std::string text = "key " + std::to_string(x) + " " + std::to_string(kind) + " naturals";
    for (int i = 0; i < naturalCount; ++i)
        text += " " + std::to_string(naturalSteps[i]);
    text += " accidentals";
    for (int i = 0; i < count; ++i)
        text += " " + std::to_string(accidentalSteps[i]);
    items.push_back(text);
}

} // namespace jx::test

namespace jx::test {

bool CRecordingDrawContext::ToMeasureX(CMeasureStrip* strip, const CMeasure& measure, std::int32_t x,
                                       std::int32_t& measureX) const
{
    const auto found = stripMeasures.find(strip);
    // The lookup has to be tested first, as found->second does not exist for an unknown strip. In
    // that case the answer is false and measureX keeps its value.
    return found != stripMeasures.end() && StripXToMeasureX(found->second, measure, x, measureX);
}

bool CRecordingDrawContext::IsStripEdge(CMeasureStrip* strip, const CMeasure& measure, bool last) const
{
    const auto found = stripMeasures.find(strip);
    // A strip missing from stripMeasures counts as having no edge, whichever end is asked for.
    return found != stripMeasures.end() && IsStripEdgeMeasure(found->second, measure, last);
}

// ---- Chords and tablature notes ------------------------------------------------------------------

namespace {
// Puts a space before each value, so the result joins straight onto a label, and an empty list
// adds nothing. Bools and narrower integers widen to 64 bits: "head" with 10, 4, -2, true, 0
// becomes "head 10 4 -2 1 0".
std::string RecordingDrawValues(std::initializer_list<std::int64_t> values)
{
    std::string text;
    for (const std::int64_t value : values)
        text += " " + std::to_string(value);
    return text;
}
} // namespace

void CRecordingDrawContext::DrawChordHead(std::int32_t x, int code, std::int32_t step, bool leftOfStem, int headKind)
{
    items.push_back("head" + RecordingDrawValues({x, code, step, leftOfStem, headKind}));
}

void CRecordingDrawContext::DrawChordGraceHead(std::int32_t x, std::int32_t step, bool leftOfStem)
{
    items.push_back("grace head" + RecordingDrawValues({x, step, leftOfStem}));
}

void CRecordingDrawContext::DrawChordAccidental(std::int32_t x, std::int32_t step, int accidental, bool grace)
{
    items.push_back("accidental" + RecordingDrawValues({x, step, accidental, grace}));
}

void CRecordingDrawContext::DrawChordStem(std::int32_t x, int code, std::int32_t bottomStep, std::int32_t topStep,
                                          std::int32_t height, int graceKind, int tremolo, bool inBeam)
{
    items.push_back("stem" + RecordingDrawValues({x, code, bottomStep, topStep, height, graceKind, tremolo, inBeam}));
}

// The articulations themselves are left out of the line; calls that differ only in them record the
// same text.
void CRecordingDrawContext::DrawChordArticulations(std::int32_t x, std::int32_t stepAbove, std::int32_t stepBelow,
                                                   const CStemArticulations&, int fermata)
{
    items.push_back("articulations" + RecordingDrawValues({x, stepAbove, stepBelow, fermata}));
}

void CRecordingDrawContext::DrawChordDots(std::int32_t x, int count, const std::vector<std::int32_t>& steps)
{
    std::string text = "dots" + RecordingDrawValues({x, count}) + " at";
    for (const std::int32_t step : steps)
        text += " " + std::to_string(step);
    items.push_back(text);
}

void CRecordingDrawContext::DrawChordLedgerLines(std::int32_t x, std::int32_t lowLeft, std::int32_t highLeft,
                                                 std::int32_t lowRight, std::int32_t highRight, int headKind,
                                                 std::int32_t bottomLineStep, std::int32_t topLineStep)
{
    items.push_back("ledger" + RecordingDrawValues({x, lowLeft, highLeft, lowRight, highRight, headKind,
                                                    bottomLineStep, topLineStep}));
}

void CRecordingDrawContext::DrawTabFretNumber(std::int32_t x, std::int32_t step, int fret)
{
    items.push_back("fret" + RecordingDrawValues({x, step, fret}));
}

void CRecordingDrawContext::DrawTabEditFrame(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1)
{
    // The corners are recorded as passed, without sorting, so the same frame given from the
    // opposite corner makes a different line.
    items.push_back("edit frame" + RecordingDrawValues({x0, pitch0, x1, pitch1}));
}

void CRecordingDrawContext::DrawTabRhythm(std::int32_t x, int code, int dots, bool stemAbove)
{
    items.push_back("tab rhythm" + RecordingDrawValues({x, code, dots, stemAbove}));
}

} // namespace jx::test
