/*
 * Walks a part's systems by index and appends one sequence entry each time a system sounds. Build
 * scans the barlines once and then gives the whole range to PlayRange, which plays single systems
 * and hands repeated regions to PlayRepeatRegion. Both start jumps whose replays call PlayRange
 * again, so the walk is recursive. The m_bDone flags let each kind of jump run once, which keeps
 * that recursion finite, while the seeking and replay flags tell nested regions where to stop. No
 * flag is reset at the start of Build, so each build needs a fresh builder, as
 * CPart::BuildPlaybackOrder provides.
 */
#include "Skeleton/CPlaybackOrderBuilder.h"

#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace jx {

namespace {

// Returned by PlayRepeatRegion when a jump has already played what remains. It is larger than any
// system index, so PlayRange sees it as past its last system and stops before adding 1 to it.
constexpr int kPlaybackRangeEnded = std::numeric_limits<std::int32_t>::max();

bool PlaybackIsStartRepeat(const CBarlineChunk* barline)
{
    return barline && BarlineOpensRepeat(barline->GetKind());
}

bool PlaybackIsEndRepeat(const CBarlineChunk* barline)
{
    return barline && BarlineClosesRepeat(barline->GetKind());
}

std::uint32_t PlaybackBrackets(const CBarlineChunk* barline)
{
    return barline ? barline->GetEndingNumbers() : 0;
}

// Index of the highest set bit plus one; 0 for no bit.
int PlaybackBitCount(std::uint32_t bits)
{
    return std::bit_width(bits);
}

// A shift by the whole width or more empties the bitmap rather than being
// undefined.
std::uint32_t PlaybackShift(std::uint32_t bits, int count)
{
    return count >= 32 ? 0u : bits << count;
}

// A region without a start barline plays twice. The cap keeps every pass within the 32 bits of a
// bitmap.
int PlaybackPassCount(const CBarlineChunk* barline)
{
    return std::min(barline ? barline->GetRepeatCount() : 2, CPlaybackOrderBuilder::kMaxPasses);
}

} // namespace

void CPart::BuildPlaybackOrder(CSystemSequence& sequence)
{
    CPlaybackOrderBuilder(*this).Build(sequence);
}

CPlaybackOrderBuilder::CPlaybackOrderBuilder(CPart& part) : m_part(part) {}

void CPlaybackOrderBuilder::Build(CSystemSequence& sequence)
{
    // Cleared before the manager is checked, so a part without one yields an empty sequence and
    // not the previous result.
    sequence.Clear(CSystemSequence::kInitialCapacity);
    m_pSequence = &sequence;
    m_pManager = m_part.GetSystemManager();
    if (!m_pManager)
        return;
    m_nSystems = static_cast<int>(m_pManager->GetSystemCount());
    Prescan();
    m_visits.assign(static_cast<std::size_t>(m_nSystems), 0);
    // With no systems the range is 0 to -1 and nothing is played.
    PlayRange(0, m_nSystems - 1);
}

// A negative index gives null, so callers may ask for m_nSystems - 1 even when there are no
// systems.
CBarlineChunk* CPlaybackOrderBuilder::StartBarline(int index) const
{
    const CSystem* system = index >= 0 ? m_pManager->GetSystem(static_cast<std::size_t>(index)) : nullptr;
    return system ? system->GetStartBarline() : nullptr;
}

CBarlineChunk* CPlaybackOrderBuilder::EndBarline(int index) const
{
    const CSystem* system = index >= 0 ? m_pManager->GetSystem(static_cast<std::size_t>(index)) : nullptr;
    return system ? system->GetEndBarline() : nullptr;
}

bool CPlaybackOrderBuilder::HasMark(const CBarlineChunk* barline, int kind)
{
    return barline && barline->HasJumpOfKind(kind);
}

// Looks at end barlines because its result closes a replay: the system found is the last one to
// sound.
int CPlaybackOrderBuilder::FirstSystemEndingWith(int kind) const
{
    for (int i = 0; i < m_nSystems; ++i)
        if (HasMark(EndBarline(i), kind))
            return i;
    return -1;
}

// Looks at start barlines because its result opens a range. A result of m_nSystems makes the range
// up to m_nSystems - 1 empty, so nothing more sounds.
int CPlaybackOrderBuilder::FindMarkedSystem(int kind) const
{
    for (int i = 0; i < m_nSystems; ++i)
        if (HasMark(StartBarline(i), kind))
            return i;
    return HasMark(EndBarline(m_nSystems - 1), kind) ? m_nSystems : -1;
}

// A To Coda is ignored until each kind of "al Coda" jump present in the score has been taken. On
// the first time through a score with a Da Capo al Coda this is false; once that jump is marked
// done it turns true. A score with neither kind passes at once.
bool CPlaybackOrderBuilder::CodaConditionHolds() const
{
    return (!m_bHasDaCapoAlCoda || m_bDoneDaCapoAlCoda) && (!m_bHasDalSegnoAlCoda || m_bDoneDalSegnoAlCoda);
}

// Sets the flags that PlayRange and CodaConditionHolds read, so it must run before anything is
// played.
void CPlaybackOrderBuilder::Prescan()
{
    // Walking backwards, "inside" tells whether a repeated section encloses
    // the barline: a jump there is taken on the section's last pass only.
    bool inside = false;
    for (int i = m_nSystems - 1; i >= 0; --i) {
        const CBarlineChunk* barline = StartBarline(i);
        // The closing test comes second so that a barline which both closes and opens a repeat
        // leaves "inside" true: going backwards, it leads into the earlier section.
        if (PlaybackIsStartRepeat(barline))
            inside = false;
        if (PlaybackIsEndRepeat(barline))
            inside = true;
        if (inside && (HasMark(barline, jumpDaCapoAlCoda) || HasMark(barline, jumpDalSegnoAlCoda) ||
                       HasMark(barline, jumpDaCapoAlFine) || HasMark(barline, jumpDaCapoAlSegno) ||
                       HasMark(barline, jumpDalSegnoAlFine))) {
            m_bJumpInsideRepeat = true;
            break;
        }
    }
    // The loops read start barlines only, so the end barline of the last system needs its own
    // look.
    const CBarlineChunk* lastEnd = EndBarline(m_nSystems - 1);
    m_bHasDaCapoAlCoda = HasMark(lastEnd, jumpDaCapoAlCoda);
    m_bHasDalSegnoAlCoda = HasMark(lastEnd, jumpDalSegnoAlCoda);
    for (int i = 0; i < m_nSystems; ++i) {
        m_bHasDaCapoAlCoda = m_bHasDaCapoAlCoda || HasMark(StartBarline(i), jumpDaCapoAlCoda);
        m_bHasDalSegnoAlCoda = m_bHasDalSegnoAlCoda || HasMark(StartBarline(i), jumpDalSegnoAlCoda);
    }
}

// The entry gets the count of earlier plays, 0 for the first, and the count goes up afterwards.
// The index must be a valid system, which both callers check.
void CPlaybackOrderBuilder::PlaySystem(int index)
{
    CSystem* system = m_pManager->GetSystem(static_cast<std::size_t>(index));
    m_pSequence->Append({index, system, m_visits[static_cast<std::size_t>(index)]});
    ++m_visits[static_cast<std::size_t>(index)];
}

// Plays the systems from index to last, both included. Returning early means that a jump has taken
// over and nothing after it in this range may sound.
void CPlaybackOrderBuilder::PlayRange(int index, int last)
{
    while (index <= last) {
        bool region = false;
        if (index == 0) {
            // A piece that ends a repeat before starting one repeats from
            // its beginning.
            for (int i = 0; i < m_nSystems; ++i) {
                const CBarlineChunk* end = EndBarline(i);
                // Closing is tested before opening, so a barline that does both still makes the
                // piece repeat from system 0. With end barlines plain, plain, end repeat, systems
                // 0 to 2 form a region although no start repeat is written.
                if (PlaybackBrackets(end) != 0 || PlaybackIsEndRepeat(end)) {
                    region = true;
                    break;
                }
                if (PlaybackIsStartRepeat(end))
                    break;
            }
        }
        if (!region && PlaybackIsStartRepeat(StartBarline(index)))
            region = true;
        if (region) {
            const int regionEnd = PlayRepeatRegion(index, last);
            if (regionEnd > last)
                return;
            index = regionEnd + 1;
            continue;
        }
        if (index < 0 || index >= m_nSystems)
            return;

        PlaySystem(index);
        const CBarlineChunk* end = EndBarline(index);
        if (HasMark(end, jumpDaCapoAlFine) && !m_bDoneDaCapoAlFine) {
            DaCapoAlFine();
            return;
        }
        if (HasMark(end, jumpDalSegnoAlFine) && !m_bDoneDalSegnoAlFine) {
            DalSegnoAlFine();
            return;
        }
        // Inside a repeated section a jump waits for the section's last pass.
        if (m_visits[static_cast<std::size_t>(index)] > 1 || !m_bJumpInsideRepeat) {
            // These three jumps come back here, and the range goes on after the current system.
            // With a Da Capo al Coda after system 5, the Coda mark after system 2 and no repeats,
            // the order is 0 to 5, 0 to 2, then 6 onwards.
            if (HasMark(end, jumpDaCapoAlSegno))
                DaCapoAlSegno();
            if (HasMark(end, jumpDaCapoAlCoda))
                DaCapoAlCoda();
            if (HasMark(end, jumpDalSegnoAlCoda))
                DalSegnoAlCoda();
            // Dal Segno and To Coda play through to the end themselves, so going on here would
            // sound the later systems twice.
            if (HasMark(end, jumpDalSegno) && !m_bDoneDalSegno) {
                DalSegno();
                return;
            }
            if (HasMark(end, jumpToCoda) && !m_bDoneToCoda && CodaConditionHolds()) {
                ToCoda();
                return;
            }
            if (HasMark(end, jumpDaCapo) && !m_bDoneDaCapo) {
                // The piece sounds again from its start up to this system.
                m_bDoneDaCapo = true;
                // Lowering last ends the walk after the replay. With the mark after system 3,
                // systems 0 to 3 sound twice and the done flag stops a third round.
                last = index;
                index = 0;
                continue;
            }
        }
        ++index;
    }
}

// Finds the region's end, works out a bitmap of passes for each system, then plays pass by pass.
// Returns the last system covered, or last when a replay reached its closing mark, or
// kPlaybackRangeEnded when a jump played the rest.
int CPlaybackOrderBuilder::PlayRepeatRegion(int start, int last)
{
    int regionEnd = start;
    for (;; ++regionEnd) {
        if (regionEnd > last) {
            regionEnd = last;
            break;
        }
        if (regionEnd >= m_nSystems)
            break;
        const CBarlineChunk* end = EndBarline(regionEnd);
        // An end barline with a bracket over it starts another ending, so the region runs on until
        // all its endings are included.
        if (PlaybackBrackets(end) == 0 && end && (end->EndsEnding() || PlaybackIsEndRepeat(end)))
            break;
    }
    if (regionEnd < start)
        return regionEnd;

    // Which passes each system of the region plays on, from the brackets
    // over it.
    const std::size_t count = static_cast<std::size_t>(regionEnd - start + 1);
    std::vector<PassRecord> records(count);
    int maxPasses = PlaybackPassCount(StartBarline(start));
    // The default mask has all bits set, so a system under no bracket plays on every pass. The
    // running record carries over to later systems until an ending stops or a new bracket changes
    // it.
    PassRecord running;
    std::uint32_t allBrackets = 0;
    for (int j = start; j <= regionEnd; ++j) {
        const CBarlineChunk* barline = StartBarline(j);
        // Reset before the brackets are read, because one barline can end an ending and begin the
        // next.
        if (barline && barline->EndsEnding())
            running = PassRecord();
        if (const std::uint32_t brackets = PlaybackBrackets(barline); brackets != 0) {
            if (PlaybackIsStartRepeat(barline) && j != start) {
                running.bracketBits = brackets;
                running.bracketPassCount = PlaybackPassCount(barline);
            }
            running.mask = brackets;
            // A bracket can ask for more passes than the repeat count: one for the third ending
            // has bit 2 set and raises the total to 3.
            maxPasses = std::max(maxPasses, PlaybackBitCount(brackets));
        }
        records[static_cast<std::size_t>(j - start)] = running;
        allBrackets |= running.bracketBits;
    }

    std::vector<std::uint32_t> bitmaps(count, 0);
    int passes = maxPasses;
    for (std::size_t r = 0; r < count && maxPasses >= 1; ++r) {
        const PassRecord& record = records[r];
        std::uint32_t bitmap = 0;
        // Goes from the highest pass down, so pass 0 lands in bit 0. With two passes and endings 1
        // and 2, the common systems get 11, the first ending 01 and the second 10 in binary.
        for (int p = maxPasses - 1; p >= 0; --p) {
            const bool inMask = (record.mask >> p) & 1u;
            // Such a pass takes several bits in every bitmap. With two passes and a first ending
            // that repeats twice itself, common systems get 101, the first ending 011 and the
            // second 100 in binary. The order becomes common, first, first, common, second.
            if ((allBrackets >> p) & 1u) {
                // A bracket with a repeat of its own stands for its passes.
                const int repeat = std::max(record.bracketPassCount, 2);
                bitmap = PlaybackShift(bitmap, repeat);
                if (inMask) {
                    bitmap |= 1u;
                    if ((record.bracketBits >> p) & 1u)
                        bitmap |= PlaybackShift(1u, repeat) - 2u;
                }
            } else {
                bitmap = PlaybackShift(bitmap, 1);
                if (inMask)
                    bitmap |= 1u;
            }
        }
        bitmaps[r] = bitmap;
        passes = std::max(passes, PlaybackBitCount(bitmap));
    }

    for (int pass = 0; pass < passes; ++pass) {
        for (int b = start; b <= regionEnd; ++b) {
            // A jump may have sent b back before the region.
            if (b < start || b >= m_nSystems || !((bitmaps[static_cast<std::size_t>(b - start)] >> pass) & 1u))
                continue;
            PlaySystem(b);
            const CBarlineChunk* end = EndBarline(b);
            // A replay stops at the first pass that reaches its mark, not after all passes.
            // Returning last makes the calling PlayRange finish as well.
            if ((m_bSeekingFine && HasMark(end, jumpFine)) || (m_bDaCapoReplay && HasMark(end, jumpDaCapo)) ||
                (m_bSeekingCoda && HasMark(end, jumpCoda)))
                return last;
            // The record whose last pass decides the jumps below.
            int recordIndex = b - start;
            if (HasMark(end, jumpToCoda) && !m_bDoneToCoda && CodaConditionHolds()) {
                const int coda = FindMarkedSystem(jumpCoda);
                m_bDoneToCoda = true;
                // Inside the region, b is set one short because the loop's increment then lands on
                // the coda, still in the same pass. Elsewhere the coda is played to the end of the
                // piece, except during an "al Coda" replay, which just stops.
                if (coda >= start && coda < regionEnd) {
                    // The region goes on at the coda. At the region's first
                    // system there is no record before it: use the coda's.
                    b = coda - 1;
                    recordIndex = std::max(b, start) - start;
                } else {
                    if (!m_bSeekingCoda && coda >= 0)
                        PlayRange(coda, m_nSystems - 1);
                    return kPlaybackRangeEnded;
                }
            }
            // The bit width gives the last pass on which the system sounds. For 101 in binary it
            // is 3, so the jump waits for pass 2; a first ending with 01 jumps on pass 0.
            if (pass + 1 == PlaybackBitCount(bitmaps[static_cast<std::size_t>(recordIndex)])) {
                if (HasMark(end, jumpDaCapoAlSegno))
                    DaCapoAlSegno();
                if (HasMark(end, jumpDaCapoAlCoda)) {
                    // The pass resumes with the system after the one where the replay ended. A
                    // result of -1 leaves the position unchanged.
                    if (const int to = DaCapoAlCoda(); to >= 0)
                        b = to;
                }
                if (HasMark(end, jumpDalSegnoAlCoda)) {
                    if (const int to = DalSegnoAlCoda(); to >= 0)
                        b = to;
                }
                if (HasMark(end, jumpDaCapoAlFine) && !m_bDoneDaCapoAlFine) {
                    DaCapoAlFine();
                    return kPlaybackRangeEnded;
                }
                if (HasMark(end, jumpDalSegnoAlFine) && !m_bDoneDalSegnoAlFine) {
                    DalSegnoAlFine();
                    return kPlaybackRangeEnded;
                }
                if (HasMark(end, jumpDalSegno) && !m_bDoneDalSegno) {
                    const int segno = FindMarkedSystem(jumpSegno);
                    m_bDoneDalSegno = true;
                    // DalSegno() is not used here because a segno within the region continues the
                    // current pass from that system.
                    if (segno >= start && segno < regionEnd) {
                        b = segno - 1;
                    } else {
                        if (segno >= 0)
                            PlayRange(segno, m_nSystems - 1);
                        return kPlaybackRangeEnded;
                    }
                }
                if (HasMark(end, jumpDaCapo) && !m_bDoneDaCapo) {
                    // Tells a nested region to stop when it reaches the Da Capo mark; without it
                    // the replay would run through all of that region's passes. It is cleared
                    // afterwards, and this region then carries on.
                    m_bDaCapoReplay = true;
                    m_bDoneDaCapo = true;
                    PlayRange(0, b);
                    m_bDaCapoReplay = false;
                }
            }
            if (b == last)
                break;
        }
    }
    return regionEnd;
}

int CPlaybackOrderBuilder::DaCapoAlCoda()
{
    if (m_bDoneDaCapoAlCoda)
        return -1;
    // Set before the replay, which may pass this same jump again and would otherwise recurse
    // without end. It also lets CodaConditionHolds accept a To Coda during the replay.
    m_bDoneDaCapoAlCoda = true;
    const int coda = FirstSystemEndingWith(jumpCoda);
    if (coda < 0)
        return -1;
    m_bSeekingCoda = true;
    PlayRange(0, coda);
    m_bSeekingCoda = false;
    return coda;
}

// Needs both marks and plays nothing if either is missing. If the segno lies after the coda the
// range is empty, but the coda's index is still returned.
int CPlaybackOrderBuilder::DalSegnoAlCoda()
{
    if (m_bDoneDalSegnoAlCoda)
        return -1;
    m_bDoneDalSegnoAlCoda = true;
    const int coda = FirstSystemEndingWith(jumpCoda);
    if (coda < 0)
        return -1;
    const int segno = FindMarkedSystem(jumpSegno);
    if (segno < 0)
        return -1;
    m_bSeekingCoda = true;
    PlayRange(segno, coda);
    m_bSeekingCoda = false;
    return coda;
}

void CPlaybackOrderBuilder::DaCapoAlFine()
{
    if (m_bDoneDaCapoAlFine)
        return;
    m_bDoneDaCapoAlFine = true;
    const int fine = FirstSystemEndingWith(jumpFine);
    if (fine < 0)
        return;
    // Stays set: whatever sounds after this replay ends at the Fine too.
    m_bSeekingFine = true;
    // The range bound ends the replay after the Fine system. The flag matters when that system
    // lies in a repeated region, where the later passes would otherwise sound too.
    PlayRange(0, fine);
}

void CPlaybackOrderBuilder::DalSegnoAlFine()
{
    if (m_bDoneDalSegnoAlFine)
        return;
    m_bDoneDalSegnoAlFine = true;
    const int segno = FindMarkedSystem(jumpSegno);
    if (segno < 0)
        return;
    const int fine = FirstSystemEndingWith(jumpFine);
    if (fine < 0)
        return;
    m_bSeekingFine = true;
    PlayRange(segno, fine);
}

// Here the segno ends the replay, so it is sought on end barlines, while the Dal Segno jumps look
// for it on start barlines.
void CPlaybackOrderBuilder::DaCapoAlSegno()
{
    if (m_bDoneDaCapoAlSegno)
        return;
    m_bDoneDaCapoAlSegno = true;
    const int segno = FirstSystemEndingWith(jumpSegno);
    if (segno >= 0)
        PlayRange(0, segno);
}

void CPlaybackOrderBuilder::DalSegno()
{
    if (m_bDoneDalSegno)
        return;
    m_bDoneDalSegno = true;
    const int segno = FindMarkedSystem(jumpSegno);
    if (segno >= 0)
        PlayRange(segno, m_nSystems - 1);
}

// Shares m_bDoneToCoda with PlayRepeatRegion, so a To Coda is taken once in the whole build,
// inside a region or outside.
void CPlaybackOrderBuilder::ToCoda()
{
    if (!CodaConditionHolds() || m_bDoneToCoda)
        return;
    m_bDoneToCoda = true;
    const int coda = FindMarkedSystem(jumpCoda);
    // During a replay "al Coda" the replay just ends here; its caller goes
    // on after its own jump barline, where the coda is written.
    if (!m_bSeekingCoda && coda >= 0)
        PlayRange(coda, m_nSystems - 1);
}

} // namespace jx
