// Tuplets drawn over the selected chords of one measure. The controller
// remembers the last tuplet of each voice; the same tuplet over the same
// rhythm twice in a row brings the offer to apply it to every similar group
// of the score.
#include "CScoreContext.h"

#include "CChunkListManager.h"
#include "CMeasureStrip.h"
#include "CScoreSelection.h"
#include "Core/CScoreDocumentCore.h"
#include "DurationCodes.h"
#include "Items/CStemChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IMemberSpanData.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "TextTable.h"

namespace jx {

namespace {

// Turns the chords of a selection into one tuplet span and watches for repetition. InsertTuplet
// settles the ratio and label, gathers the stems on the current strip's staff, and creates and
// places the span inside one transaction. Afterwards it reduces the chords to a duration pattern
// and compares that, with tool and ratio, to the voice's entry in m_lastTuplet. A match goes to
// OfferAutoTuplets, which asks the user and makes the score-wide change in a second transaction,
// opened only after the first has ended.
constexpr UINT kIdsTupletInsert = 44081;
constexpr UINT kTextTupletOffer = 25100;
// Plus the tuplet number: "duplets" for 2 up to "15-tuplets".
constexpr UINT kTextTupletPluralBase = 25113;

struct TTupletTool {
    int tool;
    int number;
    int inTimeOf;
};

// Each row is tool, number, inTimeOf: 16502 puts 6 notes in the time of 4.
constexpr TTupletTool kTupletTools[] = {
    {16498, 2, 3}, {16499, 3, 2}, {16500, 4, 3}, {16501, 5, 4}, {16502, 6, 4}, {16561, 7, 4},
};

// How the chords lie under beams: 0 one beam from the first to the last,
// 1 all under one beam, 2 some beamed, 3 none.
int TupletGrouping(const std::vector<CDurationChunk*>& members)
{
    // Needs a non-empty list made up of CStemChunk objects: front() and the unchecked casts rely
    // on it.
    const auto* first = static_cast<const CStemChunk*>(members.front());
    IMemberSpanData* beam = first->GetBeamData();
    // Starting from the first chord's beam keeps unbeamed chords, whose null beams all compare
    // equal, from counting as shared.
    bool shared = beam != nullptr, anyBeamed = false;
    for (const CDurationChunk* member : members) {
        IMemberSpanData* own = static_cast<const CStemChunk*>(member)->GetBeamData();
        anyBeamed = anyBeamed || own;
        shared = shared && own == beam;
    }
    // A beam that runs past the chords fails this test: three chords inside a beam of six give 1.
    if (shared && beam->GetFirstMember() == members.front() && beam->GetLastMember() == members.back())
        return 0;
    if (shared)
        return 1;
    return anyBeamed ? 2 : 3;
}

} // namespace

void CScoreContext::InsertTuplet(CScoreSelection* selection, int tool, int number, int inTimeOf, bool hidden)
{
    CString label;
    if (tool == toolCustomRhythmicGroup) {
        label.Format("%i:%i", number, inTimeOf);
    } else {
        const TTupletTool* known = nullptr;
        for (const TTupletTool& entry : kTupletTools)
            if (entry.tool == tool)
                known = &entry;
        if (!known)
            return;
        // A listed tool overrides the caller's ratio and shows one figure, "5"; a custom group
        // keeps the caller's and shows both, "5:4".
        number = known->number;
        inTimeOf = known->inTimeOf;
        label.Format("%i", number);
    }
    ResyncIfStale();
    if (!selection || !m_pStrip || !m_pTransaction)
        return;
    CStemListManager stems;
    if (!stems.CollectOnStaff(selection->GetObjects(), m_pStrip->GetStaff(), 1))
        return;
    const CVerticalEventChunk* firstEvent = stems.First()->GetVerticalEvent();
    const CVerticalEventChunk* lastEvent = stems.Last()->GetVerticalEvent();
    CMeasure* measure = firstEvent ? firstEvent->GetMeasure() : nullptr;
    // A tuplet may not cross a barline, so both end chords must lie in the same measure.
    if (!measure || !lastEvent || lastEvent->GetMeasure() != measure)
        return;

    CEditTransaction& transaction = *m_pTransaction;
    const int voice = selection->GetCommonVoice();
    transaction.Begin(kIdsTupletInsert);
    // The span starts one position before the first chord and ends one after the last, so chords
    // at 4 and 8 give 3 and 9.
    auto* tuplet = dynamic_cast<CTupletChunkData*>(
        CreateSpan(MakeScoreTag("tup-"), MakeScoreTag("tup["), MakeScoreTag("tup]"), measure,
                   firstEvent->GetPosition() - 1, measure, lastEvent->GetPosition() + 1, 0));
    if (tuplet) {
        tuplet->SetVoiceEx(transaction, voice);
        if (hidden)
            tuplet->Hide(transaction, true);
        CStaff* staff = measure->GetStaff();
        if (staff && staff->IsTablature()) {
            const std::int32_t bottom = measure->GetParam(measureParamFirstLineStep);
            // With two steps per line, both results lie 7 steps outside the staff. Six lines from
            // step b put the top line at b + 10, so voice 0 gets b + 17 and the other voices b -
            // 7.
            const std::int32_t step =
                voice != 0 ? bottom - 7 : measure->GetParam(measureParamLineCount) * 2 + bottom + 5;
            const std::int32_t pitch = (step << 8) | 0x8000000;
            tuplet->SetBracketPitchEx(transaction, 0, pitch);
            tuplet->SetBracketPitchEx(transaction, 1, pitch);
        } else {
            const std::int32_t pitch = SpanPitch(stems.LowestBottom(), stems.HighestTop(), 768, 768);
            tuplet->SetBracketPitchEx(transaction, 0, pitch);
            tuplet->SetBracketPitchEx(transaction, 1, pitch);
            tuplet->AutoPlace(&transaction);
        }
        tuplet->SetRatioEx(transaction, number, inTimeOf, label);
        AfterMeasureChange(measure);
    }
    transaction.End();
    RelayoutAndSync();
    // The voice indexes m_lastTuplet, and at() throws outside its range. Leaving here keeps the
    // remembered tuplet as it was.
    if (!tuplet || number < 2 || number > 15 || voice < 0 || voice > 3)
        return;

    CString pattern;
    for (const CDurationChunk* member : stems.GetChunks())
        AppendDurationCode(pattern, false, member->GetCode(), member->GetDots());
    TLastTuplet& last = m_lastTuplet.at(static_cast<std::size_t>(voice));
    // The tool counts too, so a custom 3:2 does not match the triplet button's 3:2.
    const bool repeated =
        last.pattern == pattern && last.tool == tool && last.inTimeOf == inTimeOf && last.number == number;
    const int grouping = TupletGrouping(stems.GetChunks());
    // Stored whether it matched or not: A, B, A brings no offer, while a third A in a row brings
    // another.
    last = TLastTuplet{pattern, tool, inTimeOf, number};
    if (repeated) {
        ClearSelection(true);
        OfferAutoTuplets(pattern, number, inTimeOf, voice, label, grouping);
    }
}

void CScoreContext::OfferAutoTuplets(const CString& pattern, int number, int inTimeOf, int voice,
                                     const CString& label, int grouping)
{
    CScoreDocumentCore* document = m_pTransaction ? m_pTransaction->GetDocument() : nullptr;
    // The number selects the plural text, so it is checked before the lookup: 2 reads entry 25115.
    if (!document || document->GetNumberedOption(kOptionOfferAutoTuplets) == 0 || number < 2 || number > 15)
        return;
    CString message;
    // Each chord takes two characters of the pattern, so a length of 6 is reported as 3 chords.
    message.Format(GetTextTableEntry(kTextTupletOffer), static_cast<const char*>(GetTextTableEntry(
                                                             kTextTupletPluralBase + static_cast<UINT>(number))),
                   pattern.GetLength() / 2, static_cast<const char*>(DescribeDurationCodes(pattern)));
    bool stopAsking = false;
    if (m_pDialogs->RunAutoTupletOffer(message, stopAsking) && m_pScore) {
        CEditTransaction& transaction = *m_pTransaction;
        transaction.Begin(kIdsTupletInsert);
        m_pScore->CreateTupletsByPattern(transaction, pattern, grouping, voice, number, inTimeOf, label);
        transaction.End();
        m_pScore->RecalcAllTimes();
    }
    // Honoured even when the offer itself was declined.
    if (stopAsking)
        document->SetNumberedOption(kOptionOfferAutoTuplets, 0);
    RelayoutAndSync();
    // The cursor is synced again only if the score's layout counter still differs from the stamp
    // held here after the relayout.
    if (m_pScore && m_nLayoutStamp != static_cast<std::uint32_t>(m_pScore->GetLayoutCounter()))
        SyncCursor();
}

} // namespace jx
