// Undoable changes of the document's instrument list: an instrument
// inserted, deleted, given its own program, or its console volume or pan. They find the instrument by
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

// The volume (controller 7) or pan (controller 10) the console fixes for an
// instrument, with the flag that it is fixed; the output router's channel
// follows at every performance, and through it the console's rows.
class COpMidiInstrumentLevel : public COpMidiInstrumentBase {
public:
    COpMidiInstrumentLevel(CScoreDocumentCore& document, const TListedInstrument& instrument, int controller,
                           int value);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    struct Level {
        int value;
        bool fixed;
    };
    COpMidiInstrumentLevel(CScoreDocumentCore& document, ScoreId id, int controller, Level level, Level former);

    int m_nController;
    Level m_level;
    Level m_former;
};

} // namespace jx
