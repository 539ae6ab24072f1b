// The "notations" of a note: ties, slurs, tuplets, glissandi, ornaments,
// technical marks, articulations, fermatas and arpeggios. Spans that start
// at one note and stop at another take their "number" from the exporter's
// pools, so a span whose start found no free number writes no stop either.
#include "MusicXmlExporter.h"
#include "MusicXmlNames.h"

#include "Core/CScoreObject.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "XmlWriter.h"

namespace jx {

namespace {

// The id a span's number is kept under in its pool.
ScoreId NotationSpanId(const IMemberSpanData* span)
{
    // The const_cast is there because GetSpanObject is called on a non-const span; only the id is
    // read. A null span gives kNoScoreId.
    return span ? const_cast<IMemberSpanData*>(span)->GetSpanObject().GetObjectId() : kNoScoreId;
}

// The span's object as a Data, or null when the span is null or its object is of another kind, so
// callers need to test only one pointer.
template <class Data>
const Data* NotationSpanAs(const IMemberSpanData* span)
{
    return span ? dynamic_cast<const Data*>(&const_cast<IMemberSpanData*>(span)->GetSpanObject()) : nullptr;
}

// An empty element with "placement" by the sign of a mark's byte: above
// when negative.
void NotationPlacedMark(CXmlWriter& writer, const char* name, int sign)
{
    // The last argument of StartElement leaves the start tag open for attributes until
    // CloseStartTag. The one before it marks an element without a body, which takes no EndElement.
    writer.StartElement(name, true, true);
    writer.AddAttribute("placement", sign < 0 ? "above" : "below");
    writer.CloseStartTag();
}

// An element with attributes "type" and "number" and an empty body.
void NotationTypedElement(CXmlWriter& writer, const char* name, const char* type, int number, bool empty)
{
    writer.StartElement(name, empty, true);
    writer.AddAttribute("type", type);
    writer.AddIntAttribute("number", number);
    writer.CloseStartTag();
    // With empty false the element still has no content, but it was opened as one with a body and
    // so needs its EndElement.
    if (!empty)
        writer.EndElement();
}

// Decides whether WriteNotations opens an "ornaments" element, so a mark added to WriteOrnaments
// must be tested here too. The upper and lower accidentals are left out because they are written
// only beside a turn or mordent.
bool NotationHasOrnaments(const CStemChunk& chord)
{
    const CStemArticulations& marks = chord.GetArticulations();
    return chord.GetTremoloData() || marks.Get(articulationTremolo) != 0 || marks.Get(articulationMordent) != 0 ||
           marks.Get(articulationInvertedMordent) != 0 || marks.Get(articulationTurn) != 0 ||
           !chord.GetTrills().empty();
}

// The same gate for WriteArticulations: it tests the four marks written there, and a mark missing
// here would be dropped when it stands alone.
bool NotationHasArticulations(const CStemChunk& chord)
{
    const CStemArticulations& marks = chord.GetArticulations();
    return marks.Get(articulationAccent) != 0 || marks.Get(articulationSoftAccent) != 0 ||
           marks.Get(articulationStaccato) != 0 || marks.Get(articulationTenuto) != 0;
}

} // namespace

// Gathers everything attached to one note head, tablature note or rest into a single "notations"
// element. It first works out which groups are present, then calls the writer of each. firstHead
// keeps marks that belong to the whole chord from being repeated on its other heads.
void CMusicXmlExporter::WriteNotations(CXmlWriter& writer, const CChunk& item, bool firstHead)
{
    const CNoteChunk* note = dynamic_cast<const CNoteChunk*>(&item);
    const CTabulatureNoteChunk* tabNote = dynamic_cast<const CTabulatureNoteChunk*>(&item);
    // The chord is set only for ordinary notes; tablature notes and rests leave it null, and the
    // tests below rely on that.
    const CStemChunk* chord = note ? dynamic_cast<const CStemChunk*>(note->GetStem()) : nullptr;
    const CDurationChunk* chunk = nullptr;
    if (note)
        chunk = chord;
    else if (tabNote)
        chunk = tabNote->GetChord();
    else
        chunk = dynamic_cast<const CRestChunk*>(&item);
    // An item that is no note, tablature note or rest ends here, as does a note without its chord.
    // Past this point a non-null note implies a non-null chord.
    if (!chunk || (note && !chord))
        return;

    const CArpeggioChunk* arpeggio = nullptr;
    if (note && chunk->GetVerticalEvent())
        arpeggio = chunk->GetVerticalEvent()->GetArpeggio();
    const bool ornaments = chord && NotationHasOrnaments(*chord);
    // A tablature note needs "technical" in every case, since its fret and string are written
    // there; an ordinary note needs it only for a bowing mark.
    const bool technical = tabNote || (chord && chord->GetArticulations().Get(articulationBowing) != 0);
    const bool articulations = chord && NotationHasArticulations(*chord);
    // Everything is tested before the element is opened, so a plain note gets no "notations" at
    // all. The slur list is read through chord, which the note test in front of it makes valid.
    const bool needed = chunk->GetTupletCount() != 0 || chunk->GetFermata() != 0 || ornaments || technical ||
                        articulations ||
                        (note && (!chord->GetSlurs().empty() || note->GetSpanLink(noteTieIn) ||
                                  note->GetSpanLink(noteTieOut) || note->GetSpanLink(noteGlissIn) ||
                                  note->GetSpanLink(noteGlissOut) || arpeggio));
    if (!needed)
        return;

    writer.StartElement("notations", false, false);
    if (note) {
        // The incoming tie comes first, so it gives its number back to the pool before the
        // outgoing tie of the same note asks for one.
        WriteTied(writer, note->GetSpanLink(noteTieIn), false);
        WriteTied(writer, note->GetSpanLink(noteTieOut), true);
    }
    // Slurs and tuplets belong to the chord: only its first head says them.
    if (chord && firstHead)
        for (const IMemberSpanData* span : chord->GetSlurs())
            if (const auto* slur = NotationSpanAs<CSlurChunkData>(span); slur && slur->GetChords().size() >= 2)
                WriteSlur(writer, *slur, *chord);
    // Tuplets are taken from the duration chunk, not from the chord, so rests and tablature notes
    // can start or stop them as well.
    if (firstHead)
        for (std::size_t i = 0; i < chunk->GetTupletCount(); ++i)
            WriteTuplet(writer, *chunk->GetTuplet(i), *chunk);
    if (note) {
        // Stop before start, for the same reason as with the ties.
        WriteGlissando(writer, note->GetSpanLink(noteGlissIn), false);
        WriteGlissando(writer, note->GetSpanLink(noteGlissOut), true);
    }
    // The flag can be true only with a chord, so the dereference needs no test of its own.
    if (ornaments)
        WriteOrnaments(writer, *chord);
    if (technical)
        WriteTechnical(writer, chord, tabNote);
    if (articulations)
        WriteArticulations(writer, *chord);
    // The sign picks the form: a negative value is upright, a positive one inverted, and zero
    // means no fermata.
    if (const int fermata = chunk->GetFermata(); fermata != 0) {
        writer.StartElement("fermata", true, true);
        writer.AddAttribute("type", fermata < 0 ? "upright" : "inverted");
        writer.CloseStartTag();
    }
    if (arpeggio) {
        const bool down = arpeggio->GetKind() == CArpeggioChunk::kKindArrowDown;
        // Only the down arrow carries an attribute, so down also tells the writer whether to keep
        // the start tag open. Every other kind becomes a plain "arpeggiate".
        writer.StartElement("arpeggiate", true, down);
        if (down) {
            writer.AddAttribute("direction", "down");
            writer.CloseStartTag();
        }
    }
    writer.EndElement();
}

// Writes one end of a tie. The start acquires a number under the tie's id, and the stop on the
// later note releases it under the same id, which is how both ends come to show the same number.
void CMusicXmlExporter::WriteTied(CXmlWriter& writer, const IMemberSpanData* tie, bool start)
{
    const auto* data = NotationSpanAs<CTieChunkData>(tie);
    // Covers a note without a tie on this side, since a null link gives null data.
    if (!data)
        return;
    TNumberPool& pool = Pool(poolTies);
    const int number = start ? pool.Acquire(data->GetObjectId()) : pool.Release(data->GetObjectId());
    // Zero means no number: the pool had none free at the start, or the stop finds none kept for
    // this tie.
    if (number == 0)
        return;
    writer.StartElement("tied", true, true);
    writer.AddAttribute("type", start ? "start" : "stop");
    writer.AddIntAttribute("number", number);
    writer.AddAttribute("orientation", data->IsBelow() ? "under" : "over");
    writer.CloseStartTag();
}

// Called for each chord that lists the slur, but only the first and last chords write anything.
// The caller passes only slurs of two or more chords, so that one chord does not count as both
// ends.
void CMusicXmlExporter::WriteSlur(CXmlWriter& writer, const CSlurChunkData& slur, const CStemChunk& chord)
{
    const auto& chords = slur.GetChords();
    TNumberPool& pool = Pool(poolSlurs);
    if (chords.front() == &chord) {
        const int number = pool.Acquire(slur.GetObjectId());
        if (number == 0)
            return;
        NotationTypedElement(writer, "slur", "start", number, false);
    }
    if (chords.back() == &chord)
        if (const int number = pool.Release(slur.GetObjectId()); number != 0)
            NotationTypedElement(writer, "slur", "stop", number, false);
}

// Writes a tuplet's start, its stop, or both when a single duration is its first and last.
// Durations in between write nothing.
void CMusicXmlExporter::WriteTuplet(CXmlWriter& writer, const CTupletChunkData& tuplet, const CDurationChunk& chunk)
{
    const bool starts = tuplet.GetFirstDuration() == &chunk;
    const bool stops = tuplet.GetLastDuration() == &chunk;
    int type = 0, dots = 0;
    // GetNormalNoteType fills type and dots and may fail. The test stands before both ends, so a
    // failure here leaves the pool untouched.
    if ((!starts && !stops) || !tuplet.GetNormalNoteType(m_nDivisions, type, dots))
        return;
    TNumberPool& pool = Pool(poolTuplets);
    if (starts) {
        const int number = pool.Acquire(tuplet.GetObjectId());
        if (number == 0)
            return;
        writer.StartElement("tuplet", false, true);
        writer.AddAttribute("type", "start");
        writer.AddIntAttribute("number", number);
        writer.CloseStartTag();
        // Both halves share the note type and dots and differ only in the count. A triplet of
        // eighths with actual 3, normal 2 and type 5 gives 3 "eighth" under "tuplet-actual" and 2
        // "eighth" under "tuplet-normal".
        for (const auto& [name, count] : {std::pair{"tuplet-actual", tuplet.GetActual()},
                                          std::pair{"tuplet-normal", tuplet.GetNormal()}}) {
            writer.StartElement(name, false, false);
            writer.IntElement("tuplet-number", count);
            // A type code outside 1 to 9 has no word, so the count stands without a "tuplet-type".
            if (const char* typeName = MusicXmlNoteTypeName(type))
                writer.TextElement("tuplet-type", typeName);
            for (int d = 0; d < dots; ++d) {
                writer.StartElement("tuplet-dot", false, false);
                writer.EndElement();
            }
            writer.EndElement();
        }
        writer.EndElement();
    }
    // Tested separately from the start, not as its alternative, so a tuplet of one duration also
    // gives its number back.
    if (stops)
        if (const int number = pool.Release(tuplet.GetObjectId()); number != 0)
            NotationTypedElement(writer, "tuplet", "stop", number, false);
}

void CMusicXmlExporter::WriteGlissando(CXmlWriter& writer, const IMemberSpanData* glissando, bool start)
{
    if (!glissando)
        return;
    // Only the id is needed, so unlike a tie the span object is not cast to a particular type.
    const ScoreId id = NotationSpanId(glissando);
    TNumberPool& pool = Pool(poolGlissandi);
    const int number = start ? pool.Acquire(id) : pool.Release(id);
    if (number != 0)
        NotationTypedElement(writer, "glissando", start ? "start" : "stop", number, true);
}

// Writes the trills, turn, mordents and tremolos of a chord. Order matters within each group: an
// "accidental-mark" applies to the ornament before it, so it must directly follow that ornament.
void CMusicXmlExporter::WriteOrnaments(CXmlWriter& writer, const CStemChunk& chord)
{
    const CStemArticulations& marks = chord.GetArticulations();
    // The marks are signed bytes; the cast brings a negative one into 0 to 255, the range of
    // accidental codes.
    const int upper = static_cast<std::uint8_t>(marks.Get(articulationUpperOrnamentAccidental));
    const int lower = static_cast<std::uint8_t>(marks.Get(articulationLowerOrnamentAccidental));
    writer.StartElement("ornaments", false, false);
    for (const IMemberSpanData* span : chord.GetTrills())
        if (const auto* trill = NotationSpanAs<CTrillChunkData>(span))
            WriteTrill(writer, *trill, chord);
    if (const int turn = marks.Get(articulationTurn); turn != 0) {
        NotationPlacedMark(writer, "turn", turn);
        // A turn can alter both neighbours, so it takes the upper accidental above and the lower
        // one below. Each mordent takes just one of them, with placement 0 for no attribute.
        WriteAccidentalMark(writer, upper, -1);
        WriteAccidentalMark(writer, lower, 1);
    }
    if (const int mordent = marks.Get(articulationInvertedMordent); mordent != 0) {
        NotationPlacedMark(writer, "inverted-mordent", mordent);
        WriteAccidentalMark(writer, upper, 0);
    }
    if (const int mordent = marks.Get(articulationMordent); mordent != 0) {
        NotationPlacedMark(writer, "mordent", mordent);
        WriteAccidentalMark(writer, lower, 0);
    }
    // A tremolo on a single chord is just its stroke count, without the "type" that the two-chord
    // form below carries.
    if (const int strokes = marks.Get(articulationTremolo); strokes != 0)
        writer.IntElement("tremolo", strokes);
    if (const auto* tremolo = NotationSpanAs<CLongTremoloChunkData>(chord.GetTremoloData())) {
        // The two chords of a long tremolo each write the stroke count, as "start" and "stop". No
        // number pool is involved here.
        const bool first = tremolo->GetFirstChord() == &chord;
        if (first || tremolo->GetSecondChord() == &chord) {
            writer.StartElement("tremolo", false, true);
            writer.AddAttribute("type", first ? "start" : "stop");
            writer.CloseStartTag();
            writer.WriteInt(tremolo->GetStrokes());
            writer.EndElement();
        }
    }
    writer.EndElement();
}

// Called for each chord that lists the trill. The first chord writes the sign with its accidental,
// and the wavy line then runs over all covered chords: with three of them the types are "start",
// "continue" and "stop".
void CMusicXmlExporter::WriteTrill(CXmlWriter& writer, const CTrillChunkData& trill, const CStemChunk& chord)
{
    const auto& chords = trill.GetCoveredChords();
    if (chords.empty())
        return;
    const bool starts = chords.front() == &chord;
    if (starts) {
        writer.StartElement("trill-mark", true, false);
        WriteAccidentalMark(writer, trill.GetAccidental(), -1);
    }
    // A trill over a single chord is only the sign; it has no line to draw and takes no number.
    if (chords.size() < 2)
        return;
    TNumberPool& pool = Pool(poolTrills);
    const char* type = "continue";
    int number = 0;
    if (starts) {
        number = pool.Acquire(trill.GetObjectId());
        type = "start";
    } else if (chords.back() == &chord) {
        number = pool.Release(trill.GetObjectId());
        type = "stop";
    } else {
        // A chord in between looks the number up with Find instead of Release, because the last
        // chord still needs it.
        number = pool.Find(trill.GetObjectId());
    }
    if (number != 0)
        NotationTypedElement(writer, "wavy-line", type, number, true);
}

// WriteNotations passes a chord for an ordinary note or a tablature note with a null chord, so
// either bowing or fret and string are written.
void CMusicXmlExporter::WriteTechnical(CXmlWriter& writer, const CStemChunk* chord, const CTabulatureNoteChunk* note)
{
    // Read as unsigned so that it can be compared with 254 below; a signed byte of -2 becomes 254.
    const int bowing = chord ? static_cast<std::uint8_t>(chord->GetArticulations().Get(articulationBowing)) : 0;
    if (chord && bowing == 0)
        return;
    writer.StartElement("technical", false, false);
    if (chord) {
        // Only 254 is an up-bow; every other nonzero value is written as a down-bow.
        writer.StartElement(bowing == 254 ? "up-bow" : "down-bow", true, true);
        writer.AddAttribute("placement", "above");
        writer.CloseStartTag();
    }
    if (note) {
        writer.IntElement("fret", note->GetFret());
        const CMeasure* measure = note->GetChord() ? note->GetChord()->GetMeasure() : nullptr;
        const int lines = measure ? measure->GetParam(measureParamLineCount) : 0;
        // The stored string index runs opposite to the written number. On six lines, index 0 is
        // written as string 6 and index 5 as string 1.
        writer.IntElement("string", lines - note->GetString());
    }
    writer.EndElement();
}

void CMusicXmlExporter::WriteArticulations(CXmlWriter& writer, const CStemChunk& chord)
{
    const CStemArticulations& marks = chord.GetArticulations();
    writer.StartElement("articulations", false, false);
    // Accents are placed by sign alone, so any negative value stands above, unlike the staccato
    // and tenuto below, where -2 would be placed below.
    if (const int accent = marks.Get(articulationAccent); accent != 0)
        NotationPlacedMark(writer, "accent", accent);
    if (const int accent = marks.Get(articulationSoftAccent); accent != 0)
        NotationPlacedMark(writer, "strong-accent", accent);
    // Staccato and tenuto stand above only for the mark's own "above" value.
    if (const int staccato = marks.Get(articulationStaccato); staccato != 0)
        NotationPlacedMark(writer, "staccato", staccato == -1 ? -1 : 1);
    if (const int tenuto = marks.Get(articulationTenuto); tenuto != 0)
        NotationPlacedMark(writer, "tenuto", tenuto == -1 ? -1 : 1);
    writer.EndElement();
}

// Writes the accidental of the ornament just written. A negative placement means above, a positive
// one below, and 0 leaves the attribute out. The bracket bit is ignored by the name lookup, so a
// bracketed flat is written as plain "flat".
void CMusicXmlExporter::WriteAccidentalMark(CXmlWriter& writer, int code, int placement)
{
    // A code without a sign would give an empty mark, which is no accidental.
    const char* name = MusicXmlAccidentalName(static_cast<std::uint8_t>(code));
    if (code == 0 || !name)
        return;
    // The start tag is kept open only when a placement follows, which is why CloseStartTag is
    // called only in that branch.
    writer.StartElement("accidental-mark", false, placement != 0);
    if (placement != 0) {
        writer.AddAttribute("placement", placement < 0 ? "above" : "below");
        writer.CloseStartTag();
    }
    writer.WriteText(name);
    writer.EndElement();
}

} // namespace jx
