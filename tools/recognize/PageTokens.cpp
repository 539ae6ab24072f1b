#include "PageTokens.h"
#include "PageTokensTurnBack.h"

#include "Barlines/BarlineLists.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/PageRecognizer.h"
#include "PreparedPage.h"
#include "ScoreTokens.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "Staves/StaveRecords.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// Tenths of a pixel are as fine as the truth's positions go.
double Tenths(double value) { return std::round(value * 10) / 10; }

// The code of the last clef of the stave that begins at or left of x (the
// flag of a clef found inside a measure dropped); 0 when none.
int ClefCodeAt(const CLocPage& locator, int stave, int x)
{
    int code = 0, at = -1;
    for (int k = 0; k < locator.clefs.GetCount(); ++k) {
        const auto* clef = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(k));
        if (clef->stave == stave && clef->rect.left <= x && clef->rect.left >= at) {
            at = clef->rect.left;
            code = clef->value & 0x7F;
        }
    }
    return code;
}

// Letter and octave ("E4") of a staff position code (128 the bottom line of
// a five-line stave, one step a half spacing up) under a clef code; "-"
// when the clef gives no pitches. A percussion clef names no pitches of its
// own: its positions are named as the development set's engravers place
// unpitched notes, the middle line C4 as under the alto clef.
std::string HeadPitchName(int clef, int position)
{
    // The diatonic step (C0 = 0) of the bottom line under each clef.
    int bottom = 0;
    switch (clef) {
    case 1: bottom = 4 * 7 + 2; break;   // treble: E4
    case 2: bottom = 2 * 7 + 4; break;   // bass: G2
    case 3: bottom = 3 * 7 + 5; break;   // C on the second line: A3
    case 4:                              // alto: F3
    case 10: bottom = 3 * 7 + 3; break;  // percussion
    case 5: bottom = 3 * 7 + 1; break;   // tenor: D3
    default: return "-";
    }
    const int step = bottom + position - 128;
    if (step < 0)
        return "-";
    return std::string(1, "CDEFGAB"[step % 7]) + std::to_string(step / 7);
}

} // namespace

void CPageTokens::AddPage(int page, int width, int height, int dpi, std::vector<const CSystem*> columns,
                          std::set<const CSystem*> systemStarts)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Page& entry = m_pages[page];
    entry.width = width;
    entry.height = height;
    entry.dpi = dpi;
    entry.columns = std::set<const CSystem*>(columns.begin(), columns.end());
    entry.systemStarts = std::move(systemStarts);
}

void CPageTokens::AddStaves(int page, const TStaveList& staves, const CPreparedPage* prepared, double turned,
                            int width, int height)
{
    const CPageTurnBack back(turned, width, height, prepared);
    std::vector<TTokenStave> found;
    for (int k = 0; k < staves.count && k < TStaveList::kMaxStaves; ++k) {
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(k)];
        const int middle = (stave.leftX + stave.rightX) / 2;
        TTokenStave out;
        double middleY = 0;
        for (int i = 0; i < stave.columns[0].lineCount && i < TStaveLines::kMaxLines; ++i) {
            // Row y covers y to y + 1 on the page: its centre lies at y + 0.5.
            double x = middle;
            double y = double(GetFineLineY(stave, middle, i)) / kLineFractionSteps + 0.5;
            middleY += y;
            back.Point(x, y);
            out.lines.push_back(Tenths(y));
        }
        if (!out.lines.empty())
            middleY /= static_cast<double>(out.lines.size());
        double left = stave.leftX, right = stave.rightX, leftY = middleY, rightY = middleY;
        back.Point(left, leftY);
        back.Point(right, rightY);
        double spacing = stave.spacing;
        if (prepared != nullptr)
            spacing /= prepared->scale;
        out.left = Tenths(left);
        out.right = Tenths(right);
        out.spacing = Tenths(spacing);
        found.push_back(std::move(out));
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_pages[page].staves = std::move(found);
}

void CPageTokens::AddLocated(int page, const CLocPage& locator, const CPreparedPage* prepared, double turned)
{
    std::vector<TTokenLocated> found;
    const CPageTurnBack back(turned, locator.GetPageWidth(), locator.GetPageHeight(), prepared);
    const auto add = [&](const char* kind, int stave, double left, double top, double right, double bottom,
                         int value, std::string text = {}) {
        back.Box(left, top, right, bottom);
        found.push_back({kind, stave, {Tenths(left), Tenths(top), Tenths(right), Tenths(bottom)}, value,
                         std::move(text)});
    };
    // Every stave's barlines after the stave checks but the one at its
    // start (which the truth does not count): what split its measures.
    const CPageRecognizer* recognizer = locator.GetOwner();
    const TBarlineLists* lists = recognizer != nullptr ? &recognizer->BarLines() : nullptr;
    for (int i = 0; lists != nullptr && lists->IsReady() && i < TBarlineLists::kSlots; ++i) {
        const TStaveInfo* stave = locator.GetStaveInfo(i);
        if (stave == nullptr)
            break;
        const TBarlineEntry* slot = lists->Slot(i);
        const int count = std::min<int>(lists->Count(i), TBarlineLists::kSlotEntries);
        for (int k = std::max<int>(1, slot[0].right); k < count; ++k)
            if (slot[k].left - stave->leftX >= 4 * recognizer->Tolerance())
                add("barline", i, slot[k].left, slot[k].top, slot[k].right, slot[k].bottom + 1, slot[k].kind);
    }
    // Every clef the clef searches found, valued with its clef code.
    for (int k = 0; k < locator.clefs.GetCount(); ++k) {
        const auto* clef = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(k));
        add("clef", clef->stave, clef->rect.left, clef->rect.top, clef->rect.right, clef->rect.bottom, clef->value);
    }
    // Every key signature the page exports, valued with its signed count
    // (sharps above 0, flats below; cancelling naturals alone give 0).
    for (int k = 0; k < locator.keySigns.GetCount(); ++k) {
        const CLocMgrKeySign::TKeySignData& key = locator.keySigns.Entry(k);
        if (!locator.keySigns.IsExported(k))
            continue;
        add("key", key.stave, key.rect.left, key.rect.top, key.rect.right, key.rect.bottom,
            key.flat != 0 ? -key.accidentalCount : key.accidentalCount);
    }
    // Every time signature the page exports, a part per stave, valued with
    // its code (numerator x 256 + denominator; 4 common time, 2 cut time).
    for (int k = 0; k < locator.timeSigns.GetCount(); ++k) {
        const CLocMgrTimeSign::TTimeSignData& time = locator.timeSigns.Entry(k);
        if (locator.timeSigns.IsCourtesySign(k))
            continue;
        for (const CLocMgrTimeSign::TTimeSignPart& part : time.parts)
            add("time", time.stave, part.rect.left, part.rect.top, part.rect.right, part.rect.bottom,
                time.upper != 0 ? time.upper * 256 + time.lower : time.lower);
    }
    // Every rest, valued with its duration code (2 whole .. 7 thirty-second).
    for (int k = 0; k < locator.rests.GetCount(); ++k) {
        const auto* rest = static_cast<const CLocMgrRest::TRestData*>(locator.rests.GetAt(k));
        add("rest", rest->stave, rest->rect.left, rest->rect.top, rest->rect.right, rest->rect.bottom, rest->kind);
    }
    // The dynamics and pedal marks the page exports, valued with their
    // letters and "down" or "up", and every trill.
    static const std::pair<EDynamicKind, const char*> marks[]
        = {{EDynamicKind::PedalDown, "down"}, {EDynamicKind::PedalUp, "up"}, {EDynamicKind::PP, "pp"},
           {EDynamicKind::P, "p"},           {EDynamicKind::MP, "mp"},       {EDynamicKind::FP, "fp"},
           {EDynamicKind::MF, "mf"},         {EDynamicKind::F, "f"},         {EDynamicKind::FF, "ff"},
           {EDynamicKind::SF, "sf"},         {EDynamicKind::SFZ, "sfz"}};
    for (const auto& [kind, name] : marks) {
        const CSymbol& manager = locator.dynamics.Of(kind);
        for (int k = 0; k < manager.GetCount(); ++k) {
            const CLocMgr::TLocMgrData& entry = *manager.GetAt(k);
            const bool pedal = kind == EDynamicKind::PedalDown || kind == EDynamicKind::PedalUp;
            add(pedal ? "pedal" : "dynamics", entry.stave, entry.rect.left, entry.rect.top, entry.rect.right,
                entry.rect.bottom, 0, name);
        }
    }
    for (int k = 0; k < locator.trills.GetCount(); ++k) {
        const CRect& r = locator.trills.GetAt(k)->rect;
        add("trill", locator.trills.GetAt(k)->stave, r.left, r.top, r.right, r.bottom, 0);
    }
    // Every located stem of every stave; a chord of whole notes has none.
    for (int i = 0; i < locator.GetStaveCount(); ++i) {
        const CLocStave* stave = locator.StaveAt(i);
        for (int j = 0; j < stave->GetStemCount(); ++j) {
            if (stave->GetStem(j)->notesChanged != 0)
                continue;
            const CRect& r = stave->GetStem(j)->rect;
            add("stem", i, r.left, r.top, r.right, r.bottom, 0);
        }
    }
    const auto addHead = [&](int stave, const CLocNote& note) {
        const CRect& r = note.rect;
        add("head", stave, r.left, r.top, r.right, r.bottom, note.position,
            HeadPitchName(ClefCodeAt(locator, stave, r.left), note.position) + (note.solid != 0 ? " filled" : " open"));
        if (note.accidental > 0)
            add("accidental", stave, note.accidentalRect.left, note.accidentalRect.top, note.accidentalRect.right,
                note.accidentalRect.bottom, note.accidental);
        if (note.dotCount > 0 && !note.dotRect.IsRectEmpty())
            add("dot", stave, note.dotRect.left, note.dotRect.top, note.dotRect.right, note.dotRect.bottom,
                note.dotCount);
    };
    // Every head on a stem, valued with the letter and octave its staff
    // position gives under the clef in force (an ottava line aside: the
    // head's place is what is measured) and its fill, its accidental valued
    // with its code and its dots with their count, and the stem's flags
    // valued with their count.
    for (int i = 0; i < locator.GetStaveCount(); ++i) {
        const CLocStave* stave = locator.StaveAt(i);
        for (int j = 0; j < stave->GetStemCount(); ++j) {
            const CLocStem& stem = *stave->GetStem(j);
            if (stem.flagCount > 0)
                add("flag", i, stem.flagRect.left, stem.flagRect.top, stem.flagRect.right, stem.flagRect.bottom,
                    stem.flagCount);
            for (int k = 0; k < stem.noteCount; ++k)
                addHead(i, stem.notes[static_cast<std::size_t>(k)]);
        }
    }
    // The heads the stem search had located that were given up to grace
    // notes, as they were listed on their stems, with their accidentals;
    // and a grace note's accidental that came to it later, valued with its
    // code.
    for (int k = 0; k < locator.graceNotes.GetCount(); ++k) {
        const auto* entry = dynamic_cast<const CLocMgrGraceNotes::TGraceData*>(locator.graceNotes.GetAt(k));
        if (entry == nullptr)
            continue;
        bool listed = false;
        for (const CLocNote& head : entry->takenHeads) {
            addHead(entry->stave, head);
            listed = listed || head.accidental > 0;
        }
        if (listed || entry->stems.empty() || entry->stems.front().noteCount <= 0)
            continue;
        const CLocNote& own = entry->stems.front().notes[0];
        if (own.accidental > 0)
            add("accidental", entry->stave, own.accidentalRect.left, own.accidentalRect.top, own.accidentalRect.right,
                own.accidentalRect.bottom, own.accidental);
    }
    // Every beam the page exported, on its majority stave, over its line's
    // rows, valued with its number of stems.
    for (int k = 0; k < locator.beams.GetBeamCount(); ++k) {
        const CLocBeamPage& page = locator.beams.PageAt(k);
        if (page.stemCount <= 0)
            continue;
        int stave = 0, side = 0;
        page.GetMajority(stave, side);
        const TLocBeam& b = page.beam;
        add("beam", stave, b.start.x, std::min(b.start.y, b.end.y), b.end.x + 1,
            std::max(b.start.y, b.end.y) + std::abs(b.thickness), page.stemCount);
    }
    // Every tie, slur and hairpin the arc pass kept, over the box of its
    // ends, valued 1 when the page result took it (a tie or slur as the
    // kind the page result made of it).
    for (const std::unique_ptr<CArcheInfo>& arc : locator.arcs.arcs) {
        const char* kind = IsHairpinCode(arc->code) ? "hairpin" : arc->code == kArcTie ? "tie" : "slur";
        const CRect& r = arc->endsRect;
        add(kind, arc->stave, r.left, r.top, r.right, r.bottom, arc->taken);
    }
    for (const TBarlineGroup& group : locator.barlines.Groups())
        add("system barline", group.topStave, group.bounds.x, group.bounds.y, group.bounds.x + group.bounds.width,
            group.bounds.y + group.bounds.height, group.kind);
    std::lock_guard<std::mutex> hold(m_lock);
    m_pages[page].located = std::move(found);
}

QJsonArray CPageTokens::ToJson(const CScore& score) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<const CSystem*> columns;
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        const CSystemManager* manager = score.GetPart(p)->GetSystemManager();
        for (std::size_t k = 0; manager != nullptr && k < manager->GetSystemCount(); ++k)
            columns.push_back(manager->GetSystem(k));
    }
    QJsonArray pages;
    for (const auto& [number, page] : m_pages) {
        if (page.width == 0)
            continue;   // staves of a page that did not make a score
        std::set<std::size_t> systemStarts;
        const std::vector<const CSystem*> own = PageColumnsOf(columns, page.columns, page.systemStarts, systemStarts);
        QJsonArray staves;
        for (const TTokenStave& stave : page.staves) {
            QJsonArray lines;
            for (double y : stave.lines)
                lines.append(y);
            staves.append(QJsonObject{{"lines", lines}, {"left", stave.left}, {"right", stave.right},
                                      {"spacing", stave.spacing}});
        }
        QJsonArray located;
        for (const TTokenLocated& entry : page.located)
            located.append(QJsonObject{{"kind", QString::fromStdString(entry.kind)},
                                       {"stave", entry.stave},
                                       {"box", QJsonArray{entry.box[0], entry.box[1], entry.box[2], entry.box[3]}},
                                       {"value", entry.text.empty() ? QJsonValue(entry.value)
                                                                    : QJsonValue(QString::fromStdString(entry.text))}});
        pages.append(QJsonObject{{"page", number},
                                 {"width", page.width},
                                 {"height", page.height},
                                 {"dpi", page.dpi},
                                 {"staves", staves},
                                 {"tokens", ScoreTokensOfColumns(own, systemStarts)},
                                 {"located", located}});
    }
    return pages;
}

} // namespace jx
