// The time signature of a measure column. It keeps no values of its own:
// it shows the column's four meter values, always at the column start, and
// a file's time signature sets them on its column (and the following
// columns up to the next one with its own time signature).
#pragma once

#include "CMidiMetaEvent.h"
#include "MidiTimeSignature.h"

namespace jx {

class CMidiSystem;

class CMidiTimeSignature : public CMidiMetaEvent {
public:
    static constexpr std::uint32_t kDriverMeter = 147;

    explicit CMidiTimeSignature(MidiId id) : CMidiMetaEvent(id, midiMetaTimeSignature) {}

    CMidiTrackEvent* Clone() const override;
    // A time signature stays at the start of its column.
    bool SetTime(int offset) override;
    bool SetWrittenTime(int offset) override;
    // It sits in the first measure of its column, which then has a time
    // signature of its own: the meter carried forward from an earlier
    // column stops there.
    bool SetMeasure(CMidiMeasure* measure) override;
    bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt) override;
    int GetMessageCount() const override { return 1; }
    // 147 with the numerator and the power of two of the denominator; a
    // negative index gives the meter in force before this one.
    std::uint32_t GetShortMessage(int index) const override;
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    // Numerator, power of two of the denominator, clocks per click and
    // 32nds per quarter onto the column. A numerator of 0 or a
    // denominator above 2^7 is refused: the column could not hold it.
    bool ReadData(int length, CMidiFileBuffer& reader) override;
    // The column takes the previous column's meter again.
    void Delete(CEditTransaction& transaction) override;
    // Moved to another MIDI-only column, the meter goes with it: that column
    // takes it, the one it left the meter before it.
    void ChangeTime(CEditTransaction& transaction, std::int64_t tick) override;
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    int GetParamCount() const override { return 9; }
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // A time signature at the start of the measure's column, as one step;
    // null when it cannot be found afterwards.
    static CMidiTimeSignature* Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                      const MidiTimeSignature& meter);
    // The column takes the four values as an undoable change (its score
    // system the numerator and denominator); nothing without a column or
    // when unchanged, false when the column refuses them.
    bool ChangeMeter(CEditTransaction& transaction, const MidiTimeSignature& meter);

    // The column's values; 4/4 with 120 clocks and 8 32nds without one.
    MidiTimeSignature GetMeter() const;
    CMidiSystem* GetColumn() const;
    // The power of two of a denominator (log2, halvings down to 1).
    static int DenominatorPower(int denominator);
};

} // namespace jx
