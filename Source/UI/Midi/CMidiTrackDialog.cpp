/*
 * Builds and runs a dialog for one MIDI track that the caller places in m_pTrack. The constructor
 * only registers a factory; the object names and control IDs given in the form are how the factory
 * and the data exchange find the widgets again. OnInitDialog then fills the controls from the
 * track. The four button handlers do their own work and end in OnOK, so pressing one also closes
 * the dialog and applies the name typed so far to whatever track m_pTrack points at by then.
 */
#include "CMidiTrackDialog.h"

#include "MidiViewTemplates.h"

#include "Core/CScoreDocumentCore.h"
#include "Document/CDocument.h"

#include "CDataExchange.h"
#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Operations/CEditTransaction.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace jx {

namespace {

class MidiTrackForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        using Dlg = CMidiTrackDialog;
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiTrackDialog", text); };
        widget->setObjectName(QStringLiteral("CMidiTrackDialog"));
        widget->setWindowTitle(tr("Track Properties"));
        widget->resize(584, 227);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* label = new QLabel(tr("Name:"), widget);
        label->setObjectName(QStringLiteral("labelName"));
        grid->addWidget(label, 0, 0);
        auto* name = new QLineEdit(widget);
        name->setObjectName(QStringLiteral("lineEditName"));
        // DoDataExchange looks the widgets up by these IDs, so an ID changed here must change with
        // the constant it uses.
        SetControlID(name, Dlg::kNameId, kKindEdit);
        grid->addWidget(name, 1, 0);
        const auto button = [&](const char* objectName, const char* text, int id, int row, int column) {
            auto* push = new QPushButton(tr(text), widget);
            push->setObjectName(QString::fromLatin1(objectName));
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could
            // then press one of these instead of OK.
            push->setAutoDefault(false);
            SetControlID(push, id, kKindButton);
            grid->addWidget(push, row, column);
        };
        button("btnPianoRoll", "Piano Roll", Dlg::kPianoRollId, 2, 1);
        button("btnNew", "New Track", Dlg::kNewTrackId, 2, 2);
        button("btnEventList", "Event List", Dlg::kEventListId, 3, 1);
        button("btnDelete", "Delete Track", Dlg::kDeleteId, 3, 2);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setOrientation(Qt::Vertical);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        // The box covers rows 0 and 1 of column 2; New Track and Delete Track take rows 2 and 3 of
        // the same column.
        grid->addWidget(box, 0, 2, 2, 1);
    }
};

// Selects the whole name when the edit gains the focus.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The selection waits for the next event loop pass because a mouse click goes on to place
        // the cursor after giving the focus, which would clear a selection made here. With the
        // edit as context object, the timer does nothing if the edit is destroyed first.
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return QObject::eventFilter(watched, event);
    }
};

// One opener is shared by all dialogs. The local static is built on first use, so it can be
// installed during start-up whatever the initialisation order of other files.
CMidiTrackDialog::ViewOpener& Opener()
{
    static CMidiTrackDialog::ViewOpener opener;
    return opener;
}

} // namespace

IMPLEMENT_DYNAMIC(CMidiTrackDialog, CDialog)

CMidiTrackDialog::ViewOpener CMidiTrackDialog::SetViewOpener(ViewOpener opener)
{
    // Hands back the opener that was installed before, so a caller can put it back later.
    return std::exchange(Opener(), std::move(opener));
}

void CMidiTrackDialog::OpenMidiView(CMidi* midi, int templateNumber, CMidiPart* part, CMidiTrack* track)
{
    // An installed opener takes over completely and receives midi even when it is null; only the
    // fallback below tests it.
    if (Opener()) {
        Opener()(midi, templateNumber, part, track);
        return;
    }
    // The jx:: qualifier is needed: inside the class the plain name finds this static member,
    // which hides the free function.
    if (midi != nullptr)
        jx::OpenMidiView(dynamic_cast<CDocument*>(midi->GetDocument()), templateNumber, part, track);
}

CMidiTrackDialog::CMidiTrackDialog(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The factory reads m_pParentWnd when it runs, not when it is registered.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new MidiTrackForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        const std::pair<const char*, void (CMidiTrackDialog::*)()> kButtons[] = {
            {"btnPianoRoll", &CMidiTrackDialog::OnPianoRoll},
            {"btnNew", &CMidiTrackDialog::OnNewTrack},
            {"btnEventList", &CMidiTrackDialog::OnEventList},
            {"btnDelete", &CMidiTrackDialog::OnDelete}};
        // The strings must match the object names set in SetupForm, since a name that finds no
        // button is skipped without a message. The dialog is the connection's context object, so
        // Qt drops the connection when the dialog is destroyed.
        for (const auto& entry : kButtons)
            if (auto* button = widget->findChild<QAbstractButton*>(QString::fromLatin1(entry.first)))
                QObject::connect(button, &QAbstractButton::clicked, this,
                                 [this, handler = entry.second] { (this->*handler)(); });
        // The edit is the filter's parent and deletes it.
        if (auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("lineEditName")))
            edit->installEventFilter(new SelectAllOnFocus(edit));
        return widget;
    });
}

void CMidiTrackDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The controls are attached on the first exchange only; m_btnPianoRoll stands for all five, so
    // a control added here is covered by the same test. The text below is exchanged on each pass.
    if (m_btnPianoRoll.HandleWidget() == nullptr) {
        DDX_Control(pDX, kPianoRollId, m_btnPianoRoll);
        DDX_Control(pDX, kNewTrackId, m_btnNewTrack);
        DDX_Control(pDX, kEventListId, m_btnEventList);
        DDX_Control(pDX, kDeleteId, m_btnDelete);
        DDX_Control(pDX, kNameId, m_editName);
    }
    DDX_Text(pDX, kNameId, m_strName);
}

CMidi* CMidiTrackDialog::GetMidi() const
{
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    return part ? part->GetMidi() : nullptr;
}

bool CMidiTrackDialog::CanDelete() const
{
    // The part is null whenever m_pTrack is, so testing it first lets the remaining conditions
    // dereference the track.
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    return part && !m_pTrack->IsMaster() && !m_pTrack->IsDrumTrack() && part->CanRemoveTrack(m_pTrack);
}

BOOL CMidiTrackDialog::OnInitDialog()
{
    // Comes first because, as in MFC, the base runs a data exchange that attaches the button
    // members enabled and disabled below.
    CDialog::OnInitDialog();
    CMidi* midi = GetMidi();
    if (!m_pTrack || !midi)
        return TRUE;
    // A transaction set by the caller is kept; otherwise the model's own is used.
    if (!m_pTransaction)
        m_pTransaction = midi->GetOperationManager();
    m_btnPianoRoll.EnableWindow(!m_pTrack->IsMaster());
    m_btnDelete.EnableWindow(CanDelete());
    // Of the standard MIDI file formats, 0 holds a single track, while 1 holds several played
    // together.
    m_btnNewTrack.EnableWindow(midi->GetFileFormat() == 1);
    m_strName = m_pTrack->GetName();
    UpdateData(FALSE);
    SetHeightSizing(kSizingFixed);
    return TRUE;
}

void CMidiTrackDialog::UpdateViews()
{
    // The model is reached through m_pTrack, so this sends nothing once the track pointer is
    // cleared.
    if (CMidi* midi = GetMidi())
        midi->SendHint(0, nullptr);
}

void CMidiTrackDialog::OnOK()
{
    UpdateData(TRUE);
    if (m_pTrack && m_pTransaction) {
        // An unchanged name opens no step, which keeps an empty entry out of the undo list. The
        // views are still notified, as OnNewTrack relies on this call to show its track.
        if (m_strName != m_pTrack->GetName()) {
            m_pTransaction->Begin(kIdsChangeStaffName);
            m_pTrack->Rename(*m_pTransaction, m_strName);
            m_pTransaction->End();
        }
        UpdateViews();
    }
    CDialog::OnOK();
}

void CMidiTrackDialog::OnDelete()
{
    if (m_pTrack && m_pTransaction && CanDelete()) {
        // Fetched before the deletion, because GetMidi goes through m_pTrack, which is cleared
        // below.
        CMidi* midi = GetMidi();
        // A staff's track takes its staff along, as one step.
        m_pTrack->Delete(*m_pTransaction);
        // With the pointer cleared, OnOK neither renames the deleted track nor reaches the model
        // through it, so the hint is sent here instead.
        m_pTrack = nullptr;
        if (midi)
            midi->SendHint(0, nullptr);
    }
    OnOK();
}

void CMidiTrackDialog::OnNewTrack()
{
    // Reads the edit first, since the typed name is given to the new track.
    UpdateData(TRUE);
    CMidi* midi = GetMidi();
    if (m_pTrack && m_pTransaction && midi && midi->GetFileFormat() == 1) {
        // A non-null midi implies a non-null part, because GetMidi obtains the model through it.
        CMidiPart& part = *m_pTrack->GetPart();
        // On success m_pTrack moves to the new track, so OnOK leaves the old one's name alone. If
        // nothing was added, OnOK renames the old track to the typed text.
        if (CMidiTrack* added = CMidiTrack::AddMidiTrack(*m_pTransaction, part, part.GetTrackCount(false), m_strName))
            m_pTrack = added;
    }
    OnOK();
}

void CMidiTrackDialog::OnPianoRoll()
{
    // The view opens before OnOK stores a changed name; the hint OnOK sends afterwards follows the
    // rename.
    if (m_pTrack)
        OpenMidiView(GetMidi(), kPianoRollTemplate, m_pTrack->GetPart(), m_pTrack);
    OnOK();
}

void CMidiTrackDialog::OnEventList()
{
    if (m_pTrack)
        OpenMidiView(GetMidi(), kEventListTemplate, m_pTrack->GetPart(), m_pTrack);
    OnOK();
}

} // namespace jx
