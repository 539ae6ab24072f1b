// The adders of the timed content of chords: a chord is a vertical event
// with a stem, its notes go onto the last stem made, and beams, grace notes
// and arpeggios join them.
#include "PageResult/PageResult.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The accidental codes a note carries: natural, flat, double flat, sharp
// and double sharp; anything else is none.
std::uint8_t NoteAccidental(int accidental)
{
    // The listed codes run from 8 to 192 and fit in eight bits, so the cast loses nothing. An
    // unlisted code such as 64 gives 0, and the note is still made, without an accidental.
    return accidental == 8 || accidental == 32 || accidental == 48 || accidental == 128 || accidental == 192
               ? static_cast<std::uint8_t>(accidental)
               : 0;
}

// The staff anchors use bits 16 and up, so they can be joined by OR to a pitch step held in the
// low sixteen bits.
constexpr std::int32_t kChordsOwnStaff = 0x08 << 16;
constexpr std::int32_t kChordsStaffAbove = 0x20 << 16;
constexpr std::int32_t kChordsStaffBelow = 0x01 << 16;
// Added to a recognized position to give the stored step. The sum must stay within 0 to 65535, or
// it would run into the anchor bits.
constexpr std::int32_t kChordsPositionBase = 32640;

} // namespace

// Makes a new event on every call, without looking for one already at that position. The measure
// takes ownership, so the pointer handed back comes from InsertChunk, the local one being empty
// after the move.
CVerticalEventChunk* CPageResult::PlaceEvent(CMeasure& measure, std::int32_t position)
{
    auto event = std::make_unique<CVerticalEventChunk>(NextId());
    event->SetPositionRaw(position);
    return &static_cast<CVerticalEventChunk&>(measure.InsertChunk(std::move(event)));
}

// Gives a new stem to the event, or returns null if the event does not take it. The raw pointer is
// kept before the move, because the stem has to be passed on as a CDurationChunk.
CStemChunk* CPageResult::AttachStem(CVerticalEventChunk& event, int duration, int voice)
{
    auto stem = std::make_unique<CStemChunk>(NextId(), duration, 0);
    CStemChunk* made = stem.get();
    made->SetVoiceRaw(voice);
    std::unique_ptr<CDurationChunk> owned = std::move(stem);
    return CDurationChunk::SetVerticalEvent(owned, event) ? made : nullptr;
}

// The page position x is turned into a distance from the system's left edge, which is what PlaceAt
// expects. Null means that no measure was found there or the stem could not join its event.
CStemChunk* CPageResult::AddChord(int n, int x, int duration, int voice, int flag, CBeamChunkData* beam)
{
    std::int32_t o = 0;
    CMeasure* measure = PlaceAt(n, ToScore(x) - SystemLeft(n), o);
    if (measure == nullptr)
        return nullptr;
    // Chords read at the same x with different flags are set two units apart. With 16384 units of
    // room, an offset of 1000 beyond the content start gives position 1998 for flag 1 and 2002
    // otherwise.
    o += flag == 1 ? -1 : 1;
    // A chord left of the content start would get a negative position, so it is set at 0.
    CVerticalEventChunk* event = PlaceEvent(*measure, std::max(0, PositionIn(*measure, o)));
    CStemChunk* stem = AttachStem(*event, duration, voice);
    if (stem == nullptr)
        return nullptr;
    // Set only once the stem has joined its event, since AddNote puts its heads on this stem.
    m_pLastStem = stem;
    if (beam != nullptr)
        beam->AddStem(*stem);
    return stem;
}

// Depends on an earlier AddChord, whose stem takes the note. Only the sign of staff counts:
// negative is the staff above, zero the own staff, positive the staff below.
CNoteChunk* CPageResult::AddNote(int position, int accidental, int staff, const CRect& rect)
{
    if (m_pLastStem == nullptr)
        return nullptr;
    const std::int32_t anchor = staff < 0 ? kChordsStaffAbove : staff == 0 ? kChordsOwnStaff : kChordsStaffBelow;
    // Position 130 gives 130 + 32640 = 32770, or 0x8002, and on the own staff 0x088002.
    auto note = std::make_unique<CNoteChunk>(NextId(), (position + kChordsPositionBase) | anchor,
                                             NoteAccidental(accidental));
    note->SetRecogRect(CImageArea(rect, m_nPageIndex));
    CNoteChunk* added = m_pLastStem->AddNote(std::move(note));
    // A head drawn on the staff above or below is read under that staff's
    // clef and accidentals, which its event reaches through a visiting event.
    if (added != nullptr && anchor != kChordsOwnStaff)
        if (CVerticalEventChunk* event = m_pLastStem->GetVerticalEvent())
            event->GetVisitingEvent(anchor);
    return added;
}

// The length is the pitch distance between the top and bottom of rect, and its sign holds the
// direction: positive up, negative down. The heads are laid out after the height is set, so that
// they follow the new direction.
void CPageResult::SetStemLength(int n, CStemChunk& stem, bool up, const CRect& rect)
{
    const TRecogStave* stave = GetRecogStave(n);
    if (stave == nullptr)
        return;
    const std::int32_t length = std::abs(stave->YToPitch(rect.top) - stave->YToPitch(rect.bottom));
    stem.SetStemHeightRaw(up ? length : -length);
    stem.LayoutNoteHeads();
}

// Makes an event of its own with a one-note stem. It leaves m_pLastStem alone, so notes added
// afterwards still go to the main chord.
CStemChunk* CPageResult::AddGraceNote(int n, int x, int position, int accidental)
{
    std::int32_t o = 0;
    CMeasure* measure = PlaceAt(n, ToScore(x) - SystemLeft(n), o);
    if (measure == nullptr)
        return nullptr;
    // Not held at 0 as in AddChord: a grace note left of the content start keeps its negative
    // position.
    CVerticalEventChunk* event = PlaceEvent(*measure, PositionIn(*measure, o));
    event->SetGraceRaw(2);
    CStemChunk* stem = AttachStem(*event, 5, 0);
    if (stem == nullptr)
        return nullptr;
    stem->SetStemHeightRaw(stem->GetOwnStemHeight() / 2);
    stem->LayoutNoteHeads();
    stem->AddNote(std::make_unique<CNoteChunk>(NextId(), (position + kChordsPositionBase) | kChordsOwnStaff,
                                               NoteAccidental(accidental)));
    return stem;
}

CBeamChunkData* CPageResult::AddBeamData(int n, int yStart, int yEnd)
{
    const TRecogStave* stave = GetRecogStave(n);
    const TRecogSystem* system = GetRecogSystem(n);
    const int index = GetStaveInSystem(n);
    // A negative index becomes a huge unsigned value here and is caught by the size check below.
    const std::size_t k = static_cast<std::size_t>(GetRecogSystemIndex(n));
    if (stave == nullptr || system == nullptr || k >= m_systemStarts.size())
        return nullptr;
    CMeasure* measure = UsedMeasure(*m_systemStarts[k], index);
    CStaff* staff = measure != nullptr ? measure->GetStaff() : nullptr;
    if (staff == nullptr)
        return nullptr;
    // Owned by its staff from here on.
    auto* beam = new CBeamChunkData(NextId());
    // YToPitch keeps eight bits below the whole step, so the anchor moves up by eight bits as
    // well, to 0x08000000.
    beam->SetStartPitch(stave->YToPitch(yStart) | kChordsOwnStaff << 8);
    beam->SetEndPitch(stave->YToPitch(yEnd) | kChordsOwnStaff << 8);
    if (!beam->SetOwner(staff)) {
        delete beam;
        return nullptr;
    }
    return beam;
}

CArpeggioChunk* CPageResult::AddArpeggio(int n, CVerticalEventChunk& event, const CRect& rect, CArpeggioChunk* previous)
{
    const TRecogStave* stave = GetRecogStave(n);
    if (stave == nullptr)
        return nullptr;
    auto arpeggio = std::make_unique<CArpeggioChunk>(NextId(), 0);
    CArpeggioChunk* made = arpeggio.get();
    // The shift drops the eight bits below the whole step, so that the anchor fits unshifted,
    // unlike in AddBeamData.
    made->SetPitchRange((stave->YToPitch(rect.top) >> 8) | kChordsOwnStaff, (stave->YToPitch(rect.bottom) >> 8) | kChordsOwnStaff);
    event.SetArpeggio(std::move(arpeggio));
    if (previous != nullptr)
        previous->ConnectTo(made, true);
    return made;
}

// Gathers the events of the selected stave from the first column of its system to the last, in
// column order and then chunk order. The pointers are borrowed from the measures; without a
// selected system and stave the list is empty.
std::vector<CVerticalEventChunk*> CPageResult::CollectVerticalEvents(int n) const
{
    std::vector<CVerticalEventChunk*> events;
    const int system = m_cursors[Slot(n)].system;
    const int stave = m_cursors[Slot(n)].stave;
    if (system < 0 || stave < 0 || static_cast<std::size_t>(system) >= m_systemStarts.size())
        return events;
    for (CSystem* column = m_systemStarts[static_cast<std::size_t>(system)]; column != nullptr;
         column = column->GetNextSystem()) {
        if (CMeasure* measure = UsedMeasure(*column, stave))
            for (std::size_t i = 0; i < measure->GetChunkCount(); ++i)
                if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(i)))
                    events.push_back(event);
        // Tested after the column's events are taken, so the last column of the system is still
        // included.
        if (EndsRecogSystem(column))
            break;
    }
    return events;
}

} // namespace jx
