// Undoable changes of the document's instrument list: an instrument
// inserted, deleted, or given its own program. They find the instrument by
// id in the document's list at every performance.
#pragma once

#include "Operations/COperation.h"
#include "Tables/TListedInstrument.h"

namespace jx {

class CScoreDocumentCore;

class COpMidiInstrumentIns : public CAtomOperation {
public:
    COpMidiInstrumentIns(CScoreDocumentCore& document, ScoreId id, int program, int port, int channel,
                         bool percussion, bool vst);
    // An instrument made again with every value it had (name, staff voice).
    COpMidiInstrumentIns(CScoreDocumentCore& document, const TListedInstrument& values);
    void SetContext(CScoreDocumentCore*) override {}
    // False when the list holds the id already.
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    CScoreDocumentCore* m_pDocument;
    TListedInstrument m_values;
};

class COpMidiInstrumentDel : public CAtomOperation {
public:
    COpMidiInstrumentDel(CScoreDocumentCore& document, const TListedInstrument& instrument);
    void SetContext(CScoreDocumentCore*) override {}
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    CScoreDocumentCore* m_pDocument;
    ScoreId m_nId;
    TListedInstrument m_values;   // as the last Do found it
};

class COpMidiInstrumentChg : public CAtomOperation {
public:
    COpMidiInstrumentChg(CScoreDocumentCore& document, const TListedInstrument& instrument, int program);
    void SetContext(CScoreDocumentCore*) override {}
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpMidiInstrumentChg(CScoreDocumentCore& document, ScoreId id, int program, int former);

    CScoreDocumentCore* m_pDocument;
    ScoreId m_nId;
    int m_nProgram;
    int m_nFormer;
};

} // namespace jx
