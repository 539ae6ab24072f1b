/*
 * Builds the slot grid, fills it from one MIDI event and writes the values back. The UI factory
 * set in the constructor creates the form with its slots hidden; OnInitDialog then has the event
 * create its values, lets them make their editors and shows just the slots that got one. m_params
 * and m_controls run in parallel, indexed by value number, and belong to the dialog. OK, Cancel,
 * Delete and the destructor free them through ReleaseEditors, so OnOK has to apply the values
 * before that call.
 */
#include "CMidiEventDialog.h"

#include "ApplyEventParams.h"
#include "CDataExchange.h"
#include "CMidi.h"
#include "CMidiParam.h"
#include "CMidiTrackEvent.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Geometry.h"
#include "MidiParamEditors.h"
#include "MidiParamTexts.h"
#include "Operations/CEditTransaction.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace jx {

namespace {

constexpr int kHintEventDialogApplied = 0;

struct EventSlot {
    int frameId;
    const char* frameName;
    int labelId;
    const char* labelName;
    const char* caption;
    // Grid row of the caption; the frame goes into row + 1, so slots in one column must lie at
    // least two rows apart.
    int row;
    int column;
};

// Slots of the values 1 to 9: Voice beside Time, Duration beside Pitch,
// then one a row, each caption above its frame.
constexpr std::array<EventSlot, 9> kEventSlots{{
    {20960, "frameChannel", 20883, "labelChannel", "Voice", 0, 0},
    {20961, "frameTime", 20962, "labelTime", "Time", 0, 1},
    {20963, "frameDuration", 20881, "labelDuration", "Duration", 2, 0},
    {20964, "framePitch", 20886, "labelPitch", "Pitch", 2, 1},
    {20966, "frameP2", 20965, "labelP2", "Velocity", 4, 0},
    {20968, "frameP3", 20967, "labelP3", "P3", 6, 0},
    {20970, "frameP4", 20969, "labelP4", "P4", 8, 0},
    {20972, "frameP5", 20971, "labelP5", "P5", 10, 0},
    {20974, "frameP6", 20973, "labelP6", "P6", 12, 0},
}};

// Value 0 has no slot, so the table is shifted by one: index 4 gives entry 3, framePitch. An index
// outside 1 to 9 gives null, which FrameId and LabelId turn into id 0.
const EventSlot* SlotOf(int index)
{
    return index >= 1 && index <= 9 ? &kEventSlots[static_cast<std::size_t>(index - 1)] : nullptr;
}

class MidiEventForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiEventDialog", text); };
        widget->setObjectName(QStringLiteral("CMidiEventDialog"));
        widget->setWindowTitle(tr("Note On"));
        widget->resize(413, 390);
        widget->setMinimumWidth(250);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        for (const EventSlot& slot : kEventSlots) {
            auto* label = new QLabel(tr(slot.caption), widget);
            label->setObjectName(QString::fromLatin1(slot.labelName));
            SetControlID(label, slot.labelId, kKindStatic);
            // Caption and frame stay hidden until OnInitDialog has an editor for the slot; the
            // grid layout gives hidden widgets no room, so unused slots leave no gap.
            label->hide();
            auto* frame = new QFrame(widget);
            frame->setObjectName(QString::fromLatin1(slot.frameName));
            frame->setFrameShape(QFrame::NoFrame);
            auto* inside = new QVBoxLayout(frame);
            inside->setContentsMargins(0, 0, 0, 0);
            SetControlID(frame, slot.frameId, kKindWidget);
            frame->hide();
            // Slots of a row of their own take both columns.
            const int span = slot.row >= 4 ? 2 : 1;
            grid->addWidget(label, slot.row, slot.column, 1, span);
            grid->addWidget(frame, slot.row + 1, slot.column, 1, span);
        }
        auto* remove = new QPushButton(tr("Delete"), widget);
        remove->setObjectName(QStringLiteral("deleteBtn"));
        SetControlID(remove, CMidiEventDialog::kDeleteId, kKindButton);
        remove->hide();
        grid->addWidget(remove, 3, 2);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setOrientation(Qt::Vertical);
        SetControlID(buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        // The button box spans rows 0 to 2 of the third column, which leaves row 3 there to the
        // Delete button.
        grid->addWidget(buttons, 0, 2, 3, 1, Qt::AlignTop | Qt::AlignHCenter);
        // P6 ends the grid with its frame in row 13, so the empty row 14 takes the spare height
        // and the slots stay together at the top.
        grid->setRowStretch(14, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiEventDialog, CDialog)

CMidiEventDialog::CMidiEventDialog(CMidiTrackEvent* pEvent, CWnd* pParent, bool bAllowDelete)
    : CDialog(kTemplateId, pParent), m_pEvent(pEvent), m_bAllowDelete(bAllowDelete)
{
    // The lambda puts off building the form and looking up the owner until the factory is called;
    // without an owner widget the dialog gets a null parent.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiEventForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CMidiEventDialog::~CMidiEventDialog()
{
    // Covers a dialog destroyed without OK, Cancel or Delete; after those the vectors are already
    // empty and this does nothing.
    ReleaseEditors();
}

int CMidiEventDialog::FrameId(int index)
{
    const EventSlot* slot = SlotOf(index);
    return slot ? slot->frameId : 0;
}

int CMidiEventDialog::LabelId(int index)
{
    const EventSlot* slot = SlotOf(index);
    return slot ? slot->labelId : 0;
}

void CMidiEventDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange may run more than once, so the button is bound only while it has no widget.
    if (m_btnDelete.HandleWidget() == nullptr)
        DDX_Control(pDX, kDeleteId, m_btnDelete);
}

BOOL CMidiEventDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    InstallMidiParamEditors();
    // Both vectors get their full length first, so entries can be set by value number; those
    // without an editor stay null, which ReleaseEditors accepts.
    m_controls.assign(kSlotCount, nullptr);
    m_params.assign(kSlotCount, nullptr);
    if (m_pEvent) {
        SetWindowText(m_pEvent->GetParamText(0, m_nTimeMode));
        const int count = std::min(m_pEvent->GetParamCount(), kSlotCount);
        for (int i = 0; i < count; ++i) {
            // Ownership passes to m_params at once, so a value skipped below is still freed. Value
            // 0 is one of these: FrameId(0) is 0, so it keeps its entry but gets no editor.
            CMidiParam* param = m_pEvent->CreateParam(i).release();
            m_params[static_cast<std::size_t>(i)] = param;
            CWnd* frame = FrameId(i) != 0 ? GetDlgItem(FrameId(i)) : nullptr;
            CWnd* label = LabelId(i) != 0 ? GetDlgItem(LabelId(i)) : nullptr;
            if (!param || !frame || !label)
                continue;
            // The time basis has to be set before Reload, and both before the editor is made from
            // the value.
            param->SetTimeBasis(m_nTimeMode);
            param->Reload();
            CRect place;
            frame->GetWindowRect(&place);
            // The editor starts at the frame's place and is then moved into the frame's layout,
            // which sizes it from there on. Its control id is i + 3, so value 1 gets id 4.
            CWnd* editor = param->CreateEditor(place, this, static_cast<UINT>(i + 3));
            m_controls[static_cast<std::size_t>(i)] = editor;
            QWidget* editorWidget = editor ? editor->HandleWidget() : nullptr;
            if (!editorWidget)
                continue;
            frame->HandleWidget()->layout()->addWidget(editorWidget);
            label->SetWindowText(m_pEvent->GetParamName(i));
            label->ShowWindow(SW_SHOW);
            frame->ShowWindow(SW_SHOW);
            editor->ShowWindow(SW_SHOW);
        }
    }
    m_btnDelete.ShowWindow(m_bAllowDelete ? SW_SHOW : SW_HIDE);
    if (auto* button = qobject_cast<QAbstractButton*>(m_btnDelete.HandleWidget()))
        QObject::connect(button, &QAbstractButton::clicked, this, [this] { OnDelete(); });
    SetHeightSizing(kSizingFixed);
    return TRUE;
}

// Pointers are nulled as they are freed and both vectors end empty, so a second call finds nothing
// to do. Code that still needs an editor or a value must run before this.
void CMidiEventDialog::ReleaseEditors()
{
    for (CWnd*& control : m_controls) {
        if (control) {
            control->DestroyWindow();
            delete control;
        }
        control = nullptr;
    }
    for (CMidiParam*& param : m_params) {
        delete param;
        param = nullptr;
    }
    m_controls.clear();
    m_params.clear();
}

void CMidiEventDialog::OnOK()
{
    CMidi* midi = m_pEvent ? m_pEvent->GetMidi() : nullptr;
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    // A detached event cannot be changed: Cancel is the way out.
    if (!transaction)
        return;
    transaction->Begin(kIdsStepMidiEvent);
    // Takes the input from the live editors, so it must come before ReleaseEditors, and inside
    // Begin and End so that the changes form one step.
    const bool changed = ApplyEventParams(m_pEvent, m_params, m_controls);
    ReleaseEditors();
    transaction->End();
    // The hint follows End, so receivers hear of the change after the step is closed; an OK that
    // changed nothing sends none.
    if (changed)
        midi->SendHint(kHintEventDialogApplied, nullptr);
    CDialog::OnOK();
}

void CMidiEventDialog::OnCancel()
{
    ReleaseEditors();
    CDialog::OnCancel();
}

void CMidiEventDialog::OnDelete()
{
    // Input in the editors is dropped, not applied; the caller recognises the choice by the dialog
    // result kDeleteId.
    ReleaseEditors();
    EndDialog(kDeleteId);
}

} // namespace jx
