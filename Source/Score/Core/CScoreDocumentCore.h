// What the score model needs of the document that holds a score: the counter
// that gives every new object its id, the link to the MIDI rendition, the
// score as object paths see it, and the modified flag and autosave count
// that edits move. The score document is one and hands itself to readers,
// transactions and system managers; there is no global id state.
#pragma once

#include "CString.h"
#include "Core/IScoreMidiLink.h"
#include "Core/ScoreIds.h"

#include <map>
#include <memory>

namespace jx {

class CChunkTagTable;
class CMidiInstrumentList;
class IScorePathModel;

class CScoreDocumentCore {
public:
    CScoreDocumentCore();
    virtual ~CScoreDocumentCore();
    CScoreDocumentCore(const CScoreDocumentCore&) = delete;
    CScoreDocumentCore& operator=(const CScoreDocumentCore&) = delete;

    // Increments the counter and returns the new value.
    ScoreId NextObjectId();
    ScoreId GetLastObjectId() const { return m_nLastObjectId; }
    // For those that keep the counter itself (system managers, staves).
    ScoreId* GetIdCounter() { return &m_nLastObjectId; }

    IScoreMidiLink& GetMidiLink() { return *m_pMidiLink; }
    // Null goes back to the link that does nothing.
    void SetMidiLink(std::unique_ptr<IScoreMidiLink> link);

    // The document's score; null while it has none. Not owned here.
    IScorePathModel* GetScorePathModel() const { return m_pScore; }
    // The table edits make new items through: the program's, unless a test
    // document brings classes of its own.
    const CChunkTagTable& GetTagTable() const;
    void SetTagTable(const CChunkTagTable* table) { m_pTagTable = table; }
    void SetScorePathModel(IScorePathModel* score) { m_pScore = score; }

    // The document's numbered options that the score model reads (the first
    // measure number and the like); an option never set reads as 0.
    int GetNumberedOption(UINT id) const;
    void SetNumberedOption(UINT id, int value) { m_options[id] = value; }
    const std::map<UINT, int>& GetNumberedOptions() const { return m_options; }
    void SetNumberedOptions(std::map<UINT, int> options) { m_options = std::move(options); }
    // The document's text options (face names and the like) as the score
    // file carries them.
    const std::map<UINT, CString>& GetTextOptions() const { return m_textOptions; }
    void SetTextOptions(std::map<UINT, CString> texts) { m_textOptions = std::move(texts); }

    // A recorded edit step changed the document.
    virtual void MarkModified() { m_bModified = true; }
    bool IsModified() const { return m_bModified; }
    // Every recorded, undone or redone step counts towards autosave.
    virtual void CountAutosaveEdit() { ++m_nAutosaveEdits; }
    int GetAutosaveEdits() const { return m_nAutosaveEdits; }

    // The document's MIDI instruments. Reading a file into the document
    // puts a new list in place of the old one, which is handed back (null
    // puts a new, empty list in place).
    CMidiInstrumentList& GetMidiInstruments() { return *m_pMidiInstruments; }
    std::unique_ptr<CMidiInstrumentList> ReplaceMidiInstruments(std::unique_ptr<CMidiInstrumentList> list = nullptr);

private:
    ScoreId m_nLastObjectId = kNoScoreId;
    IScorePathModel* m_pScore = nullptr;
    const CChunkTagTable* m_pTagTable = nullptr;
    bool m_bModified = false;
    int m_nAutosaveEdits = 0;
    std::unique_ptr<IScoreMidiLink> m_pMidiLink;
    std::map<UINT, int> m_options;
    std::map<UINT, CString> m_textOptions;
    std::unique_ptr<CMidiInstrumentList> m_pMidiInstruments;
};

// Numbered options of the document read by the score model.
enum ScoreDocumentOption : UINT {
    optionFirstMeasureNumber = 8242,
};

} // namespace jx
