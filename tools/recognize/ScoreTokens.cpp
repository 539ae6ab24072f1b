#include "ScoreTokens.h"

#include "DirectionTokens.h"

#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/NoteOttava.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

namespace jx {

namespace {

QString TimeValue(const CTimeSignatureChunk& time)
{
    if (time.GetDenominator() == 0)
        return time.GetNumerator() == 2 ? QStringLiteral("C|") : QStringLiteral("C");
    return QStringLiteral("%1/%2").arg(time.GetNumerator()).arg(time.GetDenominator());
}

// The written value: "2" a half, "8." a dotted eighth, "breve".
QString WrittenValue(const CDurationChunk& chunk)
{
    const int code = chunk.GetCode();
    QString value = code == 1 ? QStringLiteral("breve") : QString::number(1 << (code - 2));
    return value + QString(chunk.GetDots(), QLatin1Char('.'));
}

// The sounding pitch: letter, accidentals, octave ("F#4", "Bb3"). A note
// under a percussion clef has no pitch of its own: it is named by its staff
// place as the development set's engravers place unpitched notes, the
// middle line C4 as under the alto clef, with no accidental.
QString SoundingPitch(const CStemChunk& chord, const CNoteChunk& note)
{
    const CVerticalEventChunk* event = chord.GetVerticalEvent();
    const CClefChunk* clef = event ? event->GetClef() : nullptr;
    const CMeasure* measure = chord.GetMeasure();
    if (clef != nullptr && clef->GetKind() == clefPercussion && measure != nullptr) {
        constexpr int kMiddleC = 35;  // the model's diatonic index of C4
        const int middleLine = 0x8000 + measure->GetVisibleLineCount() - 1;
        const int index = std::max(0, kMiddleC + note.GetStep() - middleLine);
        return QString(QLatin1Char("CDEFGAB"[index % 7])) + QString::number(index / 7 - 1);
    }
    const int index = note.GetDiatonicIndex();
    const int alteration = note.GetAlteration();
    return QString(QLatin1Char("CDEFGAB"[((index % 7) + 7) % 7]))
           + QString(std::abs(alteration), QLatin1Char(alteration > 0 ? '#' : 'b'))
           + QString::number(index / 7 + NoteOttavaShift(note) - 1);
}

// The staff a head is drawn on: a chord's head placed on the staff above or
// below its own (a chord under a beam between two staves) is read there.
int DrawnStaff(const CNoteChunk& note, int staff)
{
    switch (note.GetPitch() & kNoteAnchorMask) {
    case kNoteAnchorAbove: return staff - 1;
    case kNoteAnchorBelow: return staff + 1;
    default: return staff;
    }
}

// The truth's name of a printed accidental; empty for none.
const char* AccidentalName(std::uint8_t accidental)
{
    switch (accidental & ~kAccidentalBracketed) {
    case kAccidentalNatural: return "natural";
    case kAccidentalFlat: return "flat";
    case kAccidentalDoubleFlat: return "double-flat";
    case kAccidentalSharp: return "sharp";
    case kAccidentalDoubleSharp: return "double-sharp";
    default: return "";
    }
}

// The chord's marks the truth names, once per chord.
void AppendArticulations(QJsonArray& tokens, const CStemChunk& chord, const QJsonObject& at)
{
    const CStemArticulations& marks = chord.GetArticulations();
    const std::pair<int, const char*> names[] = {{articulationStaccato, "stacc"}, {articulationAccent, "acc"},
                                                 {articulationTenuto, "ten"}, {articulationSoftAccent, "marc"},
                                                 {articulationAccentKind, "marc"}};
    for (const auto& [index, name] : names) {
        if (marks.Get(index) == 0)
            continue;
        QJsonObject mark = at;
        mark["kind"] = "articulation";
        mark["value"] = name;
        mark.remove("duration");
        mark.remove("pitch");
        mark.remove("grace");
        tokens.append(mark);
    }
}

// A measure rest is engraved about the middle of its measure's room, a
// whole rest on its beat at the room's start: the least event position, in
// the room's 32768ths, of a lone whole rest read as the measure's rest.
// Whole rests stand within the room's first eighth, measure rests from its
// first quarter on; this lies between.
constexpr std::int32_t kMeasureRestLeastPosition = 32768 * 18 / 100;

// The notes and rests of a measure, each chord note a token of its own with
// its printed accidental and the chord's marks after it, an arpeggio before
// its chord, a beam before its first chord; the one whole rest of a measure
// is its measure rest unless it stands at the measure's start.
void AppendEvents(QJsonArray& tokens, const CMeasure& bar, int measure, int staff)
{
    int events = 0, rests = 0;
    const CRestChunk* wholeRest = nullptr;
    for (std::size_t i = 0; i < bar.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(bar.GetChunk(i))) {
            ++events;
            for (int v = 0; v < kEventVoiceSlots; ++v)
                if (const auto* rest = dynamic_cast<const CRestChunk*>(event->GetDurationVoice(v))) {
                    ++rests;
                    const bool centred = event->GetPosition() >= kMeasureRestLeastPosition;
                    wholeRest = rest->GetCode() == 2 && rest->GetDots() == 0 && centred ? rest : nullptr;
                }
        }
    for (std::size_t i = 0; i < bar.GetChunkCount(); ++i) {
        const auto* event = dynamic_cast<const CVerticalEventChunk*>(bar.GetChunk(i));
        if (event == nullptr)
            continue;
        const bool grace = event->GetGrace() != graceNone;
        // A grace group played before its main note delays the main note's
        // sounding time; the note is still written at its own beat.
        const QString onset = WholeNotes(WrittenTimeOf(*event));
        if (event->GetArpeggio() != nullptr) {
            QJsonObject arpeggio = Token("arpeggio", measure, staff, QString());
            arpeggio["onset"] = onset;
            tokens.append(arpeggio);
        }
        for (int v = 0; v < kEventVoiceSlots; ++v) {
            const CDurationChunk* chunk = event->GetDurationVoice(v);
            if (chunk == nullptr)
                continue;
            QJsonObject token = Token("rest", measure, staff, WrittenValue(*chunk));
            token["voice"] = v + 1;
            token["onset"] = onset;
            token["duration"] = grace ? QStringLiteral("0") : WholeNotes(chunk->GetDuration(true));
            if (grace)
                token["grace"] = true;
            if (dynamic_cast<const CRestChunk*>(chunk) != nullptr) {
                if (events == 1 && rests == 1 && chunk == wholeRest) {
                    token["kind"] = "mrest";
                    token["value"] = "1";
                    token.remove("duration");
                }
                tokens.append(token);
            } else if (const auto* chord = dynamic_cast<const CStemChunk*>(chunk)) {
                // A beamed group is one token at its first chord's onset.
                if (chord->IsFirstInBeam()) {
                    QJsonObject beam = Token("beam", measure, staff, QString());
                    beam["voice"] = v + 1;
                    beam["onset"] = onset;
                    tokens.append(beam);
                }
                token["kind"] = "note";
                for (const CNoteChunk* note = chord->GetFirstNote(); note; note = chord->GetNextNote(note)) {
                    const int drawn = DrawnStaff(*note, staff);
                    token["pitch"] = SoundingPitch(*chord, *note);
                    token["staff"] = drawn;
                    tokens.append(token);
                    if (note->GetNextTiedNote() != nullptr) {
                        QJsonObject tie = Token("tie", measure, drawn, QString());
                        tie["voice"] = v + 1;
                        tie["onset"] = token["onset"];
                        tokens.append(tie);
                    }
                    if (const char* name = AccidentalName(note->GetAccidental()); *name) {
                        QJsonObject accidental = Token("accidental", measure, drawn, name);
                        accidental["voice"] = v + 1;
                        accidental["onset"] = token["onset"];
                        tokens.append(accidental);
                    }
                }
                AppendArticulations(tokens, *chord, token);
            }
        }
    }
}

} // namespace

QJsonObject Token(const char* kind, int measure, int staff, const QString& value)
{
    return QJsonObject{{"kind", kind}, {"measure", measure}, {"staff", staff}, {"voice", 1}, {"onset", "0"},
                       {"value", value}};
}

namespace {

// A whole note's time units hold no fifth: a quintuplet note lasts a unit
// fraction less than its share, and those fractions add up along a voice.
// A time whose fraction needs a finer grid than any written rhythm is
// therefore taken as the nearest fraction of tuplet divisions (factors 2, 3,
// 5 and 7) that lies within a few units of it.
constexpr std::int64_t kFinestWrittenDivision = 2048;
constexpr std::int64_t kTupletDivisionLimit = 3840;
constexpr std::int64_t kDriftUnits = 16;

bool IsTupletDivision(std::int64_t q)
{
    for (const std::int64_t factor : {2, 3, 5, 7})
        while (q % factor == 0)
            q /= factor;
    return q == 1;
}

std::pair<std::int64_t, std::int64_t> WholeNoteFraction(std::int64_t time)
{
    const std::int64_t divisor = std::gcd(time, static_cast<std::int64_t>(kWholeNoteTime));
    const std::int64_t top = time / divisor, bottom = kWholeNoteTime / divisor;
    if (bottom <= kFinestWrittenDivision)
        return {top, bottom};
    for (std::int64_t q = 1; q <= kTupletDivisionLimit; ++q) {
        if (!IsTupletDivision(q))
            continue;
        const std::int64_t p = (time * q + kWholeNoteTime / 2) / kWholeNoteTime;
        if (std::abs(p * kWholeNoteTime - time * q) <= kDriftUnits * q)
            return {p, q};
    }
    return {top, bottom};
}

} // namespace

std::int64_t WrittenTimeOf(const CVerticalEventChunk& event)
{
    return static_cast<std::int64_t>(event.GetTime()) - event.GetTimeOffset();
}

QString WholeNotes(std::int64_t time)
{
    const auto [top, bottom] = WholeNoteFraction(time);
    return bottom == 1 ? QString::number(top) : QStringLiteral("%1/%2").arg(top).arg(bottom);
}

const char* ClefTokenValue(int kind)
{
    switch (kind) {
    case clefTreble:
    case clefTrebleOttavaAlta:
    case clefTrebleOttavaBassa: return "G2";
    case clefBass:
    case clefBassOttavaAlta:
    case clefBassOttavaBassa: return "F4";
    case clefAlto: return "C3";
    case clefTenor: return "C4";
    case clefPercussion: return "perc";
    default: return "";
    }
}

const char* BarlineTokenValue(int kind)
{
    switch (kind) {
    case barlineSingle:
    case barlineDouble: return "single";
    case barlineFinal: return "end";
    case barlineStartRepeat: return "rptstart";
    case barlineEndRepeat:
    case barlineEndAndStartRepeat: return "rptend";
    default: return "";
    }
}

namespace {

// A measure's length in whole notes as its time signature gives it ("3/4",
// "3/2" for 12/8; common and cut time a whole), where its closing barline
// stands; "1" without a signature.
QString MeasureLength(const QString& time)
{
    const qsizetype slash = time.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral("1");
    const std::int64_t top = time.left(slash).toLongLong(), bottom = time.mid(slash + 1).toLongLong();
    if (top <= 0 || bottom <= 0 || kWholeNoteTime % bottom != 0)
        return QStringLiteral("1");
    return WholeNotes(top * (kWholeNoteTime / bottom));
}

QJsonObject BarlineToken(int measure, int staff, int stave, const char* kind, const QString& onset)
{
    QJsonObject barline = Token("barline", measure, staff, kind);
    barline["onset"] = onset;
    barline["stave"] = stave;
    return barline;
}

} // namespace

QJsonArray ScoreTokensOfColumns(const std::vector<const CSystem*>& columns, const std::set<std::size_t>& systemStarts)
{
    QJsonArray tokens;
    // What each staff last showed, so that a signature is given again only
    // where it changes or a system starts.
    std::map<const void*, std::tuple<int, int, QString>> shown;
    int staveBase = 0, staves = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const CSystem& column = *columns[c];
        const int measure = static_cast<int>(c) + 1;
        const bool systemStart = c == 0 || systemStarts.count(c) != 0;
        if (systemStart)
            staveBase += std::exchange(staves, 0);
        int staff = 0;
        for (std::size_t s = 0; s < column.GetSlotCount(); ++s) {
            const CMeasure* bar = column.GetMeasure(s);
            if (bar == nullptr || !bar->IsShown() || bar->IsOssia())
                continue;
            ++staff;
            auto& [clefKind, key, time] = shown[bar->GetStaff()];
            if (const CClefChunk* clef = bar->GetStartClef(); clef != nullptr && *ClefTokenValue(clef->GetKind())
                                                              && (systemStart || clef->GetKind() != clefKind)) {
                clefKind = clef->GetKind();
                tokens.append(Token("clef", measure, staff, ClefTokenValue(clefKind)));
            }
            if (const CKeySignatureChunk* signature = bar->GetKeySignature();
                signature != nullptr && (systemStart || signature->GetKey() != key)) {
                key = signature->GetKey();
                tokens.append(Token("key", measure, staff, QString::number(key)));
            }
            // A time signature is drawn where it begins, not again at each
            // line's start as clefs and keys are; the one in force still
            // gives the measure's length.
            if (const CTimeSignatureChunk* signature = column.GetTimeSignature()) {
                time = TimeValue(*signature);
                if (signature->StartsAt(column))
                    tokens.append(Token("time", measure, staff, time));
            }
            // Clef changes inside the measure, at the time of the event they
            // stand before (where the exports put them too). One after the
            // measure's last event governs the next measure from its start;
            // where a line starts there, its own clef shows the change.
            for (std::size_t i = 0; i < bar->GetChunkCount(); ++i) {
                const auto* change = dynamic_cast<const CClefChunk*>(bar->GetChunk(i));
                if (change == nullptr || change->GetPosition() <= 0 || !*ClefTokenValue(change->GetKind()))
                    continue;
                clefKind = change->GetKind();
                QJsonObject token = Token("clef", measure, staff, ClefTokenValue(clefKind));
                const auto* next
                    = dynamic_cast<const CVerticalEventChunk*>(bar->FindNextChunk(change, CVerticalEventChunk::kTag));
                if (next != nullptr)
                    token["onset"] = WholeNotes(WrittenTimeOf(*next));
                else if (c + 1 < columns.size() && systemStarts.count(c + 1) != 0)
                    continue;
                else if (c + 1 < columns.size())
                    token["measure"] = measure + 1;
                else
                    token["onset"] = WholeNotes(change->GetTime());
                tokens.append(token);
            }
            if (column.GetMultiRestCount() > 1)
                tokens.append(Token("multirest", measure, staff, QString::number(column.GetMultiRestCount())));
            else if (bar->IsRepeatLast())
                tokens.append(Token("mrpt", measure, staff, QString()));
            else
                AppendEvents(tokens, *bar, measure, staff);
            AppendDirections(tokens, *bar, measure, staff);
            // A repeat start belongs to the measure it opens, at its start;
            // the measure before it ends on it only where a line or a page
            // breaks between them (the line's end has its own barline).
            const CBarlineChunk* start = column.GetStartBarline();
            if (start != nullptr && BarlineOpensRepeat(start->GetKind()))
                tokens.append(BarlineToken(measure, staff, staveBase + staff, "rptstart", QStringLiteral("0")));
            const CBarlineChunk* end = column.GetEndBarline();
            int endKind = end != nullptr ? end->GetKind() : barlineSingle;
            if (endKind == barlineStartRepeat)
                endKind = systemStarts.count(c + 1) != 0 || c + 1 == columns.size() ? barlineSingle : barlineNone;
            else if (endKind == barlineDoubleThenStartRepeat)
                endKind = barlineDouble;
            else if (endKind == barlineFinalThenStartRepeat)
                endKind = barlineFinal;
            if (const char* kind = BarlineTokenValue(endKind); *kind)
                tokens.append(BarlineToken(measure, staff, staveBase + staff, kind, MeasureLength(time)));
        }
        staves = std::max(staves, staff);
        AppendBarlineMarks(tokens, column, measure);
    }
    return tokens;
}

std::vector<const CSystem*> PageColumnsOf(const std::vector<const CSystem*>& score,
                                          const std::set<const CSystem*>& added,
                                          const std::set<const CSystem*>& starts,
                                          std::set<std::size_t>& systemStarts)
{
    std::vector<const CSystem*> own;
    systemStarts.clear();
    for (const CSystem* column : score)
        if (added.count(column) != 0) {
            if (starts.count(column) != 0)
                systemStarts.insert(own.size());
            own.push_back(column);
        }
    return own;
}

} // namespace jx
