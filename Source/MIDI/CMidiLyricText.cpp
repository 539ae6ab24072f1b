#include "CMidiLyricText.h"

#include "Items/CVerticalEventChunk.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"

namespace jx {

MidiLyricEntry CMidiLyricText::LyricFromText(const CString& text, int tick)
{
    const int length = text.GetLength();
    if (length == 0)
        return MakeLyricEntry("_", kLyricWordEnds, 0, tick, 0);
    const char last = text[length - 1];
    const std::int32_t separator = last == ' ' ? kLyricWordEnds : kLyricWordGoesOn;
    // Only a closing space or hyphen is a separator: files that split
    // "Twin" / "kle " keep every letter of the first syllable.
    const bool separated = length > 1 && (last == ' ' || last == '-');
    return MakeLyricEntry(separated ? text.Left(length - 1) : text, separator, 0, tick, 0);
}

MidiLyricEntry CMidiLyricText::MakeLyricEntry(const CLyricLine& lyric, int tick, int length)
{
    return MidiLyricEntry{lyric, tick, length};
}

MidiLyricEntry CMidiLyricText::MakeLyricEntry(const CString& text, int separator, int verse, int tick, int length)
{
    return MakeLyricEntry(CLyricLine(text, separator, verse), tick, length);
}

void CMidiLyricText::ChangeText(CEditTransaction& transaction, const CString& text)
{
    auto* event = dynamic_cast<CVerticalEventChunk*>(GetScorePartner());
    if (event == nullptr) {
        CMidiMetaText::ChangeText(transaction, text);
        return;
    }
    const int length = text.GetLength();
    const std::int32_t separator = length > 0 && text[length - 1] == ' ' ? kLyricWordEnds : kLyricWordGoesOn;
    const CLyricLine old = event->GetLyricLineCount() > 0 ? event->GetLyric(0) : CLyricLine();
    event->SetLyricStep(transaction, 0, CLyricLine(length > 0 ? text : CString("_"), separator, old.m_nVerse));
}

CMidiLyricText* CMidiLyricText::Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                       const CString& text)
{
    return InsertMidiOnly(transaction, measure, offset, text);
}

CMidiLyricText* CMidiLyricText::InsertMidiOnly(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                               const CString& text)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event =
        dynamic_cast<CMidiLyricText*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaLyric));
    if (event)
        event->ChangeText(transaction, text);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiLyricText::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return InsertMidiOnly(transaction, measure, offset, GetText());
}

} // namespace jx
