// The document's side of the application's request bits, its options as
// the score model reads them, and the view timer it counts.
#include "CMelvane4Doc.h"

#include "CCmdTarget.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "Core/DocumentOptionBlock.h"
#include "DocumentRequests.h"
#include "Options/CPropertySet.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

CMelvane4Doc::NewDocumentRoads& Melvane4DocRoads()
{
    // A MIDI document and a converted score need nothing beyond the
    // document; the other roads come with their subsystems.
    static CMelvane4Doc::NewDocumentRoads roads = [] {
        CMelvane4Doc::NewDocumentRoads made;
        made.newMidiDocument = [](CMelvane4Doc& document, bool /*drumTrack*/) { return document.NewMidiDocument(); };
        made.convertMidi = [](CMelvane4Doc& document) { return document.ConvertPreparedMidi(); };
        return made;
    }();
    return roads;
}

// A recognized score starts with auto-spacing and without auto-beaming.
constexpr std::uint32_t kDocRecognizedModeMask = 0x800000 | 0x400000;
constexpr std::uint32_t kDocRecognizedMode = 0x400000;

} // namespace

CMelvane4Doc::NewDocumentRoads CMelvane4Doc::SetNewDocumentRoads(NewDocumentRoads roads)
{
    NewDocumentRoads previous = std::move(Melvane4DocRoads());
    Melvane4DocRoads() = std::move(roads);
    return previous;
}

const CMelvane4Doc::NewDocumentRoads& CMelvane4Doc::GetNewDocumentRoads() { return Melvane4DocRoads(); }

BOOL CMelvane4Doc::NewFromRequests(bool& handled)
{
    const NewDocumentRoads& roads = Melvane4DocRoads();
    handled = true;
    if (HasApplicationRequest(requestRecognize)) {
        ClearApplicationRequests(requestRecognize);
        MakeEmptyScore();
        const bool made = roads.recognizeImages && roads.recognizeImages(*this);
        if (!made)
            ClearApplicationRequests(kRecognitionRequests);
        m_bRecognized = true;
        CPaletteManager::Instance().SetModeFlags(kDocRecognizedModeMask, kDocRecognizedMode);
        // No file holds the recognized score, even when its Save As is
        // cancelled: closing or quitting offers to save it.
        SetModifiedFlag(made ? TRUE : FALSE);
        return made ? TRUE : FALSE;
    }
    if (HasApplicationRequest(requestConvertMidi)) {
        CWaitCursor wait;
        MakeEmptyScore();
        const bool made = roads.convertMidi && roads.convertMidi(*this);
        ClearApplicationRequests(requestConvertMidi);
        if (made)
            if (CScoreLayout* layout = GetLayout())
                layout->RelayoutAll();
        // As a recognized score: only the MIDI file the score came from exists.
        SetModifiedFlag(made ? TRUE : FALSE);
        return made ? TRUE : FALSE;
    }
    if (HasApplicationRequest(requestRecovery)) {
        // The recovery file opens as a document of its own while the bit is
        // still set, so that it knows where it came from; this one goes.
        const CString copy = CAutosave::GetPendingRecoveryPath();
        CDocument* recovered = roads.openRecoveryFile ? roads.openRecoveryFile() : nullptr;
        ClearApplicationRequests(requestRecovery);
        if (auto* document = dynamic_cast<CMelvane4Doc*>(recovered)) {
            document->AdoptRecoveredFile(copy);
        } else {
            // A copy that does not open as a document holds nothing to save.
            CAutosave::ReleaseRecoveredFile(copy);
            if (roads.nextRecoveryStep)
                roads.nextRecoveryStep();
            else
                CAutosave::PostRecoveryStep();
        }
        return FALSE;
    }
    if (HasApplicationRequest(requestEmptyMidi)) {
        const bool made = roads.newMidiDocument && roads.newMidiDocument(*this, false);
        ClearApplicationRequests(requestEmptyMidi);
        return made ? TRUE : FALSE;
    }
    if (HasApplicationRequest(requestDrumPatternEdit | requestDrumPatternRecord)) {
        SetApplicationRequests(requestEmptyMidi);
        const bool made = roads.newMidiDocument && roads.newMidiDocument(*this, true);
        ClearApplicationRequests(requestEmptyMidi | requestDrumPatternEdit | requestDrumPatternRecord);
        return made ? TRUE : FALSE;
    }
    handled = false;
    return FALSE;
}

void CMelvane4Doc::ApplyOptionsToScore()
{
    StoreDocumentOptions(*this, *this);
    // The score numbered its measures while it was read, before the
    // program's values filled in the options its file does not carry; the
    // numbers shown must be those the options now give, which a save keeps.
    if (m_pScore != nullptr)
        m_pScore->RenumberMeasures();
    // The playback page's swing and randomizer reach the rendition.
    ApplyPlaybackStyles();
}

bool CMelvane4Doc::IsBusy() const { return m_bBusy || HasApplicationRequest(requestBusy); }

void CMelvane4Doc::RetimeForPlayback()
{
    if (m_pScore == nullptr)
        return;
    m_pScore->UpdateMidiMeterFlags();
    m_pScore->RecalcAllTimes();
}

void CMelvane4Doc::SetDocumentOption(UINT id, int value)
{
    for (const bool pref : {true, false}) {
        const CPropertySet* set = pref ? GetPrefSet() : GetMainSet();
        if (set == nullptr)
            continue;
        if (set->Find(id, 'b') != nullptr) {
            value = value != 0 ? 1 : 0;
            pref ? SetPrefBool(id, value != 0) : SetBool(id, value != 0);
            break;
        }
        if (set->Find(id, 'i') != nullptr) {
            pref ? SetPrefInt(id, value) : SetInt(id, value);
            break;
        }
        if (set->Find(id, '2') != nullptr) {
            pref ? SetPrefDWord(id, static_cast<DWORD>(value)) : SetDWord(id, static_cast<DWORD>(value));
            break;
        }
    }
    SetNumberedOption(id, value);
}

} // namespace jx
