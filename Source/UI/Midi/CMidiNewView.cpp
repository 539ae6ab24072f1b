/*
 * Lets the user pick a kind and a track for a new MIDI view and opens that view.
 * ChooseAndOpenMidiView opens some kinds at once and runs the dialog for the rest. The form gives
 * its widgets control ids, by which DoDataExchange attaches the list and the combo box. A change
 * of kind passes through OnSelchangeType, which reads the controls, picks a default track and
 * refills the list. The rows carry track pointers, and viewType and selectedTrack hold the result
 * that is read after DoModal.
 */
#include "CMidiNewView.h"

#include "AfxState.h"
#include "CDataExchange.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "MidiViewTemplates.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace jx {

namespace {

class MidiNewViewForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiNewView", text); };
        widget->setObjectName(QStringLiteral("CMidiNewView"));
        widget->setWindowTitle(tr("MIDI Views"));
        widget->resize(345, 425);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* type = new QLabel(tr("Type:"), widget);
        type->setObjectName(QStringLiteral("label"));
        grid->addWidget(type, 0, 0);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setOrientation(Qt::Vertical);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 0, 1, 4, 1);
        auto* kinds = new QComboBox(widget);
        kinds->setObjectName(QStringLiteral("comboBox"));
        // The position of an item is the viewType it stands for, so the order here has to match
        // the midiView constants. The fourth item is taken out again in OnInitDialog.
        for (const char* kind : {"Piano roll", "Event list", "Over view", "Karaoke view"})
            kinds->addItem(tr(kind));
        SetControlID(kinds, CMidiNewView::kKindId, kKindComboBox);
        grid->addWidget(kinds, 1, 0);
        auto* track = new QLabel(tr("Track:"), widget);
        track->setObjectName(QStringLiteral("label_2"));
        grid->addWidget(track, 2, 0);
        auto* list = new QListWidget(widget);
        list->setObjectName(QStringLiteral("listWidget"));
        SetControlID(list, CMidiNewView::kTrackListId, kKindListBox);
        grid->addWidget(list, 3, 0);
    }
};

// The track a part was created with in its first slot.
bool IsLeadingTrack(const CMidiTrack& track) { return track.IsMaster(); }

// Whether the model keeps such a leading track in its parts.
bool KeepsLeadingTracks(const CMidi& midi)
{
    // Only the first track of each part is looked at, and one leading track in any part is enough.
    for (int index = 0; index < midi.GetPartCount(); ++index)
        if (CMidiTrack* first = midi.GetPart(index)->GetFirstTrack(); first != nullptr && IsLeadingTrack(*first))
            return true;
    return false;
}

} // namespace

IMPLEMENT_DYNAMIC(CMidiNewView, CDialog)

CMidiNewView::CMidiNewView(CMelvane4Doc* document, CWnd* parent) : CDialog(kTemplateId, parent), m_pDocument(document)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiNewViewForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CMidiNewView::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Both controls are attached in the first exchange only; a later one finds the list already
    // bound to its widget and leaves them alone.
    if (trackList.HandleWidget() == nullptr) {
        DDX_Control(pDX, kTrackListId, trackList);
        DDX_Control(pDX, kKindId, kindCombo);
    }
}

BOOL CMidiNewView::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The karaoke view opens its own way.
    kindCombo.DeleteString(3);
    // The preset kind goes into the combo box before OnSelchangeType, which starts by reading
    // viewType back from it. A preset of 2 would otherwise be overwritten by whatever the box
    // showed.
    kindCombo.SetCurSel(viewType);
    OnSelchangeType();
    if (auto* combo = qobject_cast<QComboBox*>(kindCombo.HandleWidget()))
        QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            // FillList selects an entry in the same combo box, and the flag keeps that from
            // starting another refill in the middle of the first.
            if (!m_bFilling)
                OnSelchangeType();
        });
    return TRUE;
}

void CMidiNewView::ReadControls()
{
    // A combo box without a selection gives -1, which becomes 0, the piano roll.
    viewType = std::max(kindCombo.GetCurSel(), 0);
    selectedRow = trackList.GetCurSel();
    // Without a selected row selectedTrack keeps its former value. The item data is the pointer
    // FillList stored with the row.
    if (selectedRow >= 0)
        selectedTrack = reinterpret_cast<CMidiTrack*>(trackList.GetItemData(selectedRow));
}

// The order matters: PickDefaultTrack needs the new viewType, and FillList needs both the kind and
// the default track. The default replaces the track ReadControls has just read, so a row chosen
// under the former kind is not carried over.
void CMidiNewView::OnSelchangeType()
{
    ReadControls();
    PickDefaultTrack();
    FillList();
}

void CMidiNewView::PickDefaultTrack()
{
    selectedTrack = nullptr;
    CMidi* midi = m_pDocument != nullptr ? m_pDocument->GetMidi() : nullptr;
    if (midi == nullptr)
        return;
    // The piano roll passes over leading tracks, while the other kinds take the very first track.
    // If there is no fitting track the choice stays null and FillList falls back on its first row.
    for (CMidiTrack* track = midi->GetFirstTrack(); track != nullptr; track = midi->GetNextTrack(track))
        if (viewType != midiViewPianoRoll || !IsLeadingTrack(*track)) {
            selectedTrack = track;
            return;
        }
}

void CMidiNewView::FillList()
{
    m_bFilling = true;
    trackList.ResetContent();
    selectedRow = -1;
    CMidi* midi = m_pDocument != nullptr ? m_pDocument->GetMidi() : nullptr;
    if (midi != nullptr && viewType == midiViewOverview) {
        for (int index = 0; index < midi->GetPartCount(); ++index) {
            CMidiPart* part = midi->GetPart(index);
            CMidiTrack* first = part->GetFirstTrack();
            if (first == nullptr)
                continue;
            const int row = trackList.AddString(part->GetDisplayName(false));
            trackList.SetItemData(row, reinterpret_cast<DWORD_PTR>(first));
            if (first == selectedTrack)
                selectedRow = row;
        }
    } else if (midi != nullptr) {
        const bool pianoRoll = viewType == midiViewPianoRoll;
        const bool leadingOut = pianoRoll && KeepsLeadingTracks(*midi);
        for (CMidiTrack* track = midi->GetFirstTrack(); track != nullptr; track = midi->GetNextTrack(track)) {
            const bool leading = IsLeadingTrack(*track);
            // A leading track of a part after the first is left out for every track list. The
            // piano roll leaves out all leading tracks once any part begins with one. With two
            // such parts, the event list shows the leading track of the first part only, and the
            // piano roll shows neither.
            if (leading && ((track->GetPart() != nullptr && track->GetPart()->GetPartIndex() > 0) || leadingOut))
                continue;
            const int row = trackList.AddString(track->GetTitle(false));
            trackList.SetItemData(row, reinterpret_cast<DWORD_PTR>(track));
            if (track == selectedTrack && (!leading || !pianoRoll || !leadingOut))
                selectedRow = row;
        }
    }
    // The default track may have no row, for instance when it is not the first track of a part in
    // the overview. The first row is then selected; an empty list keeps -1.
    if (selectedRow < 0 && trackList.GetCount() > 0)
        selectedRow = 0;
    trackList.SetCurSel(selectedRow);
    kindCombo.SetCurSel(viewType);
    // The selected row has the last word, so that selectedTrack agrees with what the list shows
    // even after the fallback to the first row.
    if (selectedRow >= 0)
        selectedTrack = reinterpret_cast<CMidiTrack*>(trackList.GetItemData(selectedRow));
    m_bFilling = false;
}

void CMidiNewView::OnOK()
{
    // Selecting a row triggers no handler, so the user's row reaches selectedTrack only here, and
    // it has to be read before the base class ends the dialog.
    ReadControls();
    CDialog::OnOK();
}

void ChooseAndOpenMidiView(CMelvane4Doc& document, int presetKind)
{
    CMidi* midi = document.GetMidi();
    if (midi == nullptr)
        return;
    // Karaoke never reaches the chooser, whose combo box has no entry for it.
    if (presetKind == midiViewKaraoke) {
        OpenMidiView(&document, midiViewKaraoke, nullptr, nullptr);
        return;
    }
    // With one part there is nothing to choose, and with none the view is opened on a null part.
    // From two parts on, the chooser comes up with the overview preset.
    if (presetKind == midiViewOverview && midi->GetPartCount() < 2) {
        OpenMidiView(&document, midiViewOverview, midi->GetPartCount() > 0 ? midi->GetPart(0) : nullptr, nullptr);
        return;
    }
    CMidiNewView chooser(&document, AfxGetMainWnd());
    // A negative preset leaves viewType at its initial 0, so the chooser starts with the piano
    // roll.
    if (presetKind >= 0)
        chooser.viewType = presetKind;
    if (chooser.DoModal() != IDOK)
        return;
    // The part argument stays null: for an overview the track passed is the first one of the
    // chosen part and so identifies it.
    OpenMidiView(&document, chooser.viewType, nullptr, chooser.selectedTrack);
}

} // namespace jx
