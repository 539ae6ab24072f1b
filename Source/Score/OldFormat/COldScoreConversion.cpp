// The blocks and item records of an old file turned into score objects:
// one system per measure column, barlines between them, one measure per
// staff and system, and for every item the objects of the current model,
// connected by pending references for the loader's passes.
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CBarlineChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CBreathExpressionChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CJumpChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CLyricLine.h"
#include "Items/CNoteChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemArticulations.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTextData.h"
#include "Items/CTieChunkData.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/PitchWord.h"
#include "OldFormat/COldScoreConverter.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cmath>

namespace jx {

int OldBarlineKind(int oldKind)
{
    switch (oldKind) {
    case 131: case 146:
        return 2;
    case 132: case 133: case 142:
        return 3;
    case 134: case 136: case 143:
        return 4;
    case 135: case 137: case 144:
        return 5;
    case 138: case 139: case 140: case 145:
        return 6;
    default:
        return 1;
    }
}

namespace {

constexpr std::int32_t kOldPositionEnd = 32768;
constexpr std::int32_t kOldOwnStaffAnchor = 0x8000000;
constexpr long long kOldMeasureLimit = 1 << 20;

// Two marks per value: 255 for the plain bit, 1 when the second bit is
// also set.
int OldArticulationPair(int byte, int bit, int second)
{
    if ((byte & (1 << bit)) == 0)
        return 0;
    return (byte & (1 << second)) != 0 ? 1 : 255;
}

// The two top bits: 10 gives 255, 11 gives 1.
int OldArticulationTop(int byte)
{
    const int top = (byte >> 6) & 3;
    return top == 2 ? 255 : top == 3 ? 1 : 0;
}

CStemArticulations OldStemArticulations(const COldItem& item)
{
    const int a = item.m_nArticulationA;
    const auto& b = item.m_articulationB;
    CStemArticulations marks;
    marks.Set(0, (a & 0x80) == 0 ? 0 : a >= 192 ? 1 : 255);
    marks.Set(1, OldArticulationPair(a, 3, 2));
    marks.Set(2, OldArticulationPair(a, 1, 0));
    marks.Set(3, (b[2] & 0x80) == 0 ? 0 : b[2] >= 192 ? 1 : 255);
    marks.Set(4, OldArticulationPair(a, 5, 4));
    marks.Set(5, OldArticulationTop(b[0]));
    marks.Set(6, OldArticulationTop(b[1]));
    marks.Set(7, b[4] & 7);
    marks.Set(8, (b[3] & 0x80) != 0 ? 255 : (b[3] & 0x40) != 0 ? 254 : 0);
    return marks;
}

int OldFermata(const COldItem& item)
{
    const int b4 = item.m_articulationB[3];
    if ((b4 & 3) == 3)
        return 1;
    return (b4 & 2) != 0 ? 255 : 0;
}

CString OldTupletText(int a, int b)
{
    static const int kNamed[][2] = {{2, 3}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 2}};
    for (const auto& named : kNamed)
        if (named[0] == a && named[1] == b)
            return CString(std::to_string(a));
    CString text;
    text.Format("%i:%i", a, b);
    return text;
}

} // namespace

// ---- Geometry -------------------------------------------------------------------------------

std::size_t COldScoreConverter::SystemOf(std::int32_t x, std::int32_t& start) const
{
    std::int32_t running = 0;
    for (std::size_t k = 0; k < m_systemWidths.size(); ++k) {
        if (running + m_systemWidths[k] > x) {
            start = running;
            return k;
        }
        running += m_systemWidths[k];
    }
    start = running;
    return m_systemWidths.empty() ? 0 : m_systemWidths.size() - 1;
}

std::int32_t COldScoreConverter::PositionOf(int row, std::int32_t x) const
{
    std::int32_t start = 0;
    const std::size_t k = SystemOf(x, start);
    const std::int32_t h = m_headerWidths[static_cast<std::size_t>(row)][k];
    const std::int32_t w = m_systemWidths[k];
    // A header as wide as the system leaves no room: its items go first.
    if (w <= h)
        return 0;
    const double fraction = std::floor(static_cast<double>(x - start - h) * kOldPositionEnd / (w - h));
    return static_cast<std::int32_t>(std::clamp(fraction, 0.0, static_cast<double>(kOldPositionEnd)));
}

std::int32_t COldScoreConverter::PitchOf(std::int32_t y, std::int32_t staffSpace)
{
    return 0x800800 - static_cast<std::int32_t>(std::floor(static_cast<double>(y) * 512 / staffSpace));
}

CMeasure& COldScoreConverter::MeasureOf(int row, std::int32_t x) const
{
    std::int32_t start = 0;
    return *m_measures[static_cast<std::size_t>(row)][SystemOf(x, start)];
}

std::int32_t& COldScoreConverter::HeaderWidth(int row, std::size_t system)
{
    return m_headerWidths[static_cast<std::size_t>(row)][system];
}

void COldScoreConverter::Widen(int row, std::size_t system, std::int32_t width)
{
    std::int32_t& header = HeaderWidth(row, system);
    header = std::max(header, width);
}

void COldScoreConverter::Place(CMeasureChunk& chunk, int row, std::int32_t x, const COldItem& item)
{
    CMeasure& measure = MeasureOf(row, x);
    chunk.SetOwnerReferenceId(measure.GetObjectId());
    chunk.SetPositionRaw(PositionOf(row, x));
    if (auto* placed = dynamic_cast<CMeasureSimplePosChunk*>(&chunk))
        // A word without anchor lies on the own staff; stored with it, as
        // the score stream writes it back.
        placed->SetPitchRaw(static_cast<std::int32_t>(AnchorPitchWord(PitchOf(item.m_nBottom, m_nStaffSpace))));
    if (item.IsHiddenItem())
        chunk.SetHiddenFlag(true);
    measure.AddPendingChunkId(chunk.GetObjectId());
}

// ---- Measures of a block ----------------------------------------------------------------------

void COldScoreConverter::BuildMeasures(int resolution)
{
    const int mark = m_reader.GetPosition();
    ReadItemSection(resolution);
    m_reader.SetPosition(std::min(mark, m_reader.GetLength()));

    int m = -1;
    bool afterBarline = false;
    for (auto& item : m_items) {
        if (item->IsTag("barl") || (item->IsTag("send") && !afterBarline)) {
            ++m;
            afterBarline = true;
            item->m_nMeasure = m;
            continue;
        }
        if (item->IsTag("send")) {
            item->m_nMeasure = -1;
            break;
        }
        afterBarline = false;
        if (item->IsTag("sbeg")) {
            m = -1;
            item->m_nMeasure = -1;
            continue;
        }
        if (m == -1) {
            m = 0;
            m_items.front()->m_nMeasure = 0;
        }
        item->m_nMeasure = m;
    }
    const int n = std::max(m, 0);
    // Staves times columns: a damaged file must not ask for more measures
    // than any real score holds.
    m_nMeasureCount += static_cast<long long>(n) * static_cast<long long>(m_staves.size());
    m_reader.CheckValue(m_nMeasureCount, 0, kOldMeasureLimit, "measure count");

    m_systems.clear();
    m_systemWidths.assign(static_cast<std::size_t>(n), 1);
    for (int k = 0; k < n; ++k) {
        CSystem& system = Add(std::make_unique<CSystem>(NextId(), 0, nullptr, -1));
        system.EnsurePendingRows();
        system.SetPendingPartId(m_pPart->GetObjectId());
        m_pPart->AddSystemRef(system.GetObjectId());
        m_systems.push_back(&system);
    }
    const std::int32_t sectionWidth = m_nSectionRight - m_nSectionLeft;
    bool started = false;
    for (const auto& item : m_items) {
        const int i = item->m_nMeasure;
        if (i < 0 || !(item->IsTag("sbeg") || item->IsTag("barl") || item->IsTag("send")))
            continue;
        if (!m_pBarline || i >= 1) {
            const bool barl = item->IsTag("barl");
            auto barline = std::make_unique<CBarlineChunk>(NextId(), nullptr, barl ? OldBarlineKind(item->m_nKind) : 1);
            const int a = barl ? item->m_nA : 0;
            const int b = barl ? item->m_nB : 0;
            barline->SetEndsEnding(a > 15);
            std::uint32_t ending = 0;
            if ((a & 15) != 0 && b > 0)
                for (int bit = 0; bit < b && (a & 15) - 1 + bit < 32; ++bit)
                    ending |= 1u << ((a & 15) - 1 + bit);
            barline->SetEndingNumbers(ending);
            if (item->IsHiddenItem())
                barline->SetHiddenFlag(true);
            barline->SetReferenceIds(m_pPart->GetObjectId(), kNoScoreId, kNoScoreId);
            m_pBarline = &Add(std::move(barline));
            m_barlines[m_pBarline->GetObjectId()] = m_pBarline;
            m_nBarlineLeft = kNoScoreId;
        }
        if (i == 0)
            m_nRunningX = 0;
        if (i >= 1 && i <= n) {
            CSystem& previous = *m_systems[static_cast<std::size_t>(i - 1)];
            previous.SetPendingEndBarlineId(m_pBarline->GetObjectId());
            const std::int32_t x = item->IsTag("send") ? sectionWidth : item->GetX();
            const std::int32_t width = std::max(x - m_nRunningX, 1);
            previous.SetWidth(width);
            m_systemWidths[static_cast<std::size_t>(i - 1)] = width;
            m_nRunningX = x;
            m_nBarlineLeft = previous.GetObjectId();
        }
        ScoreId right = kNoScoreId;
        if (i < n) {
            CSystem& next = *m_systems[static_cast<std::size_t>(i)];
            next.SetPendingStartBarlineId(m_pBarline->GetObjectId());
            right = next.GetObjectId();
            started = started || i == 0;
        }
        m_pBarline->SetReferenceIds(m_pPart->GetObjectId(), m_nBarlineLeft, right);
    }
    // A row whose walk named no first barline still starts at one.
    if (n > 0 && !started) {
        if (!m_pBarline) {
            m_pBarline = &Add(std::make_unique<CBarlineChunk>(NextId(), nullptr, 1));
            m_barlines[m_pBarline->GetObjectId()] = m_pBarline;
            m_nBarlineLeft = kNoScoreId;
        }
        m_systems.front()->SetPendingStartBarlineId(m_pBarline->GetObjectId());
        m_pBarline->SetReferenceIds(m_pPart->GetObjectId(), m_nBarlineLeft, m_systems.front()->GetObjectId());
    }

    for (std::size_t s = 0; s < m_staves.size(); ++s) {
        CStaff& staff = *m_staves[s];
        m_measures[s].clear();
        m_headerWidths[s].assign(static_cast<std::size_t>(n), 0);
        for (CSystem* system : m_systems) {
            CMeasure& measure = Add(std::make_unique<CMeasure>(NextId()));
            measure.SetShown(false);
            measure.SetPendingOwnerIds(staff.GetObjectId(), system->GetObjectId());
            measure.SetPendingKeySignatureId(kNoScoreId);
            staff.AddMeasureRef(measure.GetObjectId());
            system->AddPendingMeasure(measure.GetObjectId());
            m_measures[s].push_back(&measure);
        }
    }
    m_items.clear();
}

void COldScoreConverter::ConvertRow(int row, std::int32_t staffSpace, int resolution)
{
    ReadItemSection(resolution);
    m_nStaffSpace = staffSpace;
    if (!m_systems.empty())
        for (const auto& item : m_items)
            ConvertItem(row, *item);
    m_items.clear();
}

// ---- Items ------------------------------------------------------------------------------------

void COldScoreConverter::ConvertItem(int row, const COldItem& item)
{
    if (item.IsTag("clef")) {
        auto& clef = Add(std::make_unique<CClefChunk>(NextId()));
        clef.SetKindRaw(item.m_nKind & 0x7F);
        const std::int32_t x = item.GetX();
        Place(clef, row, x, item);
        if ((item.m_nKind & 0x80) == 0) {
            clef.SetPositionRaw(0);
            std::int32_t start = 0;
            const std::size_t k = SystemOf(x, start);
            Widen(row, k, item.m_nRight - start);
        }
    } else if (item.IsTag("kysg") || item.IsTag("tmsg")) {
        ConvertSignature(row, item);
    } else if (item.IsTag("repe")) {
        ConvertRepeat(row, item);
    } else if (item.IsTag("vrte") || item.IsTag("grcn")) {
        ConvertEvent(row, item);
    } else if (item.IsTag("stem")) {
        ConvertStem(item);
    } else if (item.IsTag("not~")) {
        ConvertNote(item);
    } else if (item.IsTag("tupl") || item.IsTag("tup~")) {
        ConvertTuplet(row, item);
    } else if (item.IsTag("text")) {
        ConvertText(row, item);
    } else if (item.IsTag("tieb") || item.IsTag("tie-") || item.IsTag("slur")) {
        ConvertArc(row, item);
    } else if (item.IsTag("beam") || item.IsTag("bea~")) {
        ConvertBeam(row, item);
    } else if (item.IsTag("pedd") || item.IsTag("ped^")) {
        ConvertPedal(row, item);
    } else if (item.IsTag("acct") || item.IsTag("ritt") || item.IsTag("all8") || item.IsTag("cres")
               || item.IsTag("dyna") || item.IsTag("tril")) {
        ConvertSpan(row, item);
    } else if (item.IsTag("arpg")) {
        if (!m_pEvent)
            return;
        auto& arpeggio = Add(std::make_unique<CArpeggioChunk>(NextId(), item.m_nKind != 0 ? CArpeggioChunk::kKindArrowDown : 0));
        arpeggio.SetOwnerReferenceId(m_pEvent->GetObjectId());
        auto coarse = [this](std::int32_t y) {
            return (32776 - static_cast<std::int32_t>(std::floor(static_cast<double>(y) * 2 / m_nStaffSpace))) | 0x80000;
        };
        arpeggio.SetPitchRange(coarse(item.m_nTop), coarse(item.m_nBottom));
        arpeggio.SetPlaybackRaw(item.m_nOption);
        m_pEvent->SetVoiceReferenceId(kEventVoiceSlots, arpeggio.GetObjectId());
        if (const auto found = m_arpeggios.find(item.m_nKey); found != m_arpeggios.end()) {
            found->second->GetReferenceRows()[2][1] = arpeggio.GetObjectId();
            arpeggio.GetReferenceRows()[2][0] = found->second->GetObjectId();
        }
        m_arpeggios[item.m_nKey] = &arpeggio;
    } else if (item.IsTag("brth")) {
        Place(Add(std::make_unique<CBreathChunk>(NextId())), row, item.GetX(), item);
    } else if (item.IsTag("dyns")) {
        Place(Add(std::make_unique<CDynaSymbolChunk>(NextId(), item.m_nKind)), row, item.GetX(), item);
    } else if (item.IsTag("fing")) {
        Place(Add(std::make_unique<CRehearsalChunk>(NextId(), item.m_nKind - 1)), row, item.GetX(), item);
    } else if (item.IsTag("pedl")) {
        Place(Add(std::make_unique<CPedalChunk>(NextId(), static_cast<std::uint16_t>(item.m_nKind))), row, item.GetX(), item);
    } else if (item.IsTag("temp")) {
        Place(Add(std::make_unique<CTempoSymbolChunk>(NextId(), item.m_nKind)), row, item.GetX(), item);
    } else if (item.IsTag("guch")) {
        auto& chord = Add(std::make_unique<CGuitarChordChunk>(NextId()));
        chord.SetChordRaw(item.m_chord, 0);
        Place(chord, row, (item.m_nLeft + item.m_nRight) / 2, item);
    } else if (item.IsTag("temk")) {
        auto& mark = Add(std::make_unique<CTempoMarkChunk>(NextId()));
        mark.SetTempo(item.m_nA & 0xFF, item.m_nA >> 8, item.m_nB, true);
        Place(mark, row, item.m_nLeft, item);
    }
}

void COldScoreConverter::ConvertSignature(int row, const COldItem& item)
{
    std::int32_t startJ = 0;
    std::int32_t startI = 0;
    const std::size_t j = SystemOf(item.GetX(), startJ);
    SystemOf(item.m_nRight, startI);
    Widen(row, j, item.m_nRight - startI);
    if (item.IsTag("kysg")) {
        auto& key = Add(std::make_unique<CKeySignatureChunk>(NextId()));
        key.SetKey(item.m_nA, item.m_nAccidental, true);
        if (item.IsHiddenItem())
            key.SetHiddenFlag(true);
        m_measures[static_cast<std::size_t>(row)][j]->SetPendingKeySignatureId(key.GetObjectId());
        return;
    }
    CSystem& system = *m_systems[j];
    if (system.GetPendingTimeSignatureId() != kNoScoreId)
        return;
    auto& meter = Add(std::make_unique<CTimeSignatureChunk>(NextId()));
    // Refused as the score stream refuses it: a meter of no beats.
    const bool valid = item.m_nA == 0 ? meter.SetValues(item.m_nB, 0, false) : meter.SetValues(item.m_nA, item.m_nB, false);
    if (!valid)
        ThrowLnfFormatException(CLnfFormatException::badValue, "time signature");
    if (item.IsHiddenItem())
        meter.SetHiddenFlag(true);
    system.SetPendingTimeSignatureId(meter.GetObjectId());
}

void COldScoreConverter::ConvertRepeat(int row, const COldItem& item)
{
    const std::int32_t x = (item.m_nLeft + item.m_nRight) / 2;
    std::int32_t start = 0;
    const std::size_t k = SystemOf(x, start);
    if (item.m_nKind == 10) {
        m_measures[static_cast<std::size_t>(row)][k]->SetRepeatLast(true);
        return;
    }
    CSystem& system = *m_systems[k];
    const auto& rows = system.GetReferenceRows();
    const ScoreId barlineId = PositionOf(row, x) < 0x4000 ? rows[2][0] : rows[2][1];
    const auto found = m_barlines.find(barlineId);
    if (found == m_barlines.end())
        return;
    CBarlineChunk* barline = found->second;
    auto& jump = Add(std::make_unique<CJumpChunk>(NextId(), item.m_nKind));
    jump.SetOwnerReferenceId(barline->GetObjectId());
    if (item.IsHiddenItem())
        jump.SetHiddenFlag(true);
    barline->AddJumpId(jump.GetObjectId());
}

void COldScoreConverter::ConvertEvent(int row, const COldItem& item)
{
    auto& event = Add(std::make_unique<CVerticalEventChunk>(NextId()));
    CMeasure& measure = MeasureOf(row, item.GetX());
    event.SetOwnerReferenceId(measure.GetObjectId());
    event.SetPositionRaw(PositionOf(row, item.GetX()));
    if (item.IsHiddenItem())
        event.SetHiddenFlag(true);
    measure.AddPendingChunkId(event.GetObjectId());
    if (item.IsTag("grcn"))
        event.SetGraceRaw(2);
    if (item.m_nTextOffset != 0) {
        std::vector<CString> texts;
        std::vector<char> connectors;
        if (!m_textPool.GetSyllables(item.m_nTextOffset, texts, connectors))
            ThrowLnfFormatException(CLnfFormatException::badValue, "lyric offset outside the text pool");
        for (std::size_t h = 0; h < texts.size(); ++h)
            event.SetLyric(CLyricLine(texts[h], connectors[h], static_cast<std::int32_t>(h)), h);
    }
    m_pEvent = &event;
    m_pEventMeasure = &measure;
    m_nEventPosition = event.GetPosition();
}

void COldScoreConverter::ConvertStem(const COldItem& item)
{
    if (!m_pEvent)
        return;
    const int slot = item.m_nVoiceSlot % 4;
    if (item.m_nStemFlags == 0) {
        if (item.m_nDurationCode > 9) {
            for (CSystem* system : m_systems)
                for (ScoreId id : system->GetReferenceRows()[0])
                    if (id == m_pEventMeasure->GetObjectId())
                        system->SetMultiRestCount(item.m_nDurationCode & 0x7F);
            return;
        }
        auto& rest = Add(std::make_unique<CRestChunk>(NextId(), item.m_nDurationCode, item.m_nDots));
        rest.SetOwnerReferenceId(m_pEvent->GetObjectId());
        rest.SetVoiceRaw(slot);
        rest.SetParamRaw(durationParamFermata, OldFermata(item));
        const std::int32_t y = item.m_nDurationCode < 4 ? item.m_nBottom : (item.m_nTop + item.m_nBottom) / 2;
        const std::int32_t a = static_cast<std::int32_t>(std::floor(static_cast<double>(y) * 512 / m_nStaffSpace));
        const std::int32_t step = a >= 632 && a < 1400 ? 0x8004 : (0x800877 - a) >> 8;
        rest.SetBasePitch(step | 0x80000);
        if (item.IsHiddenItem())
            rest.SetHiddenFlag(true);
        m_pEvent->SetVoiceReferenceId(slot, rest.GetObjectId());
        m_pStem = nullptr;
        m_pStemItem = nullptr;
        return;
    }
    auto& stem = Add(std::make_unique<CStemChunk>(NextId(), item.m_nDurationCode, item.m_nDots));
    stem.SetOwnerReferenceId(m_pEvent->GetObjectId());
    stem.SetVoiceRaw(slot);
    stem.SetArticulations(OldStemArticulations(item));
    if (m_pEvent->GetGrace() != 0)
        stem.SetStemHeightRaw(kDefaultStemHeight * 3 / 4);
    stem.SetParamRaw(durationParamFermata, OldFermata(item));
    if ((item.m_nStemFlags & 8) == 0)
        stem.SetStemHeightRaw(-kDefaultStemHeight);
    if (item.IsHiddenItem())
        stem.SetHiddenFlag(true);
    m_pEvent->SetVoiceReferenceId(slot, stem.GetObjectId());
    m_pStem = &stem;
    m_stemItem = item;
    m_pStemItem = &m_stemItem;
}

void COldScoreConverter::ConvertNote(const COldItem& item)
{
    if (!m_pStem)
        return;
    auto& note = Add(std::make_unique<CNoteChunk>(NextId(), 0x80000 + 0x7F80 + item.m_nNotePosition,
                                                  static_cast<std::uint8_t>(item.m_nAccidental)));
    note.SetOwnerReferenceId(m_pStem->GetObjectId());
    if (item.IsHiddenItem())
        note.SetHiddenFlag(true);
    m_pStem->GetReferenceRows()[2].push_back(note.GetObjectId());
    m_pNote = &note;
}

void COldScoreConverter::ConvertText(int row, const COldItem& item)
{
    CString text;
    int style = 0;
    if (!m_textPool.GetText(m_reader.GetVersion(), item.m_nTextOffset, text, style))
        ThrowLnfFormatException(CLnfFormatException::badValue, "text offset outside the text pool");
    auto& chunk = Add(std::make_unique<CTextChunk>(NextId()));
    const QString wide = text;
    chunk.SetDataRaw(CTextData(wide.toStdU32String(), style));
    Place(chunk, row, item.m_nLeft, item);
    chunk.SetPitchRaw(static_cast<std::int32_t>(AnchorPitchWord(PitchOf(item.m_nTop, m_nStaffSpace))));
}

// ---- Spans ------------------------------------------------------------------------------------

CLongChunkEnd& COldScoreConverter::AddMarker(CLongChunkData& data, std::uint32_t tag, int row, std::int32_t x)
{
    const ScoreObjectFactory factory = m_score.GetDocument()->GetTagTable().GetFactory(tag);
    std::unique_ptr<CScoreObject> object = factory ? factory(tag, NextId()) : nullptr;
    auto* marker = dynamic_cast<CLongChunkEnd*>(object.get());
    if (!marker)
        marker = new CLongChunkEnd(object ? object->GetObjectId() : NextId(), tag);
    else
        object.release();
    CLongChunkEnd& added = Add(std::unique_ptr<CLongChunkEnd>(marker));
    CMeasure& measure = MeasureOf(row, x);
    added.SetOwnerReferenceId(measure.GetObjectId());
    added.SetPositionRaw(PositionOf(row, x));
    added.SetDataLinkId(data.GetObjectId());
    measure.AddPendingChunkId(added.GetObjectId());
    return added;
}

void COldScoreConverter::AddSpan(CLongChunkData& data, int row)
{
    CStaff& staff = *m_staves[static_cast<std::size_t>(row)];
    data.SetStaffLinkId(staff.GetObjectId());
    staff.AddLongChunkDataRef(data.GetObjectId());
}

void COldScoreConverter::ConvertSpan(int row, const COldItem& item)
{
    std::unique_ptr<CLongChunkData> made;
    std::int32_t pitchY = item.m_nBottom;
    bool voiced = true;
    if (item.IsTag("acct")) {
        made = std::make_unique<CAccelerandoChunkData>(NextId(), item.m_nKind == 4 ? 3 : 4);
        voiced = false;
    } else if (item.IsTag("ritt")) {
        made = std::make_unique<CAccelerandoChunkData>(NextId(), 9);
        voiced = false;
    } else if (item.IsTag("all8")) {
        made = std::make_unique<CAll8ChunkData>(NextId(), item.m_nKind == 4096 ? 5 : 6);
    } else if (item.IsTag("cres")) {
        made = std::make_unique<CCrescendoChunkData>(NextId(), item.m_nKind == 1 ? 1 : 2);
    } else if (item.IsTag("dyna")) {
        made = std::make_unique<CHairpinChunkData>(NextId(), item.m_nKind == 1 ? 1 : 2);
        pitchY = (item.m_nTop + item.m_nBottom) / 2;
    } else {
        auto trill = std::make_unique<CTrillChunkData>(NextId());
        static const std::map<int, std::uint8_t> kTrillAccidentals = {{1, 0}, {2, 128}, {4, 32}, {6, 8}};
        const auto found = kTrillAccidentals.find(item.m_nKind);
        trill->SetAccidentalRaw(found != kTrillAccidentals.end() ? found->second : 0);
        made = std::move(trill);
    }
    CLongChunkData& data = Add(std::move(made));
    AddSpan(data, row);
    if (voiced && item.m_nVoice >= 0)
        data.SetVoice(item.m_nVoice % 4);
    data.SetBasePitch(PitchOf(pitchY, m_nStaffSpace) + kOldOwnStaffAnchor);
    if (item.IsHiddenItem())
        data.SetHidden(true);
    CLongChunkEnd& begin = AddMarker(data, data.GetBeginTag(), row, item.m_nLeft);
    CLongChunkEnd& end = AddMarker(data, data.GetEndTag(), row, item.m_nRight);
    data.SetEndLinkIds(begin.GetObjectId(), end.GetObjectId());
}

void COldScoreConverter::ConvertArc(int row, const COldItem& item)
{
    auto pitch = [this](std::int32_t y) { return PitchOf(y, m_nStaffSpace) + kOldOwnStaffAnchor; };
    if (item.IsTag("slur")) {
        CSlurChunkData& slur = Add(std::make_unique<CSlurChunkData>(NextId()));
        AddSpan(slur, row);
        if (item.m_nVoice >= 0)
            slur.SetVoice(item.m_nVoice % 4);
        slur.SetBasePitch(pitch(item.m_nBottom));
        if (item.IsHiddenItem())
            slur.SetHidden(true);
        CLongChunkEnd& begin = AddMarker(slur, CSlurChunkData::kBeginTag, row, item.m_nLeft - m_nStaffSpace);
        CLongChunkEnd& end = AddMarker(slur, CSlurChunkData::kEndTag, row, item.m_nRight);
        slur.SetEndLinkIds(begin.GetObjectId(), end.GetObjectId());
        const auto& p = item.m_points;
        slur.SetPoint(0, {p[0].x, pitch(p[0].y)});
        slur.SetPoint(1, {p[1].x - p[0].x, pitch(p[1].y) - pitch(p[0].y)});
        slur.SetPoint(2, {p[3].x - p[2].x, pitch(p[2].y) - pitch(p[3].y)});
        slur.SetPoint(3, {p[3].x, pitch(p[3].y)});
        return;
    }
    if (!m_pNote)
        return;
    if (item.IsTag("tieb")) {
        CTieChunkData& tie = Add(std::make_unique<CTieChunkData>(NextId()));
        AddSpan(tie, row);
        tie.SetParam(1, item.m_points[0].y < item.m_points[1].y ? 1 : 0);
        tie.SetNoteLinkId(1, m_pNote->GetObjectId());
        m_pNote->GetReferenceRows()[1][noteTieOut] = tie.GetObjectId();
        m_ties[item.m_nKey] = &tie;
        return;
    }
    const auto found = m_ties.find(item.m_nKey);
    if (found == m_ties.end())
        return;
    found->second->SetNoteLinkId(0, m_pNote->GetObjectId());
    m_pNote->GetReferenceRows()[1][noteTieIn] = found->second->GetObjectId();
}

void COldScoreConverter::ConvertBeam(int row, const COldItem& item)
{
    if (item.IsTag("beam")) {
        CBeamChunkData& beam = Add(std::make_unique<CBeamChunkData>(NextId()));
        AddSpan(beam, row);
        m_beams[item.m_nKey] = &beam;
    }
    const auto found = m_beams.find(item.m_nKey);
    if (found == m_beams.end() || !m_pStem)
        return;
    CBeamChunkData& beam = *found->second;
    beam.AddMemberLinkId(m_pStem->GetObjectId());
    const std::int32_t y = (m_pStemItem->m_nStemFlags & 8) != 0 ? m_pStemItem->m_nTop : m_pStemItem->m_nBottom;
    const std::int32_t pitch = PitchOf(y, m_nStaffSpace) + kOldOwnStaffAnchor;
    if (beam.GetMemberLinkIdCount() == 1)
        beam.SetStartPitch(pitch);
    else
        beam.SetEndPitch(pitch);
    m_pStem->GetReferenceRows()[1].push_back(beam.GetObjectId());
}

void COldScoreConverter::ConvertPedal(int row, const COldItem& item)
{
    auto addStep = [this, row](CLongPedalChunkData& line, std::int32_t x) -> CLongChunkEnd& {
        CLongChunkEnd& step = AddMarker(line, CLongPedalStepChunk::kTag, row, x);
        auto& rows = line.GetReferenceRows();
        if (rows.size() < 4)
            rows.resize(4);
        rows[3].push_back(step.GetObjectId());
        return step;
    };
    if (item.IsTag("pedd")) {
        CLongPedalChunkData& line = Add(std::make_unique<CLongPedalChunkData>(
            NextId(), item.m_nKind == 16 ? CLongPedalChunkData::kKindWithChanges : CLongPedalChunkData::kKindPlain));
        AddSpan(line, row);
        m_pedals[item.m_nKey] = {&line, item.m_nSecond, item.m_nLeft};
        addStep(line, item.m_nLeft);
        addStep(line, item.m_nRight);
        line.SetBasePitch(PitchOf(item.m_nBottom, m_nStaffSpace) + kOldOwnStaffAnchor);
        line.SetParam0(PitchOf(item.m_nTop, m_nStaffSpace) - PitchOf(item.m_nBottom, m_nStaffSpace));
        if (item.IsHiddenItem())
            line.SetHidden(true);
        return;
    }
    const auto found = m_pedals.find(item.m_nKey);
    if (found == m_pedals.end() || item.m_nKind != 16 || item.m_nB >= found->second.steps - 1)
        return;
    addStep(*found->second.data, found->second.left + item.m_nLeft);
}

void COldScoreConverter::ConvertTuplet(int row, const COldItem& item)
{
    (void)row;
    if (!m_pEvent)
        return;
    if (item.IsTag("tup~")) {
        const auto found = m_tupletEnds.find(item.m_nKey);
        if (found == m_tupletEnds.end())
            return;
        CLongChunkEnd& end = *found->second.marker;
        auto& listed = found->second.measure->GetReferenceRows()[2];
        listed.erase(std::remove(listed.begin(), listed.end(), end.GetObjectId()), listed.end());
        end.SetOwnerReferenceId(m_pEventMeasure->GetObjectId());
        end.SetPositionRaw(std::min(m_nEventPosition + 1, kOldPositionEnd));
        m_pEventMeasure->AddPendingChunkId(end.GetObjectId());
        found->second.measure = m_pEventMeasure;
        return;
    }
    CTupletChunkData& tuplet = Add(std::make_unique<CTupletChunkData>(NextId()));
    AddSpan(tuplet, row);
    const std::int32_t pitch = PitchOf((item.m_nTop + item.m_nBottom) / 2, m_nStaffSpace) + kOldOwnStaffAnchor;
    tuplet.SetBracketPitch(0, pitch);
    tuplet.SetBracketPitch(1, pitch);
    tuplet.SetRatio(item.m_nA, item.m_nB, OldTupletText(item.m_nA, item.m_nB));
    if (m_pStem)
        tuplet.SetVoice(m_pStem->GetVoice());
    auto placeMarker = [&](std::uint32_t tag, std::int32_t position) -> CLongChunkEnd& {
        const ScoreObjectFactory factory = m_score.GetDocument()->GetTagTable().GetFactory(tag);
        std::unique_ptr<CScoreObject> object = factory(tag, NextId());
        auto& marker = Add(std::unique_ptr<CLongChunkEnd>(static_cast<CLongChunkEnd*>(object.release())));
        marker.SetOwnerReferenceId(m_pEventMeasure->GetObjectId());
        marker.SetPositionRaw(std::clamp(position, 0, kOldPositionEnd));
        marker.SetDataLinkId(tuplet.GetObjectId());
        return marker;
    };
    CLongChunkEnd& begin = placeMarker(CTupletChunkData::kBeginTag, m_nEventPosition - 1);
    CLongChunkEnd& end = placeMarker(CTupletChunkData::kEndTag, m_nEventPosition + 1);
    m_pEventMeasure->AddPendingChunkId(begin.GetObjectId());
    tuplet.SetEndLinkIds(begin.GetObjectId(), end.GetObjectId());
    // A later end item of the key moves the end marker there.
    m_pEventMeasure->AddPendingChunkId(end.GetObjectId());
    m_tupletEnds[item.m_nKey] = {&end, m_pEventMeasure};
}

void RepairConvertedStems(const std::vector<CScoreObject*>& objects)
{
    for (CScoreObject* object : objects)
        if (object && object->GetTag() == CStemChunk::kTag)
            static_cast<CStemChunk*>(object)->UpdateNoteRange();
}

} // namespace jx
