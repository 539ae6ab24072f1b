// MIDI data becomes notation: the convert command of a MIDI-only document,
// the new score document it opens, and the notation command that leads to
// either the score's window or that conversion.
#include "CMelvane4Doc.h"

#include "AfxMessageBox.h"
#include "CCmdUI.h"
#include "CFrameWnd.h"
#include "CMidi.h"
#include "CMidiScoreConverter.h"
#include "CScoreLayout.h"
#include "CWinApp.h"
#include "Document/CView.h"
#include "DocumentRequests.h"
#include "MidiToScoreOptions.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

// The document's count of the conversions that made it.
constexpr UINT kDocOptionConversions = 145;
// A MIDI file longer than its notes can fill was cut short in the score.
constexpr UINT kTextScoreCut = 24728;

CMelvane4Doc::CommandDialogs& Melvane4DocCommandDialogs()
{
    static CMelvane4Doc::CommandDialogs dialogs;
    return dialogs;
}

// Every line of each part holds that many measures.
void Melvane4DocApplyMeasuresPerLine(CMelvane4Doc& document, int measures)
{
    CScore* score = document.GetScore();
    CScoreLayout* layout = document.GetLayout();
    if (measures < 1 || score == nullptr || layout == nullptr)
        return;
    // Part of building the new score: no step of its own to undo.
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    for (std::size_t p = 0; p < score->GetPartCount(); ++p) {
        CPart* part = score->GetPart(p);
        const int systems = static_cast<int>(part->GetSystemManager()->GetSystemCount());
        if (systems > 0)
            part->SetLineSystemWidths(transaction, layout->PagesOf(*part), 0, systems - 1, measures);
    }
}

} // namespace

CMelvane4Doc::CommandDialogs CMelvane4Doc::SetCommandDialogs(CommandDialogs dialogs)
{
    CommandDialogs previous = std::move(Melvane4DocCommandDialogs());
    Melvane4DocCommandDialogs() = std::move(dialogs);
    return previous;
}

const CMelvane4Doc::CommandDialogs& CMelvane4Doc::GetCommandDialogs() { return Melvane4DocCommandDialogs(); }

bool CMelvane4Doc::ConvertPreparedMidi()
{
    CMidiScoreConverter* converter = CMidiScoreConverter::GetCurrent();
    if (converter == nullptr || m_pScore == nullptr || !converter->Run(*m_pScore))
        return false;
    Melvane4DocApplyMeasuresPerLine(*this, converter->GetMeasuresPerSystem());
    if (converter->WasCut()) {
        // The MIDI document keeps everything; the user learns where the score ends.
        const auto* source = dynamic_cast<const CDocument*>(converter->GetMidi().GetDocument());
        const CString name = source != nullptr && !source->GetPathName().IsEmpty() ? source->GetPathName()
                             : source != nullptr                                    ? source->GetTitle()
                                                                                    : CString();
        CString message;
        message.Format(kTextScoreCut, static_cast<const char*>(name), converter->GetMidiMeasures(),
                       converter->GetMeasureLimit());
        AfxMessageBox(message, MB_OK | MB_ICONINFORMATION);
    }
    SetNumberedOption(kDocOptionConversions, GetNumberedOption(kDocOptionConversions) + 1);
    return true;
}

void CMelvane4Doc::ConvertMidiToScore()
{
    // A score's rendition follows its score; only MIDI data of its own
    // becomes a new score.
    if (!IsMidiOnly())
        return;
    MidiToScoreOptions options;
    // The dialog's opening values, "By MIDI Channel" only for data that
    // still holds its single format-0 track.
    options.byChannel = m_pMidi->GetFileFormat() == 0;
    const CommandDialogs& dialogs = Melvane4DocCommandDialogs();
    if (dialogs.midiToScore && !dialogs.midiToScore(*m_pMidi, options))
        return;
    // The quantising changes this document: an undoable step, or, when the
    // single track of a format-0 file is split, a change for good.
    const bool splits = m_pMidi->GetFileFormat() == 0;
    const int voiceLimit = PrepareMidiForScore(*m_pMidi, options, m_pTransaction.get());
    if (splits) {
        m_history.Clear();
        MarkModified();
    }
    UpdateAllViews(nullptr);
    {
        CMidiScoreConverter converter(*m_pMidi);
        converter.SetVoiceLimit(voiceLimit);
        converter.SetMeasuresPerSystem(options.measuresPerSystem);
        SetApplicationRequests(requestConvertMidi);
        if (CWinApp* app = AfxGetApp())
            app->OnFileNew();
        // A request no new document took must not reach the next one.
        ClearApplicationRequests(requestConvertMidi);
    }
    UpdateAllViews(nullptr);
}

void CMelvane4Doc::OnUpdateConvert(CCmdUI* pCmdUI) { pCmdUI->Enable(IsMidiOnly()); }

void CMelvane4Doc::OnShowNotation()
{
    if (m_pScore != nullptr) {
        POSITION position = GetFirstViewPosition();
        while (position != nullptr) {
            CView* view = GetNextView(position);
            if (CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr) {
                frame->ActivateFrame(SW_SHOW);
                return;
            }
        }
        return;
    }
    ConvertMidiToScore();
}

} // namespace jx
