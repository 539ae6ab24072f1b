#include "MidiColumnSteps.h"

#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiFileDialog.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiSystemDialog.h"
#include "CMidiTrack.h"
#include "CMidiView.h"
#include "MidiEditCommit.h"
#include "Operations/CEditTransaction.h"
#include "ScoreContext/CScoreLayout.h"
#include "Skeleton/CScore.h"
#include "Tables/CScoreVoiceTable.h"

#include <functional>

namespace jx {

namespace {

// Every view rebuilds what it shows.
constexpr int kHintRedrawAll = 0;

// One step of the name: the column's settings, what the caller adds, the
// instruments from the program changes; then the linked score part is laid
// out again (as often as asked: a second pass settles what the first one
// moved) and every view redraws.
bool RunColumnStep(CMidiPart& part, CMidiSystem* column, CMidiMeasure* keyMeasure, const MidiColumnSettings& settings,
                   unsigned name, const std::function<void(CEditTransaction&)>& more, int layoutPasses)
{
    CMidi* midi = part.GetMidi();
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (!transaction)
        return false;
    transaction->Begin(name);
    if (column)
        ApplyMidiColumnSettings(*transaction, *column, keyMeasure, settings);
    if (more)
        more(*transaction);
    ReassignInstruments(*transaction, part);
    transaction->End();
    auto* document = dynamic_cast<CMelvane4Doc*>(midi->GetDocument());
    if (CPart* scorePart = part.GetScorePart(); scorePart && document)
        if (CScoreLayout* layout = document->GetLayout())
            for (int pass = 0; pass < layoutPasses; ++pass)
                layout->RelayoutPart(scorePart);
    return true;
}

} // namespace

bool CMidiView::EditPartSettings(CMidiPart* part, CMidiTrack* track)
{
    CMidi* midi = part ? part->GetMidi() : nullptr;
    if (!midi)
        return false;
    CMidiFileDialog dialog(part);
    if (dialog.DoModal() != IDOK)
        return false;
    CMidiSystem* first = part->GetFirstSystem();
    CMidiMeasure* keyMeasure = first && track && track->GetPart() == part ? first->GetTrackMeasure(*track) : nullptr;
    const int timeBase = dialog.GetTimeBase();
    if (!RunColumnStep(*part, first, keyMeasure, dialog.GetSettings(), kIdsChangeFileSettings,
                       [midi, timeBase](CEditTransaction& transaction) { midi->ChangeDivision(transaction, timeBase); },
                       2))
        return false;
    // Not part of the step: the score's naming of programs.
    if (CScore* score = midi->GetScore(); score && score->GetDocument() == midi->GetDocument())
        score->GetVoiceTable().SetInstrumentNameSet(dialog.m_nIdSystem);
    midi->SendHint(kHintRedrawAll, nullptr);
    return true;
}

bool EditMeasureProperties(CMidiSystem& column, CMidiMeasure* keyMeasure, CWnd* parent)
{
    CMidiPart* part = column.GetPart();
    if (!part)
        return false;
    CMidiSystemDialog dialog(&column, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (!RunColumnStep(*part, &column, keyMeasure, dialog.GetSettings(), kIdsChangeMeasureProperties, {}, 1))
        return false;
    part->GetMidi()->SendHint(kHintRedrawAll, nullptr);
    return true;
}

} // namespace jx
