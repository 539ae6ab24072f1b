// The undoable changes of the MIDI document's containers: measures of a
// track, measure columns of a part, tracks, a column's time signature and
// the document's division. An inserted object gets the id its path records,
// so that paths recorded before its deletion find it again after an undo.
#pragma once

#include "CMidiAtomOperation.h"
#include "CString.h"
#include "MidiTimeSignature.h"

namespace jx {

class CMidiTimeSignature;

// A new empty measure of the id in the track, at the column's index.
class COpMidiMeasureIns : public CMidiAtomOperation {
public:
    COpMidiMeasureIns(CMidiTrack& track, CMidiSystem& system, MidiId id);
    explicit COpMidiMeasureIns(const CMidiAtomOperation& source);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
};

// The track removes and deletes the measure.
class COpMidiMeasureDel : public CMidiAtomOperation {
public:
    explicit COpMidiMeasureDel(CMidiMeasure& measure);
    explicit COpMidiMeasureDel(const CMidiAtomOperation& source);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
};

// A new column of the id at the index, without measures (the measure
// insertions of the same step give it its measures).
class COpMidiSystemIns : public CMidiAtomOperation {
public:
    COpMidiSystemIns(CMidiPart& part, MidiId id, int index);
    COpMidiSystemIns(const CMidiAtomOperation& source, int index);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    int m_nIndex;
};

// The part removes the column (and whatever measures it still holds).
class COpMidiSystemDel : public CMidiAtomOperation {
public:
    explicit COpMidiSystemDel(CMidiSystem& system);
    COpMidiSystemDel(const CMidiAtomOperation& source, int index);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    int m_nIndex;
};

// A new named track of the id, without measures, at the index of the part.
class COpMidiTrackIns : public CMidiAtomOperation {
public:
    COpMidiTrackIns(CMidiPart& part, MidiId id, int index, const CString& name);
    COpMidiTrackIns(const CMidiAtomOperation& source, int index, const CString& name);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    int m_nIndex;
    CString m_strName;
};

// The part removes and deletes the track.
class COpMidiTrackDel : public CMidiAtomOperation {
public:
    explicit COpMidiTrackDel(CMidiTrack& track);
    COpMidiTrackDel(const CMidiAtomOperation& source, int index, const CString& name);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    int m_nIndex;
    CString m_strName;
};

// The four values of a measure column, found through the column itself or
// through a time-signature event of it.
class COpMidiTimeSignatureChg : public CMidiAtomOperation {
public:
    COpMidiTimeSignatureChg(CMidiSystem& system, const MidiTimeSignature& signature);
    COpMidiTimeSignatureChg(CMidiTimeSignature& event, const MidiTimeSignature& signature);
    COpMidiTimeSignatureChg(const COpMidiTimeSignatureChg& source, bool inverse);
    // False when the column refuses the values.
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    MidiTimeSignature m_old;
    MidiTimeSignature m_new;
};

// The document's ticks per quarter; every part keeps its times. False
// without a MIDI document.
class COpMidiDivisionChg : public CMidiAtomOperation {
public:
    COpMidiDivisionChg(CMidi* midi, int division);
    COpMidiDivisionChg(const COpMidiDivisionChg& source, bool inverse);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    int m_nOld;
    int m_nNew;
};

} // namespace jx
