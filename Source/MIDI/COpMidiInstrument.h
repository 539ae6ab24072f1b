// Undoable changes of the document's instrument list: an instrument
// inserted, deleted, or given its own program. They find the instrument by
// id in the document's list at every performance.
#pragma once

#include "CMidiAtomOperation.h"
#include "Tables/TListedInstrument.h"

namespace jx {

class CMidiInstrumentList;
class CScoreDocumentCore;

// Finds the instrument by its id in the instrument list: the MIDI
// document's when the atom has one, else the score document's.
class COpMidiInstrumentBase : public CMidiAtomOperation {
protected:
    COpMidiInstrumentBase(CScoreDocumentCore& document, ScoreId id)
        : CMidiAtomOperation(nullptr, -1), m_pDocument(&document), m_nId(id)
    {
    }
    CMidiInstrumentList* GetList() const;
    // False without a list or when the list lacks the id; id 0 finds none.
    bool ResolveInstrument(TListedInstrument*& found) const;

    CScoreDocumentCore* m_pDocument;
    ScoreId m_nId;
};

class COpMidiInstrumentIns : public COpMidiInstrumentBase {
public:
    COpMidiInstrumentIns(CScoreDocumentCore& document, ScoreId id, int program, int port, int channel,
                         bool percussion, bool vst);
    // An instrument made again with every value it had (name, staff voice).
    COpMidiInstrumentIns(CScoreDocumentCore& document, const TListedInstrument& values);
    // False when the list holds the id already.
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    TListedInstrument m_values;
};

class COpMidiInstrumentDel : public COpMidiInstrumentBase {
public:
    COpMidiInstrumentDel(CScoreDocumentCore& document, const TListedInstrument& instrument);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    TListedInstrument m_values;   // as the last Do found it
};

class COpMidiInstrumentChg : public COpMidiInstrumentBase {
public:
    COpMidiInstrumentChg(CScoreDocumentCore& document, const TListedInstrument& instrument, int program);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpMidiInstrumentChg(CScoreDocumentCore& document, ScoreId id, int program, int former);

    int m_nProgram;
    int m_nFormer;
};

} // namespace jx
