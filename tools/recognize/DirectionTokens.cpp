#include "DirectionTokens.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CJumpChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTextData.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "ScoreTokens.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <string_view>
#include <tuple>
#include <utility>

namespace jx {

namespace {

// "cres" for a growing line or hairpin, "dim" for a diminishing one.
QString GrowthValue(std::int32_t subtype)
{
    return subtype == CDynamicCommonChunkData::subtypeGrowing ? QStringLiteral("cres") : QStringLiteral("dim");
}

// The kind and value of a spanning item that begins at a marker; no kind for
// items the truth and this file have no token for.
std::pair<const char*, QString> SpanToken(const CLongChunkData& data)
{
    if (dynamic_cast<const CSlurChunkData*>(&data) != nullptr)
        return {"slur", QString()};
    if (dynamic_cast<const CHairpinChunkData*>(&data) != nullptr)
        return {"hairpin", GrowthValue(data.GetSubtype())};
    if (dynamic_cast<const CCrescendoChunkData*>(&data) != nullptr)
        return {"cresc", GrowthValue(data.GetSubtype())};
    if (dynamic_cast<const CAccelerandoChunkData*>(&data) != nullptr) {
        const char* word = CAccelerandoChunkData::KindWord(data.GetSubtype());
        return {"tempochange", word != nullptr ? QString(word) : QString::number(data.GetSubtype())};
    }
    if (const auto* ottava = dynamic_cast<const CAll8ChunkData*>(&data))
        return {"ottava", ottava->GetOttavaShift() > 0 ? QStringLiteral("8va") : QStringLiteral("8vb")};
    if (dynamic_cast<const CTrillChunkData*>(&data) != nullptr)
        return {"trill", QString()};
    if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(&data))
        return {"tuplet", QString::number(tuplet->GetActual())};
    if (dynamic_cast<const CLongPedalChunkData*>(&data) != nullptr)
        return {"pedal", QStringLiteral("down")};
    return {nullptr, QString()};
}

// A text item's lines joined by blanks.
QString TextValue(const CTextData& text)
{
    QStringList lines;
    for (int line = 0; line < text.LineCount(); ++line)
        lines << QString::fromUtf8(static_cast<const char*>(text.LinePrefix(line, INT_MAX)));
    return lines.join(QLatin1Char(' ')).simplified();
}

// The name of a jump sign: the truth's "segno" and "coda" for the signs,
// the instruction's words for the others; empty for none.
std::pair<const char*, QString> JumpToken(std::int32_t kind)
{
    switch (kind) {
    case jumpSegno: return {"segno", QStringLiteral("segno")};
    case jumpCoda: return {"coda", QStringLiteral("coda")};
    case jumpDaCapoAlCoda: return {"jump", QStringLiteral("D.C. al Coda")};
    case jumpDalSegnoAlCoda: return {"jump", QStringLiteral("D.S. al Coda")};
    case jumpDaCapoAlFine: return {"jump", QStringLiteral("D.C. al Fine")};
    case jumpDaCapoAlSegno: return {"jump", QStringLiteral("D.C. al Segno")};
    case jumpFine: return {"jump", QStringLiteral("Fine")};
    case jumpDalSegnoAlFine: return {"jump", QStringLiteral("D.S. al Fine")};
    case jumpToCoda: return {"jump", QStringLiteral("To Coda")};
    case jumpDaCapo: return {"jump", QStringLiteral("D.C.")};
    case jumpDalSegno: return {"jump", QStringLiteral("D.S.")};
    default: return {nullptr, QString()};
    }
}

// A mark's time on the axis the notes are read on (their events' written
// times, without what a grace note borrows): the measure's interpolation
// between the events around the mark, fed with those times. With the
// borrowed times, an event after a grace note can stand later than the
// next event of another voice, and the mark then falls to the measure's
// start. A measure whose events run past its length (a misread duration)
// leaves a mark after its last event at that event's time: a slur going on
// to the next line starts there, and the measure's start would take it
// from the notes it leaves.
std::int32_t WrittenTime(const CMeasureChunk& chunk, const CMeasure& bar)
{
    const auto written = [](const CMeasureChunk* event) {
        return WrittenTimeOf(*static_cast<const CVerticalEventChunk*>(event));
    };
    const CMeasureChunk* prev = bar.FindPrevChunk(&chunk, CMeasureChunk::kVerticalEventTag);
    const CMeasureChunk* next = bar.FindNextChunk(&chunk, CMeasureChunk::kVerticalEventTag);
    const std::int64_t a = prev != nullptr ? prev->GetPosition() : 0;
    const std::int64_t b = prev != nullptr ? written(prev) : 0;
    const std::int64_t d = next != nullptr ? next->GetPosition() : kMeasureRightEdge;
    const std::int64_t c = next != nullptr ? written(next) : std::max<std::int64_t>(bar.GetMeasureLength(), b);
    if (d - a <= 0 || c < b)
        return 0;
    const std::int64_t p = std::max<std::int64_t>(chunk.GetPosition(), 0);
    return static_cast<std::int32_t>(b + (c - b) * (p - a) / (d - a));
}

// The event a dynamic mark or an ottava line starts at: one at the mark's
// own place, else the first after it. Recognition places a mark by its left
// edge, and a mark centred under its note begins left of that note; the
// marks govern the events after them (a line covers the chords from its
// begin marker on), so the time between the two is no note's.
const CVerticalEventChunk* StartEvent(const CMeasure& bar, const CMeasureChunk& mark)
{
    const auto* before = dynamic_cast<const CVerticalEventChunk*>(bar.FindPrevChunk(&mark, CVerticalEventChunk::kTag));
    if (before != nullptr && before->GetPosition() == mark.GetPosition())
        return before;
    return dynamic_cast<const CVerticalEventChunk*>(bar.FindNextChunk(&mark, CVerticalEventChunk::kTag));
}

} // namespace

void AppendDirections(QJsonArray& tokens, const CMeasure& bar, int measure, int staff)
{
    for (std::size_t i = 0; i < bar.GetChunkCount(); ++i) {
        const CMeasureChunk* chunk = bar.GetChunk(i);
        const char* kind = nullptr;
        QString value;
        if (const auto* dynamic = dynamic_cast<const CDynaSymbolChunk*>(chunk)) {
            const char* text = CDynaSymbolChunk::KindText(dynamic->GetKind());
            kind = "dynamics";
            value = text != nullptr ? QString(text) : QString::fromUtf8(static_cast<const char*>(dynamic->GetUncommonName()));
        } else if (const auto* pedal = dynamic_cast<const CPedalChunk*>(chunk)) {
            kind = "pedal";
            value = pedal->GetRole() == PedalRole::down ? QStringLiteral("down") : QStringLiteral("up");
        } else if (const auto* tempo = dynamic_cast<const CTempoSymbolChunk*>(chunk)) {
            const char* word = CTempoSymbolChunk::KindWord(tempo->GetKind());
            kind = "tempo";
            value = word != nullptr ? QString(word) : QString::fromUtf8(static_cast<const char*>(tempo->GetUncommonName()));
        } else if (const auto* text = dynamic_cast<const CTextChunk*>(chunk); text != nullptr
                                                                               && text->GetTag() == CTextChunk::kTag) {
            kind = "text";
            value = TextValue(text->GetData());
        } else if (const auto* marker = dynamic_cast<const CLongChunkEnd*>(chunk);
                   marker != nullptr && marker->GetData() != nullptr) {
            if (marker->IsBegin())
                std::tie(kind, value) = SpanToken(*marker->GetData());
            else if (marker->IsEnd() && dynamic_cast<const CLongPedalChunkData*>(marker->GetData()) != nullptr)
                std::tie(kind, value) = std::pair<const char*, QString>{"pedal", QStringLiteral("up")};
        }
        if (kind == nullptr || (value.isEmpty() && std::string_view(kind) == "text"))
            continue;
        QJsonObject token = Token(kind, measure, staff, value);
        token["onset"] = WholeNotes(WrittenTime(*chunk, bar));
        if (std::string_view(kind) == "dynamics" || std::string_view(kind) == "ottava")
            if (const CVerticalEventChunk* note = StartEvent(bar, *chunk))
                token["onset"] = WholeNotes(WrittenTimeOf(*note));
        tokens.append(token);
    }
}

void AppendBarlineMarks(QJsonArray& tokens, const CSystem& column, int measure)
{
    const auto addJumps = [&](const CBarlineChunk* barline, int at) {
        for (std::size_t k = 0; barline != nullptr && k < barline->GetJumpCount(); ++k)
            if (const auto [kind, value] = JumpToken(barline->GetJump(k)->GetKind()); kind != nullptr)
                tokens.append(Token(kind, at, 1, value));
    };
    const CBarlineChunk* start = column.GetStartBarline();
    addJumps(start, measure);
    if (start != nullptr && start->GetEndingNumbers() != 0) {
        int first = 0;
        while ((start->GetEndingNumbers() & (1u << first)) == 0)
            ++first;
        tokens.append(Token("ending", measure, 1, QString::number(first + 1)));
    }
    // A barline between two columns is the next one's start barline: its
    // signs are given there.
    if (const CBarlineChunk* end = column.GetEndBarline(); end != nullptr && end->GetRight() == nullptr)
        addJumps(end, measure + 1);
}

} // namespace jx
