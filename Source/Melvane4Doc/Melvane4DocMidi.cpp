// The score document's MIDI data: the rendition every score carries, MIDI
// documents of their own (new or read from a Standard MIDI File), MIDI files
// saved in either format, and the services the MIDI model asks of the
// document.
#include "CMelvane4Doc.h"

#include "IMidiConsoleNotifier.h"

#include "AfxMessageBox.h"
#include "CChildFrame.h"
#include "Document/CView.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiPlaybackStyles.h"
#include "CMidiTrack.h"
#include "CNativeSoundsDeviceList.h"
#include "CScoreLayout.h"
#include "CWinApp.h"
#include "DocumentRequests.h"
#include "File/CMidiFileReader.h"
#include "File/CMidiFileWriter.h"
#include "IMidiConsoleNotifier.h"
#include "IMiniConsole.h"
#include "IO/FileOpenFailure.h"
#include "Melvane4DocOptions.h"
#include "Operations/CEditTransaction.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CScore.h"
#include "Tables/CMidiInstrumentList.h"
#include "TextTable.h"
#include "WinApi/WinApiWindows.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kTextMidiOpenError = 313;
constexpr UINT kTextMidiCaption = 314;
constexpr UINT kTextMidiNotSaved = 320;
constexpr UINT kTextMidiNotesCut = 321;
// Program options of MIDI writing: keep articulations (0 remove, 1 keep)
// and whether to ask.
constexpr UINT kOptionKeepArticulations = 1442;
constexpr UINT kOptionAskArticulations = 1443;
// The writer's renditions: as played, or as written for notation programs.
constexpr int kMidiWritePlayback = 0;
constexpr int kMidiWriteNotation = 1;

// These hooks live in function-local statics, built on first use, so a setter can run before the
// statics of this file would otherwise exist. Each accessor returns a reference, which lets the
// setters below replace the hook in place.
CMelvane4Doc::ArticulationsQuestion& Melvane4DocArticulationsQuestion()
{
    static CMelvane4Doc::ArticulationsQuestion question;
    return question;
}

CMelvane4Doc::CaptionedMessageBox& Melvane4DocCaptionedBox()
{
    // The default box opens without an owner window. Callers test the hook before calling it, so
    // installing an empty function silences the messages.
    static CMelvane4Doc::CaptionedMessageBox box = [](const CString& text, const CString& caption, UINT type) {
        return MessageBoxA(nullptr, text, caption, type);
    };
    return box;
}

CMelvane4Doc::JukeboxPlayingQuery& Melvane4DocJukeboxQuery()
{
    static CMelvane4Doc::JukeboxPlayingQuery query;
    return query;
}

CMelvane4Doc::JukeboxStop& Melvane4DocJukeboxStop()
{
    static CMelvane4Doc::JukeboxStop stop;
    return stop;
}

void Melvane4DocReportMidiSaveFailure(const CString& path)
{
    CString text;
    text.Format(kTextMidiNotSaved, static_cast<const char*>(path));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CMelvane4Doc::ArticulationsQuestion CMelvane4Doc::SetArticulationsQuestion(ArticulationsQuestion question)
{
    // The old hook is moved out before the new one moves in and goes back to the caller, who can
    // install it again later.
    ArticulationsQuestion previous = std::move(Melvane4DocArticulationsQuestion());
    Melvane4DocArticulationsQuestion() = std::move(question);
    return previous;
}

CMelvane4Doc::CaptionedMessageBox CMelvane4Doc::SetCaptionedMessageBox(CaptionedMessageBox box)
{
    CaptionedMessageBox previous = std::move(Melvane4DocCaptionedBox());
    Melvane4DocCaptionedBox() = std::move(box);
    return previous;
}

void CMelvane4Doc::SetJukeboxStop(JukeboxStop stop) { Melvane4DocJukeboxStop() = std::move(stop); }

bool CMelvane4Doc::StopJukebox()
{
    const JukeboxStop& stop = Melvane4DocJukeboxStop();
    // Without an installed hook the answer is false; otherwise it is the hook's own result.
    return stop && stop(*this);
}

CMelvane4Doc::JukeboxPlayingQuery CMelvane4Doc::SetJukeboxPlayingQuery(JukeboxPlayingQuery query)
{
    JukeboxPlayingQuery previous = std::move(Melvane4DocJukeboxQuery());
    Melvane4DocJukeboxQuery() = std::move(query);
    return previous;
}

bool CMelvane4Doc::IsJukeboxPlaying()
{
    const JukeboxPlayingQuery& query = Melvane4DocJukeboxQuery();
    return query && query();
}

bool CMelvane4Doc::HasOwnMidi() const
{
    // MakeMidi hands this document to a score's rendition as well, so this is no test for a
    // document of MIDI data alone. The save functions therefore ask HasOwnScore first.
    return m_pMidi != nullptr && m_pMidi->GetDocument() == static_cast<const CScoreDocumentCore*>(this);
}

bool CMelvane4Doc::IsRecordTarget(const CView* view) const
{
    // ClearRecordTarget leaves null slots behind, and the search would match one of them for a
    // null view, so null is refused first.
    return view && std::find(m_recordTargets.begin(), m_recordTargets.end(), view) != m_recordTargets.end();
}

void CMelvane4Doc::ClearRecordTarget(const CView* view)
{
    // Slots are set to null rather than erased, so the remaining targets keep their positions.
    for (CView*& slot : m_recordTargets)
        if (slot == view)
            slot = nullptr;
}

CMidi& CMelvane4Doc::MakeMidi()
{
    // The old MIDI data is stopped and unlinked before its replacement exists. The new model also
    // gets m_midiServices, through which it reaches the document's views, transaction and layout.
    DropMidi();
    m_pMidi = std::make_unique<CMidi>();
    m_pMidi->SetDocument(this, &m_midiServices);
    return *m_pMidi;
}

void CMelvane4Doc::AttachMidiToScore()
{
    // MIDI data already present is kept, so a second call changes nothing.
    if (m_pScore == nullptr || m_pMidi != nullptr)
        return;
    CMidi& midi = MakeMidi();
    midi.AttachScore(m_pScore.get());
    midi.FlushAllParts(true);
    ApplyPlaybackStyles();
}

// Brings the swing and randomizer styles in line with the document's options. It can run again at
// any time: a style is added only when its group has none and removed only when present.
void CMelvane4Doc::ApplyPlaybackStyles()
{
    if (m_pMidi == nullptr)
        return;
    CMidi& midi = *m_pMidi;
    CMidiStylesGroup& styles = midi.GetStyles();
    const bool swing = GetPrefBool(kDocOptionSwing) != FALSE;
    if (swing && styles.FindStyle(midiGroupSwing) == nullptr)
        midi.AddStyle(new CStyleSwing);
    else if (!swing && styles.FindStyle(midiGroupSwing) != nullptr)
        midi.RemoveStyle(midiGroupSwing);
    const int time = GetPrefInt(kDocOptionRandomTime);
    const int velocity = GetPrefInt(kDocOptionRandomVelocity);
    CMidiStyle* random = styles.FindStyle(midiGroupRandom);
    if (GetPrefBool(kDocOptionRandomizer) == FALSE) {
        if (random != nullptr)
            midi.RemoveStyle(midiGroupRandom);
    } else if (auto* existing = dynamic_cast<CMidiRandomStyle*>(random)) {
        // A randomizer already in place gets its new ranges directly, without being removed and
        // added again, so every track is rerendered here.
        existing->SetRanges(time, velocity);
        for (CMidiTrack* track = midi.GetFirstTrack(); track != nullptr; track = midi.GetNextTrack(track))
            track->RerenderAll();
    } else if (random == nullptr) {
        // Reached only when the group holds no style. One of another class fails the cast above
        // and stays as it is.
        midi.AddStyle(new CMidiRandomStyle(time, velocity));
    }
}

void CMelvane4Doc::RefreshMidiOutputs()
{
    if (m_pMidi == nullptr)
        return;
    if (CMidiInstrumentList* list = m_pMidi->GetInstrumentList())
        list->MarkAllForAllocation();
    // Locked MIDI data gets the flag even with no device in the VST slot. The flag and the
    // instrument marks are set before the channels are allocated.
    m_pMidi->ApplyVstDeviceFlag(m_midiServices.HasVstDevice() || m_pMidi->IsLocked());
    m_pMidi->AllocateChannels();
}

// Everything that may still point at the MIDI data is released first and the object is freed last,
// because the console calls need its address. With no MIDI data the call does nothing, so MakeMidi
// can call it unconditionally.
void CMelvane4Doc::DropMidi()
{
    if (m_pMidi == nullptr)
        return;
    m_pMidi->Stop();
    // The mini console lets go of a rendition that goes.
    if (GetMiniConsoleMidi() == m_pMidi.get())
        SetMiniConsoleMidi(nullptr);
    if (IMidiConsole* console = GetMidiConsole())
        console->ForgetMidi(m_pMidi.get());
    // The score keeps no link to a rendition that goes.
    if (m_pMidi->GetScore() != nullptr)
        m_pMidi->AttachScore(nullptr);
    m_pMidi.reset();
}

void CMelvane4Doc::UpdateMidiViews(CView* sender, int code, CObject* hint)
{
    UpdateAllViews(sender, code, hint);
}

void CMelvane4Doc::SetMidiViewTitleSuffix(CView& view, const CString& text)
{
    CFrameWnd* frame = view.GetParentFrame();
    if (frame == nullptr)
        return;
    // The text "Piano" gives the suffix " : Piano"; an empty text gives an empty suffix and so
    // takes an earlier one off the title.
    const CString suffix = text.IsEmpty() ? CString() : CString(" : ") + text;
    // A child frame keeps the suffix through the renumbering of its
    // document's windows; any other frame just shows it.
    if (auto* child = dynamic_cast<CChildFrame*>(frame)) {
        child->m_strCaptionSuffix = suffix;
        child->OnUpdateFrameTitle(TRUE);
    } else {
        frame->SetWindowText(GetTitle() + suffix);
    }
}

void CMelvane4Doc::MidiServices::UpdateMidiViews(CMidiView* /*sender*/, int code, CObject* hint)
{
    // UpdateAllViews skips the view passed as sender. Null is passed instead, so the view that
    // caused the change is updated too.
    m_document.UpdateMidiViews(nullptr, code, hint);
}

CEditTransaction* CMelvane4Doc::MidiServices::GetEditTransaction() { return m_document.GetTransaction(); }

void CMelvane4Doc::MidiServices::RelayoutScore(CPart* part)
{
    // A null part means the whole score; without a layout there is nothing to do.
    if (CScoreLayout* layout = m_document.GetLayout()) {
        if (part)
            layout->RelayoutPart(part);
        else
            layout->RelayoutAll();
    }
}

bool CMelvane4Doc::MidiServices::HasVstDevice() const
{
    return GetNativeSoundsDevices().GetAt(CNativeSoundsDeviceList::kVstSlot) != nullptr;
}

bool CMelvane4Doc::NewMidiDocument()
{
    // Existing MIDI data is left alone and the call still succeeds; only the request bit is
    // cleared. Otherwise the document starts with one part holding one track and one system.
    if (m_pMidi == nullptr) {
        DropScore();
        m_pTransaction = std::make_unique<CEditTransaction>(this, &m_history, GetIdCounter());
        CMidi& midi = MakeMidi();
        CMidiPart* part = midi.InsertNewPart(0);
        part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        part->AppendSystem(true);
    }
    ClearApplicationRequests(requestEmptyMidi);
    return true;
}

BOOL CMelvane4Doc::OpenMidiFile(const CString& path)
{
    // The earlier score is dropped before the file is read and is not brought back on failure. The
    // failure branch also drops the partly read MIDI data and the transaction.
    DropScore();
    m_pTransaction = std::make_unique<CEditTransaction>(this, &m_history, GetIdCounter());
    CMidiFileReader reader(path);
    if (!reader.Read(&MakeMidi())) {
        CString text = reader.GetError();
        if (text.IsEmpty())
            text = GetTextTableEntry(kTextMidiOpenError);
        // The place the reader stopped, as a byte count a person can check.
        CString position;
        position.Format(" (at byte %u)", static_cast<unsigned>(reader.GetPosition()));
        DropMidi();
        m_pTransaction.reset();
        if (const CaptionedMessageBox& box = Melvane4DocCaptionedBox())
            box(FileOpenFailure(path, text + position), GetTextTableEntry(kTextMidiCaption), MB_ICONERROR);
        return FALSE;
    }
    // Quiet mode holds back only this notice about cut notes; a file that cannot be read is still
    // reported above.
    if (reader.GetCutNotes() > 0 && !HasApplicationRequest(requestQuietFiles)) {
        CString text;
        // The message shows the bare file name: "songs/a.mid" gives "a.mid". Without a slash
        // ReverseFind returns -1, so Mid starts at 0 and keeps the whole path.
        text.Format(kTextMidiNotesCut, static_cast<const char*>(path.Mid(path.ReverseFind('/') + 1)),
                    reader.GetCutNotes());
        if (const CaptionedMessageBox& box = Melvane4DocCaptionedBox())
            box(text, GetTextTableEntry(kTextMidiCaption), MB_ICONINFORMATION);
    }
    SetMelvane4DocProgramText(optionLastMidiFolder, Melvane4DocFolderOf(path));
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CMelvane4Doc::SaveMidiFile(const CString& path, int type, bool fromAudio)
{
    if (m_pMidi == nullptr)
        return FALSE;
    // An attached score marks the data as a rendition; articulations are asked about and removed
    // only for those.
    const bool rendition = m_pMidi->GetScore() != nullptr;
    bool keep = GetProgramOption(kOptionKeepArticulations, 1) != 0;
    if (rendition && !fromAudio && GetProgramOption(kOptionAskArticulations, 0) != 0) {
        // Without an installed question the stored choice stands. An answer is stored at once, so
        // later saves reuse it when the user no longer wants to be asked.
        if (const ArticulationsQuestion& question = Melvane4DocArticulationsQuestion()) {
            bool dontAsk = false;
            keep = question(keep, dontAsk);
            SetProgramOption(kOptionKeepArticulations, keep ? 1 : 0);
            if (dontAsk)
                SetProgramOption(kOptionAskArticulations, 0);
        }
    }
    // A rendition saved by the user with keep false is written as notation. MIDI data without a
    // score, or a save with fromAudio set, is written as playback whatever the option says.
    const bool withoutArticulations = rendition && !fromAudio && !keep;
    // The format is the document's own only while this file is written;
    // a later plain Save keeps the format the document had.
    const int previousFormat = m_pMidi->GetFileFormat();
    // Any type other than saveMidiFormat0 is written as format 1.
    m_pMidi->SetFileFormat(type == saveMidiFormat0 ? 0 : 1);
    CMidiFileWriter writer(m_pMidi.get());
    const bool written = writer.Save(withoutArticulations ? kMidiWriteNotation : kMidiWritePlayback, path);
    // Restored before the result is tested, so a failed save leaves the document's format
    // unchanged too.
    m_pMidi->SetFileFormat(previousFormat);
    if (!written) {
        // With fromAudio set no message appears; the caller learns of the failure only from the
        // result.
        if (!fromAudio)
            Melvane4DocReportMidiSaveFailure(path);
        return FALSE;
    }
    if (!HasApplicationRequest(requestQuietFiles))
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(path);
    // For a score the MIDI file is just an export: the document keeps its path and its modified
    // flag, so unsaved score changes still count. FALSE keeps SetPathName from adding to the
    // recent files, which the quiet test above already decided.
    if (!HasOwnScore()) {
        SetModifiedFlag(FALSE);
        SetPathName(path, FALSE);
    }
    SetMelvane4DocProgramText(optionLastMidiFolder, Melvane4DocFolderOf(path));
    return TRUE;
}

} // namespace jx
