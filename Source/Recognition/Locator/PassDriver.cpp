// The pass driver: every recognition pass of a page in its fixed order,
// with 15 progress steps and 12 points where a cancel ends the page, the
// work memory of the passes, the export of the locator's findings into the
// page result and the locator's reset on every way out.
//
// The stages and the passes they run; a pass not listed as running is not
// part of the recognizer yet and its stage stands empty:
//
//   stage                          pass (also known as)
//   set-up                         symbol front with the page's grey image
//   text                           the engine of option 8359, when
//                                  option 515 is on; interpreted at the
//                                  end stage
//   clefs, keys at stave starts    RecognizeStaveClef, LocateKeySignature:
//                                  running; the key-signature
//                                  recognizers once the staves have their
//                                  stems (RunRecognizers)
//   time signatures                LocateTimeSignatures: running
//   start of content               the driver's own: entry 1 of every slot
//   measures                       GetMeasureWindow (SetMeasureZones),
//                                  AnalyseMeasure (LocateInMeasure:
//                                  running for the measures after each
//                                  barline, whose objects the key changes
//                                  read), FindClefChanges (running, the slots
//                                  follow the clefs it finds), the key
//                                  changes after each barline
//                                  (CheckMeasureStart: running); the
//                                  states' copies
//   time signatures at measures    LocateTimeSignatures per slot (read
//                                  after every barline, chords outnumber
//                                  the changes until the head search can
//                                  rule them out)
//   stems and barline geometry     PrepareStaveStems, FindStaveStems
//   symbol pass                    RunDynamicsPass: running
//   stave scans                    RunScanners (ScanMeasureStrokes), the
//                                  stave's parameter block and its stems
//                                  (SetStaveInput), the median stem widths
//                                  and the stems shared with a neighbouring
//                                  stave (ShareCrossStaffStems), the
//                                  multi-measure rest check,
//                                  FindSegnoCoda: running
//   post passes                    the time signatures crossed by long
//                                  stems and the stems under the rest,
//                                  RemoveStemsBefore,
//                                  RemoveStemsUnderAccidentals, the
//                                  beams at the stem ends
//                                  (FindStemEndBeams), the head candidates off
//                                  the beams (CollectHeadCandidates,
//                                  DropHeadCandidatesOnBeams), the beams
//                                  grouped and checked by the beam manager
//                                  (Sort), every stem's heads located
//                                  (LocateAllStems) after the thin-stem
//                                  vote and the stems checked
//                                  (ValidateStems), the stems' clean-up
//                                  (CleanUpStems), the halves of beams
//                                  changing stave joined
//                                  (JoinCrossStaffHalves), the
//                                  accidentals before them
//                                  (FindHeadAccidentals), the time-signature
//                                  manager's own pass (LocateAll), the
//                                  flags (CountStemFlags) and the dots
//                                  (AssignStemDots), the marks
//                                  (FindStemMarks), what two stems, a rest
//                                  or a key claim (CheckStemPairs,
//                                  DropKeySignsAtStems,
//                                  ResolveStaccatoDots,
//                                  HandMarksToNextStave), the grace notes
//                                  (FindGraceNotes): running
//   further post passes            the barline manager takes the barline
//                                  lists and validates them: running
//   ottava lines, erased image     the ottava finder and the heads on
//                                  its numerals (RemoveHeadsOnOttavaNumerals),
//                                  the heads in segno and coda signs
//                                  and on system barlines
//                                  (RemoveHeadsInJumpSigns,
//                                  RemoveHeadsOnSystemBarlines): running;
//                                  EraseLocatedSymbols (CSymbolMask),
//                                  the symbol pass over
//                                  the erased page (RunSymbolPass) and
//                                  the dots and marks its rests claim
//                                  (TrimDotsAtRests, CleanStemMarks), the
//                                  grace notes' heads off the ordinary
//                                  stems (RemoveGraceNoteHeads): running
//   arcs                           the arcs, hairpins, endings, tuplets
//                                  and short ties of the erased page
//                                  (CLocArches::LocatePage): running
//   arpeggios, fingerings, beams   CompareArpeggios: running (the
//                                  symbol pass fills the list);
//                                  AddFingerings and
//                                  ResolveFingeringsOnBeams: running; the
//                                  beams' lines beyond the ends of stems
//                                  off their majority end
//                                  (AddOuterLinesOffMajority): running
//   end stage                      the dynamics inside words
//                                  (RemoveDynamicsUnderWords), the
//                                  symbol pass's leftovers classified
//                                  and handed on (CNetCandidates),
//                                  ExportAll into the page result: running
#include "Barlines/BarlineLists.h"
#include "Clefs/ClefTypes.h"
#include "GDI/ImageBuffer.h"
#include "Job/RecogPageInfo.h"
#include "Keys/KeyGeometry.h"
#include "Locator/ComponentFinder.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/MeasureZones.h"
#include "Locator/NetCandidates.h"
#include "Locator/PageRecognizer.h"
#include "Locator/PassMemory.h"
#include "Locator/StaveLineRuns.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"
#include "Symbols/MultiRestCheck.h"
#include "TextOcr/TextOcr.h"
#include "Threads/CMacProgressThread.h"
#include "base/Logging.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace jx {

namespace {

// The driver's packed note-size word of a stave: two head-width estimates
// in its low and high byte.
int PassNoteSizeWord(const TStaveInfo& stave)
{
    const TStaveLines& first = stave.columns[0];
    if (first.lineCount > 2) {
        const int H = first.y[static_cast<std::size_t>(std::min(first.lineCount, TStaveLines::kMaxLines) - 1)]
                      - first.y[0];
        return static_cast<std::int16_t>(((H + 2) >> 2) + ((((H + 2) >> 2) + ((H + 8) >> 4)) << 8)
                                         + ((H + 16) >> 5));
    }
    const int s = stave.spacing;
    return static_cast<std::int16_t>(((s + 2) / 4) * 256 + (s + 1) / 2 + s * 257);
}

int PassStaveHeight(const TStaveInfo& stave)
{
    const TStaveLines& first = stave.columns[0];
    return first.y[static_cast<std::size_t>(std::clamp(first.lineCount, 1, TStaveLines::kMaxLines) - 1)] - first.y[0];
}

} // namespace

int CPageRecognizer::RunPasses(TStaveList& staves, TBarlineLists& barLines, TRecogPageInfo& record,
                               CProgressInterface* row)
{
    CPageResult* page = m_pOwner != nullptr ? m_pOwner->pageResult : nullptr;
    CLocPage& locator = *m_pLocator;

    // Set-up: the symbol front reads the grey page with bright paper.
    vantor::Vantor front;
    std::shared_ptr<vantor::Image> grey = GetGreyImage();
    front.SetImage(grey, std::max(1, m_resolution / 300));
    // Nothing reads the handed grey pixels after this copy.
    if (m_pOwner != nullptr)
        ImageRelease(m_pOwner->greyPage);
    front.LoadAll();
    front.SetCropDump(m_cropDump);
    locator.SetFront(&front);

    const int staveCount = std::min(std::clamp(staves.count, 0, TStaveList::kMaxStaves), TBarlineLists::kSlots);
    if (staveCount == 0 || page == nullptr || !barLines.IsReady()) {
        locator.Reset();
        locator.SetFront(nullptr);
        return 0;
    }
    const int t = m_tolerance;
    int result = 0;
    TPassMemory memory;
    const auto step = [&] {
        if (row != nullptr)
            row->Step(1);
    };
    const auto cancelled = [&] { return row != nullptr && row->IsCancelled(); };
    // Every stave of the page result's systems in page order, the stave
    // list's current stave moved to it.
    const auto forEachStave = [&](const std::function<void(int, const TRecogStave&)>& work) {
        page->ClearCursor(0);
        int i = 0;
        while (page->MoveRecogSystem(0, CPageResult::kNext))
            while (page->MoveStave(0, CPageResult::kNext)) {
                const TRecogStave* stave = page->GetRecogStave(0);
                if (stave != nullptr && i < staveCount) {
                    staves.current = i;
                    work(i, *stave);
                }
                ++i;
            }
        page->ClearCursor(0);
    };
    const auto info = [&](int i) -> TStaveInfo& { return staves.staves[static_cast<std::size_t>(i)]; };

    if (row != nullptr)
        row->BeginRange(15);
    // The page's text engine lives until the end stage.
    std::unique_ptr<CTextOcr> textOcr = CreateTextOcr(&front, page);
    std::shared_ptr<vantor::Image> bilevel;
    std::unique_ptr<CComponentFinder> components;
    do {
        if (record.recognizeText != 0)
            textOcr->RecognizePage(record, staves, row);
        step();   // the text of the page

        bool blockFailed = false;
        if (!memory.Allocate(TPassMemory::SlotCountFor(barLines, staveCount), m_header.width, m_header.height,
                             staveCount, blockFailed)) {
            LOG(ERROR) << "Page " << record.page << ": "
                       << (blockFailed ? "RecognizeSigns: Not enough memory." : "RecognizeChords: Not enough memory.");
            break;
        }
        TMeasureSlot& start = memory.states.front();

        // The clef searches profile into buffer 5 and score in buffer 4;
        // each stave keeps the objects found on it in its own list.
        std::vector<std::vector<TShortRect>> staveObjects(static_cast<std::size_t>(staveCount));
        TClefWork clefWork;
        clefWork.profile = memory.buffers[5].data();
        clefWork.scratch = memory.buffers[4].data();
        clefWork.capacity = static_cast<int>(std::min(memory.buffers[4].size(), memory.buffers[5].size()));

        // Clefs at the stave starts.
        forEachStave([&](int i, const TRecogStave&) {
            const auto s = static_cast<std::size_t>(i);
            TShortRect& rect = start.rects[s][0];
            const int code = RecognizeStaveClef(rect, clefWork, info(i), i);
            start.clef[s] = static_cast<std::int16_t>(code);
            if (code != kClefNone)
                locator.clefs.Add(i, CRect(rect.left, rect.top, rect.right, rect.bottom), code);
        });

        // Key signatures at the stave starts: a stave without a clef is
        // searched from its first measurement column.
        forEachStave([&](int i, const TRecogStave&) {
            TShortRect& clef = start.rects[static_cast<std::size_t>(i)][0];
            if (start.clef[static_cast<std::size_t>(i)] != 0)
                return;
            const TStaveLines& first = info(i).columns[0];
            const auto x = static_cast<std::int16_t>(first.x);
            clef = {x, static_cast<std::int16_t>(first.y[0]), x,
                    static_cast<std::int16_t>(first.y[static_cast<std::size_t>(
                        std::clamp(first.lineCount, 1, TStaveLines::kMaxLines) - 1)])};
        });
        // The key signature right of each clef, into the manager; a row
        // standing on a time signature is none. The time-signature test
        // measures bands of a few tolerance units: below 192 dots per inch
        // it mistakes accidentals for signatures more often than it finds one.
        if (t >= 3)
            SetTimeSignatureTest([this](const TShortRect& rect, std::int16_t* buffer, const TStaveInfo& stave) {
                return ReadTimeSignatureAt(rect, buffer, stave);
            });
        std::vector<TStartBlock> blocks(static_cast<std::size_t>(staveCount));
        forEachStave([&](int i, const TRecogStave&) {
            const auto s = static_cast<std::size_t>(i);
            TKeyAccidentalRects rects;
            std::copy_n(start.rects[s].begin(), rects.r.size(), rects.r.begin());
            // A percussion clef's box ends where its second bar starts: the
            // key is searched from where that bar ends, in the space above
            // the middle line, within a line spacing.
            if (start.clef[s] == kClefPercussion) {
                TShortRect& bars = rects.r[0];
                const int row = bars.top + (bars.bottom - bars.top) / 4;
                const int limit = bars.right + info(i).spacing;
                const auto blackAt = [&](int x) {
                    int top = row, bottom = row;
                    return m_image.GetColumnRun(x, top, bottom) == 0;
                };
                while (bars.right < limit && blackAt(bars.right))
                    ++bars.right;
            }
            int word = LocateKeySignature(1, KeyPlacesClef(start.clef[s]), rects, info(i), memory.buffers[4].data());
            // A stem-down note opening a line with no key reads as one
            // accidental, as after a barline: its head stands right of its
            // stem's top.
            if ((word & 0xFF) == 1 && CLocStem::IsHeadAtStemTop(m_image, rects.r[0], info(i).spacing))
                word = 0;
            // The key's rectangles stay with the manager and the start
            // block of the time signatures: the stave-start entry of the
            // barlines keeps ending at the clef (moved to the key's end, the
            // barline hand-over takes it for a barline).
            start.key[s] = static_cast<std::int16_t>(word);
            blocks[s][0] = start.rects[s][0];
            for (int k = 1; k <= std::min(word & 0xFF, 7); ++k)
                blocks[s][static_cast<std::size_t>(k)] = rects.r[static_cast<std::size_t>(k - 1)];
            if (word != 0)
                locator.keySigns.AddLocated(i, (word >> 9) & 1, word & 0xFF, rects.r.data());
        });
        SetTimeSignatureTest(nullptr);
        step();   // clefs and keys

        // Time signatures after the keys: one vote per system.
        std::vector<std::vector<int>> systems;
        forEachStave([&](int i, const TRecogStave&) {
            if (page->GetStaveInSystem(0) == 0 || systems.empty())
                systems.emplace_back();
            systems.back().push_back(i);
        });
        LocateTimeSignatures(systems, blocks, start.key.data(), start.time.data(), memory.buffers[4].data(), staves,
                             locator.timeSigns);
        step();   // time signatures
        if (cancelled())
            break;

        // The start of content: where the signatures of each system end.
        std::vector<int> contentStart(static_cast<std::size_t>(staveCount), 0);
        page->ClearCursor(0);
        for (int i = 0; page->MoveRecogSystem(0, CPageResult::kNext);) {
            const int count = page->GetSystemStaveCount(0);
            int end = 0;
            // Where the measures of the system start: after every stave's
            // clef, key and time signature as the start blocks hold them.
            int signatures = 0;
            for (int k = i; k < std::min(i + count, staveCount); ++k) {
                const TStartBlock& block = blocks[static_cast<std::size_t>(k)];
                const int key = std::min(start.key[static_cast<std::size_t>(k)] & 0xFF, 7);
                signatures = std::max<int>({signatures, block[0].right, block[static_cast<std::size_t>(key)].right,
                                            block[8].right});
            }
            for (int k = i; k < std::min(i + count, staveCount); ++k) {
                const auto& rects = start.rects[static_cast<std::size_t>(k)];
                const int key = start.key[static_cast<std::size_t>(k)] & 0xFF;
                if (rects[8].right > 0)
                    end = std::max<int>(end, rects[8].right);
                else if (key > 0 && rects[static_cast<std::size_t>(std::min(key, 8))].right > 0)
                    end = std::max<int>(end, rects[static_cast<std::size_t>(std::min(key, 8))].right);
                else
                    end = std::max<int>(end, rects[0].right);
            }
            for (int k = i; k < std::min(i + count, staveCount); ++k) {
                contentStart[static_cast<std::size_t>(k)] = std::max(end, signatures);
                if (barLines.Count(k) > 1)
                    barLines.Slot(k)[1].right = static_cast<std::int16_t>(end);
            }
            i += count;
        }
        page->ClearCursor(0);
        for (int k = 0; k < 4; ++k)
            memory.ResetHeader(k);
        std::fill(memory.buffers[6].begin(), memory.buffers[6].end(), 0);
        for (int i = 0; i < staveCount; ++i)
            barLines.Slot(i)[0].bottom = static_cast<std::int16_t>(barLines.Slot(i)[0].right + 1);

        // The narrow dark objects of a measure of stave i between two
        // columns, found in its three zones (the measure lists are buffers 0
        // to 5), each as a rectangle; those wholly more than half the stave's
        // height above or below it (specks of the zones' far ends) are left
        // out, as they would stand between a natural's two strokes.
        const auto measureObjects = [&](int i, int left, int right) {
            std::vector<TShortRect> found;
            const TStaveNeighbours neighbours{i > 0 ? &info(i - 1) : nullptr, &info(i),
                                              i + 1 < staveCount ? &info(i + 1) : nullptr};
            TStaveLines A, B;
            TMeasureZones zones{};
            if (right - left <= 2 * t || SetZonesBetween(left + t, right - t, neighbours, A, B, zones, false) == 0)
                return found;
            for (int k = 0; k < 4; ++k)
                memory.ResetHeader(k);
            TMeasureLists lists{memory.buffers[0].data(), memory.buffers[1].data(), memory.buffers[2].data(),
                                memory.buffers[3].data(), memory.buffers[4].data(), memory.buffers[5].data()};
            if (LocateInMeasure(neighbours, lists, zones) == 0)
                return found;
            const int top = A.y[0];
            const int bottom = A.y[static_cast<std::size_t>(std::clamp(A.lineCount, 1, TStaveLines::kMaxLines) - 1)];
            const int reach = (bottom - top) / 2;
            const TObjectList objects(lists.objects);
            for (int k = 0; k < objects.Count(); ++k) {
                const TObjectList::TEntry e = objects.Get(k);
                if (e.third >= bottom + reach || e.third + e.fourth <= top - reach)
                    continue;
                found.push_back({e.x, e.third, static_cast<std::int16_t>(e.x + e.width),
                                 static_cast<std::int16_t>(e.third + e.fourth)});
            }
            return found;
        };

        // Measures: every slot starts as the state before it; the key in
        // force is carried on, and a measure whose barline stands left of
        // the signatures before it has none of its own.
        forEachStave([&](int i, const TRecogStave&) {
            const TStaveInfo& stave = info(i);
            const auto s = static_cast<std::size_t>(i);
            TBarlineEntry* slot = barLines.Slot(i);
            const int H = PassStaveHeight(stave);
            const auto& startRects = start.rects[s];
            const int E = std::max({startRects[0].right, startRects[7].right, startRects[8].right});
            const int f = slot[0].bottom;
            if (f >= 1 && f < std::min<int>(barLines.Count(i), TBarlineLists::kSlotEntries)
                && slot[f].right - stave.leftX < H / 8)
                slot[f].right = static_cast<std::int16_t>(E);
            slot[0].bottom = static_cast<std::int16_t>(
                barLines.Count(i) > 1 && std::abs(slot[1].left - stave.leftX) <= stave.spacing ? 2 : 1);
            const int count = std::min<int>(barLines.Count(i), TBarlineLists::kSlotEntries);
            int measureStarts = 1;
            for (int o = 1; o < count; ++o) {
                TMeasureSlot* current = memory.Slot(o);
                const TMeasureSlot* previous = memory.Slot(o - 1);
                if (current == nullptr || previous == nullptr)
                    break;
                current->clef[s] = previous->clef[s];
                current->time[s] = previous->time[s];
                current->rects[s] = previous->rects[s];
                current->key[s] = 0;
                for (int back = o - 1; back >= 0; --back)
                    if (const std::int16_t key = memory.states[static_cast<std::size_t>(back)].key[s]; key > 0) {
                        current->key[s] = key;
                        break;
                    }
                int U = previous->rects[s][8].right;
                if (U <= -2)
                    U = -U;
                // Until the time signatures are read at every measure start,
                // the measure before barline o starts at the signatures of
                // the stave start or at the barline before it.
                U = std::max(U, o == 1 ? E : static_cast<int>(slot[o - 1].right));
                // The last measure ends at the stave's right end, or at the
                // last barline when that stands there; then it is searched
                // for clef changes but keeps no state of its own.
                const bool lastMeasure = o + 1 >= count;
                const bool endsAtLastBarline = lastMeasure && stave.rightX - slot[o].right < H / 4;
                const int a = lastMeasure && !endsAtLastBarline ? stave.rightX : slot[o].right;
                if (a - U > H / 2 + H / 4) {
                    TShortRect window{static_cast<std::int16_t>(U), 0, static_cast<std::int16_t>(a), 0};
                    if (stave.ossiaMark != 0) {
                        window.left = static_cast<std::int16_t>(std::clamp<int>(window.left, stave.leftX, stave.rightX));
                        window.right = static_cast<std::int16_t>(std::clamp<int>(window.right, stave.leftX, stave.rightX));
                    }
                    if (stave.columns[0].lineCount == 5) {
                        clefWork.objects = &staveObjects[s];
                        const int before = locator.clefs.GetCount();
                        FindClefChanges(window, clefWork, i);
                        clefWork.objects = nullptr;
                        // The measure's state follows the last clef change
                        // in it, so that a later key change is read against
                        // the clef in force.
                        int rightmost = -1;
                        for (int k = before; k < locator.clefs.GetCount(); ++k) {
                            const auto* entry = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(k));
                            if (rightmost < 0 || entry->rect.left > locator.clefs.GetAt(rightmost)->rect.left)
                                rightmost = k;
                        }
                        if (rightmost >= 0)
                            current->clef[s] = static_cast<std::int16_t>(
                                static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(rightmost))->value
                                & 0x7F);
                    }
                }
                if (endsAtLastBarline)
                    break;
                TStaveLines lines;
                lines.x = a;
                lines.lineCount = 5;
                GetStaveLinesAt(lines, stave);
                current->rects[s][0]
                    = {static_cast<std::int16_t>(a), static_cast<std::int16_t>(lines.y[0]),
                       static_cast<std::int16_t>(a + t),
                       static_cast<std::int16_t>(
                           lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)])};
                if (a < U || o > 1) {
                    // A later measure keeps no signature of its own but the
                    // key change found after its barline.
                    current->key[s] = 0;
                    current->time[s] = 0;
                }
                measureStarts = o + 1;
            }
            // The key changes once every measure's objects are known: the
            // naturals after a barline are objects of the measure that
            // follows it. After the last barline too: a line may end in the
            // courtesy key of the next.
            for (int o = 1; o < measureStarts; ++o) {
                TMeasureSlot& current = memory.states[static_cast<std::size_t>(o)];
                // The cancelling naturals are read from the narrow dark
                // objects right of a barline (not of the stave start, where
                // they would be the key's own accidentals).
                std::vector<TShortRect> objects = staveObjects[s];
                if (o >= slot[0].bottom) {
                    const int end = o + 1 < count ? slot[o + 1].left : stave.rightX;
                    for (const TShortRect& object : measureObjects(i, slot[o].right, end))
                        InsertStaveObject(objects, object);
                }
                // The key in force: the last one found in the slots before
                // (naturals alone leave none).
                int inForce = 0;
                for (int back = o - 1; back >= 0 && inForce == 0; --back)
                    inForce = memory.states[static_cast<std::size_t>(back)].key[s];
                std::int16_t change = 0;
                TStartBlock block{};
                CheckMeasureStart(i, slot[o].right, KeyPlacesClef(current.clef[s]), std::max(inForce, 0), change, block,
                                  stave, objects, memory.buffers[4].data(), locator);
                if (change != 0)
                    current.key[s] = change;
            }
        });
        step();
        if (cancelled())
            break;

        // Time signatures at the measure starts widen the barline before them.
        for (int m = 1; m + 1 < static_cast<int>(memory.states.size()); ++m) {
            const TMeasureSlot& slot = memory.states[static_cast<std::size_t>(m)];
            for (int i = 0; i < staveCount; ++i) {
                const int right = slot.rects[static_cast<std::size_t>(i)][8].right;
                const int index = barLines.Slot(i)[0].right + m;
                if (right > 0 && index >= 1 && index < std::min<int>(barLines.Count(i), TBarlineLists::kSlotEntries))
                    barLines.Slot(i)[index].right = static_cast<std::int16_t>(
                        std::max<int>(barLines.Slot(i)[index].right, right));
            }
        }
        step();
        if (cancelled())
            break;

        // Stems and barline geometry.
        memory.ResetHeader(7);
        std::fill(memory.buffers[6].begin(), memory.buffers[6].end(), 0);
        memory.buffers[6][0] = memory.buffers[6][1] = 104;
        if (cancelled())
            break;

        page->ClearCursor(0);
        step();
        RunDynamicsPass(staves, nullptr);
        step();   // the symbol pass
        if (cancelled())
            break;

        // Stave scans: the stroke scanners over every measure, the stave's
        // parameter block set up from its note-size word and line ink, and
        // the strokes handed to the stave as its stems.
        std::vector<int> firstMeasure(static_cast<std::size_t>(staveCount), 100000);
        std::array<std::int16_t*, CStaveParams::kScratchBuffers> staveBuffers{};
        std::vector<std::int16_t> lastBuffer(memory.buffers[4].size());
        for (int k = 0; k < TPassMemory::kBuffers; ++k)
            staveBuffers[static_cast<std::size_t>(k)] = memory.buffers[static_cast<std::size_t>(k)].data();
        staveBuffers.back() = lastBuffer.data();
        forEachStave([&](int i, const TRecogStave&) {
            TStaveInfo& stave = info(i);
            TBarlineEntry* slot = barLines.Slot(i);
            const int count = barLines.Count(i);
            slot[0].kind = static_cast<std::int16_t>(count);
            if (count < 2) {
                slot[2] = {static_cast<std::int16_t>(stave.rightX - 2 * t), slot[2].top,
                           static_cast<std::int16_t>(stave.rightX), slot[2].bottom, slot[2].kind};
                slot[0].kind = static_cast<std::int16_t>(count + 1);
            }
            // Multi-measure rests: each measure checked, the number above
            // read by a text engine made for that reading, or else digit by
            // digit by the net of the ten numerals, shown each digit's own
            // ink: the time signatures' net, which knows digits with the
            // stave's lines through them, takes some faces' 5 above the
            // stave for an 8 and reads no number in their 6.
            TMultiRestCheck multiRest(
                m_image, stave, &record, [&front, page] { return CreateTextOcr(&front, page); },
                [&front](const CRect& ink) {
                    return vantor::DigitFromCode(
                        front.ClassifyDigit({ink.left, ink.top, ink.Width(), ink.Height()}).code);
                });
            // Segno and coda signs at the measure starts, left to right,
            // searched in the zone above the stave: with the stave's lines
            // and heads in the window, a sign's tall columns join those of
            // the notes beside it into bands that run off the window.
            int segnoX = 0;
            firstMeasure[static_cast<std::size_t>(i)]
                = ScanStaveStrokes(i, staves, staveCount, contentStart[static_cast<std::size_t>(i)], barLines, memory,
                                   locator, [&](const CRect& window, const CRect& above) {
                                       if (multiRest.Check(window))
                                           locator.multiMeasureRests.Add(i, multiRest.found, multiRest.number);
                                       locator.FindSegnoCoda(
                                           stave,
                                           {static_cast<std::int16_t>(above.left),
                                            static_cast<std::int16_t>(above.top),
                                            static_cast<std::int16_t>(above.right),
                                            static_cast<std::int16_t>(above.bottom)},
                                           segnoX, i);
                                   });
            const int word = PassNoteSizeWord(stave);
            try {
                locator.InitStaveParams(i, &stave, &m_header, word & 0xFF, (word >> 8) & 0xFF,
                                        locator.MeasureLineInk(stave, memory.buffers[4].data()));
                locator.SetStaveInput(i, staveBuffers.data());
            } catch (const CLocExc&) {
                // A stave measured at one column only keeps its estimates
                // and takes no stems.
            }
        });
        // A stem reaching into the neighbouring stave is that stave's too
        // until the heads tell which stave it belongs to.
        locator.SetMedianStemWidths();
        locator.ShareCrossStaffStems();
        // The key-signature recognizers read flats by their stems, so they
        // run while every stroke of the staves is still a stem.
        locator.keySigns.RunRecognizers();
        // A key the recognizers read in mid-measure is a note's accidental
        // and stem: it goes before the stems under accidentals are swept.
        locator.keySigns.DropAwayFromMeasureStarts(barLines);
        // Stems standing in the clef, key and time signatures go, and those
        // under the accidentals of key changes.
        // Time signatures crossed by a stem that passes a line spacing
        // beyond the stave are the heads of a chord; the stems under the
        // rest go.
        locator.timeSigns.RemoveSignsCrossedByStems();
        locator.timeSigns.RemoveStemsUnderSigns();
        locator.RemoveStemsBefore(firstMeasure.data(), staveCount);
        locator.keySigns.DropSmallOnLongStems();
        locator.keySigns.CompleteSystemKeys();
        locator.keySigns.RemoveStemsUnderAccidentals();
        locator.multiMeasureRests.RemoveStemsOnRests();
        // The beams at both ends of every stem that is left, traced only:
        // asking the slanted-beam finder at every stem as well reads fewer
        // notes at 150 dpi and on crowded staves.
        locator.FindStemEndBeams(0);
        locator.CollectHeadCandidates();
        locator.DropHeadCandidatesOnBeams();
        // The beams grouped and checked; their stems' end lines started.
        locator.beams.Sort();
        // Note heads: every stem located in full and checked; a stem that
        // carries none is no stem.
        locator.VoteThinStems();
        locator.LocateAllStems();
        // A grace stem whose head is too small for the head search is left
        // bare and goes with the empty stems; the grace-note pass sees it.
        locator.KeepBareStems();
        locator.ValidateStems();
        locator.CleanUpStems();
        // With each stem on the one stave its heads chose, the halves of a
        // beam whose chords change stave along it are one beam.
        locator.beams.JoinCrossStaffHalves();
        // The accidentals in front of the heads; then the time-signature
        // manager's own pass, which needs both to tell a signature changing
        // within a line from notes and their accidentals.
        locator.FindHeadAccidentals();
        // A natural's or sharp's upright stroke with the next head beside it
        // reads as a short stem holding that head and the sign as its own.
        locator.RemoveStemsInOwnAccidentals();
        // One accidental found for the heads of two overlapping stems
        // stays with one of them.
        locator.DropOverlappingAccidentals();
        locator.timeSigns.LocateAll();
        // The signatures the page pass found inside a line stood among the
        // stems until now: the stems in them (at low resolutions a digit's
        // stroke with the loops of an 8 beside it reads as a chord) go.
        locator.timeSigns.RemoveStemsUnderSigns();
        locator.DropAccidentalsInTimeSigns();
        locator.CountStemFlags();
        // Short recognized keys beside the stems of notes are their
        // accidentals.
        locator.keySigns.DropSmallNearStems();
        locator.AssignStemDots();
        locator.FindStemMarks();
        // Key signatures and marks that a stem shares with a key or another
        // stem go to one of them; the walks read the keys by stave, right to
        // left. The dots and marks a rest claims, and the marks two stems
        // share, are settled by the symbol pass, which finds the rests.
        locator.rests.Sort();
        locator.keySigns.Sort();
        locator.CheckStemPairs();
        locator.DropKeySignsAtStems();
        locator.ResolveStaccatoDots();
        locator.HandMarksToNextStave();
        locator.FindGraceNotes();
        step();   // post passes
        if (cancelled())
            break;

        // The barline manager groups the page's barlines and validates them
        // against every system.
        locator.barlines.TakeBarLines(barLines, staveCount);
        locator.barlines.Sort();
        step();
        if (cancelled())
            break;
        step();
        if (cancelled())
            break;
        // Ottava lines: the text before each row of dashes read by an engine
        // of its own, its words in reading order.
        locator.ottava.SetTextReader([&front, &record](const CRect& area) -> std::optional<std::vector<TOcrChar>> {
            std::unique_ptr<CTextOcr> engine = CreateTextOcr(&front, nullptr);
            if (engine == nullptr)
                return std::nullopt;
            engine->RecognizeArea(record, area);
            std::vector<TOcrChar> words;
            for (const TOcrCharList& line : engine->GetLines())
                words.insert(words.end(), line.begin(), line.end());
            return words.empty() ? engine->GetChars() : words;
        });
        // The finder reports no progress of its own here: the driver's
        // step and cancel point follow it, and the row keeps its 15 steps
        // and 12 cancel points.
        // The net of the ten numerals, for an 8 the text engine could not
        // read.
        locator.ottava.SetDigitReader([&front](const CRect& ink) {
            return vantor::DigitFromCode(front.ClassifyDigit({ink.left, ink.top, ink.Width(), ink.Height()}).code);
        });
        locator.ottava.SetResolution(m_resolution);
        locator.ottava.Run(staves, nullptr);
        locator.ottava.SetTextReader(nullptr);
        locator.ottava.SetDigitReader(nullptr);
        locator.RemoveHeadsOnOttavaNumerals();
        locator.RemoveHeadsInJumpSigns();
        locator.RemoveHeadsOnSystemBarlines();
        step();   // ottava lines
        if (cancelled())
            break;
        locator.EraseLocatedSymbols(record.bilevelHeader, staves);
        // The second look at the erased page: rests among what is left. It
        // reports no progress of its own; the stage's step and cancel point
        // follow it.
        // The trill search assembles its signs from the components of the
        // one-bit page, as the nets see it, and keeps off the page's words.
        bilevel = GetBilevelImage();
        components = std::make_unique<CComponentFinder>(bilevel.get());
        locator.SetComponentFinder(components.get());
        std::vector<CRect> words;
        for (const TOcrCharList& line : textOcr->GetLines())
            for (const TOcrChar& word : line)
                words.push_back(word.Rect);
        locator.digits.SetWords(&textOcr->GetLines());
        // The boxes nothing took are the neural candidates' at the end.
        std::vector<TXYWHRect> leftovers;
        locator.RunSymbolPass(staves, &leftovers, nullptr, &words);
        locator.SetComponentFinder(nullptr);
        components.reset();
        // A grace note the stem pass took for an ordinary stem would be
        // read twice, and its head as an ordinary note. Its stem was erased
        // with the others before the symbol pass, which would read what is
        // left of a grace note as a rest.
        locator.RemoveGraceNoteHeads();
        locator.multiMeasureRests.RemoveChordsOnNumbers();
        // Tuplet numbers are read from the page's text, then by one engine
        // made for the page's crops.
        locator.arcs.SetTextAccess(
            {&record, &textOcr->GetLines(), [&front, page] { return CreateTextOcr(&front, page); }});
        step();   // erased image
        if (cancelled())
            break;
        // Arcs and hairpins are followed on the page as it was, where no
        // erased box has cut them, and again on the erased page, where the
        // heads, stems and signs they touch no longer break them.
        locator.RunArcsOnErasedImage(staves);
        step();   // arcs, endings and tuplets
        if (cancelled())
            break;
        // Stems meeting a beam from its other side count the lines beyond
        // their end.
        locator.beams.AddOuterLinesOffMajority();
        // Barline groups standing on an arpeggio are the arpeggio.
        locator.barlines.CompareArpeggios(locator.arpeggios);
        // The digits no tuplet number took are fingerings.
        locator.AddFingerings();
        locator.ResolveFingeringsOnBeams();
        step();   // arpeggios, fingerings, beams
        if (cancelled())
            break;

        locator.RemoveDynamicsUnderWords(textOcr->GetLines());
        // The ink nothing explained, classified by the symbols net; the
        // erased page still has its stave lines, which the runs cut out.
        CStaveLineRuns lineRuns(&locator);
        lineRuns.Collect(m_image);
        CNetCandidates candidates(&front);
        // The erased page's last reader: the candidates grow on it.
        candidates.BindAndTake(&locator, std::move(bilevel), &words);
        candidates.SetLineRuns(&lineRuns);
        candidates.Run(leftovers, nullptr);
        candidates.HandToManagers();
        locator.multiMeasureRests.RemoveRestsOnRests();
        locator.ExportAll(page, 0);
        textOcr->Interpret(locator);
        if (m_locatedReport)
            m_locatedReport(record, locator);
        step();
        result = 1;
    } while (false);

    // The end stage, on every way out.
    locator.Reset();
    locator.SetFront(nullptr);
    locator.SetComponentFinder(nullptr);
    memory.Release();
    if (row != nullptr)
        row->EndRange();
    return result;
}

} // namespace jx
