/*
 * Lets the user choose the measures to play and whether to loop, and keeps the chosen range in the
 * model. Open creates the window or hands a new model to the one already open; Fill then copies
 * the model's range into the members and controls. The way back runs through Apply, which reads
 * and checks the controls, writes the model and notifies the document. Measures count from 1 in
 * the dialog and from 0 in the model, so each crossing adds or subtracts 1. Every way of closing
 * ends in OnClose, which releases the global pointer and the object.
 */
#include "CMidiPlayRangeDialog.h"

#include "CDataExchange.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace jx {

namespace {

CMidiPlayRangeDialog* g_openPlayRangeDialog = nullptr;

// The object names set here are what the dialog's constructor looks its buttons up by, and the
// control IDs are what the data exchange uses, so a change to either must be made on both sides.
class MidiPlayRangeForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        using Dlg = CMidiPlayRangeDialog;
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiPlayRangeDialog", text); };
        widget->setObjectName(QStringLiteral("CMidiPlayRangeDialog"));
        widget->setWindowTitle(tr("Set Playback Range"));
        widget->resize(419, 200);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* group = new QGroupBox(widget);
        group->setObjectName(QStringLiteral("static0"));
        auto* row = new QHBoxLayout(group);
        row->setObjectName(QStringLiteral("horizontalLayout"));
        const auto label = [&](const char* name, const char* text) {
            auto* shown = new QLabel(tr(text), group);
            shown->setObjectName(QString::fromLatin1(name));
            row->addWidget(shown);
        };
        // One spin box answers to two IDs: its inner edit carries the typed text for DDX_Text, the
        // box itself is the control that m_spinFrom or m_spinTo attaches to.
        const auto spin = [&](const char* name, int spinId, int editId) {
            auto* box = new JXQtSpinBox(group);
            box->setObjectName(QString::fromLatin1(name));
            SetControlID(box->GetEdit(), editId, kKindEdit);
            SetControlID(box, spinId, kKindSpin);
            row->addWidget(box);
        };
        const auto tool = [&](const char* name, const char* text, int id) {
            auto* button = new QToolButton(group);
            button->setObjectName(QString::fromLatin1(name));
            button->setText(QString::fromLatin1(text));
            button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            SetControlID(button, id, kKindButton);
            row->addWidget(button);
        };
        label("static1", "From");
        spin("scrollBar1", Dlg::kFromSpinId, Dlg::kFromEditId);
        tool("toolButton1", "|<", Dlg::kFirstMeasureId);
        label("static2", "to");
        spin("scrollBar2", Dlg::kToSpinId, Dlg::kToEditId);
        tool("toolButton2", ">|", Dlg::kLastMeasureId);
        label("static3", "measure");
        grid->addWidget(group, 0, 0, 1, 6);

        auto* loop = new QCheckBox(tr("Loop"), widget);
        loop->setObjectName(QStringLiteral("checkBox1"));
        SetControlID(loop, Dlg::kLoopId, kKindCheckBox);
        grid->addWidget(loop, 1, 5);

        const auto button = [&](const char* name, const char* text, int column, int id) {
            auto* push = new QPushButton(tr(text), widget);
            push->setObjectName(QString::fromLatin1(name));
            push->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            // Without this Qt could make a focused button the dialog's default, and Enter would
            // press it.
            push->setAutoDefault(false);
            // Play passes 0 and gets no control ID; it is reached by its object name alone.
            if (id != 0)
                SetControlID(push, id, kKindButton);
            grid->addWidget(push, 2, column);
        };
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
        button("pushButtonPlay", "Play", 1, 0);
        button("pushButton3", "Close", 3, Dlg::kCloseId);
        button("pushButton4", "Cancel", 4, Dlg::kCancelId);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 5);
    }
};

// The spin range takes shorts, so a larger count is clamped instead of wrapping: 40000 becomes
// 32767, where a bare cast would give -25536.
short SpinLimit(int value)
{
    return static_cast<short>(
        std::clamp<int>(value, std::numeric_limits<short>::min(), std::numeric_limits<short>::max()));
}

} // namespace

IMPLEMENT_DYNAMIC(CMidiPlayRangeDialog, CDialog)

CMidiPlayRangeDialog::CMidiPlayRangeDialog(CMidi* midi, CWnd* parent) : CDialog(kTemplateId, parent), m_pMidi(midi)
{
    // Registered during construction, before any window exists; if Create fails, Open deletes the
    // object and the destructor clears the pointer again.
    g_openPlayRangeDialog = this;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new MidiPlayRangeForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        const std::pair<const char*, void (CMidiPlayRangeDialog::*)()> kButtons[] = {
            {"pushButtonPlay", &CMidiPlayRangeDialog::OnPlay},
            {"pushButton3", &CMidiPlayRangeDialog::OnCloseButton},
            {"pushButton4", &CMidiPlayRangeDialog::OnCancelButton},
            {"toolButton1", &CMidiPlayRangeDialog::OnFirstMeasure},
            {"toolButton2", &CMidiPlayRangeDialog::OnLastMeasure}};
        // A name that matches no button in the form is skipped silently, leaving that button
        // without effect. Passing this as the context object ends the connections when the dialog
        // is destroyed.
        for (const auto& entry : kButtons)
            if (auto* button = widget->findChild<QAbstractButton*>(QString::fromLatin1(entry.first)))
                QObject::connect(button, &QAbstractButton::clicked, this,
                                 [this, handler = entry.second] { (this->*handler)(); });
        return widget;
    });
}

CMidiPlayRangeDialog::~CMidiPlayRangeDialog()
{
    // OnClose has usually cleared the pointer already, and a newer dialog may have registered
    // since; the comparison keeps that one's entry.
    if (g_openPlayRangeDialog == this)
        g_openPlayRangeDialog = nullptr;
}

CMidiPlayRangeDialog* CMidiPlayRangeDialog::GetOpen() { return g_openPlayRangeDialog; }

void CMidiPlayRangeDialog::Open(CMidi& midi)
{
    // A second window is not created; the open one switches to this model and reloads its range,
    // dropping numbers typed but not applied.
    if (CMidiPlayRangeDialog* open = GetOpen()) {
        open->SetMidi(&midi);
        return;
    }
    auto* dialog = new CMidiPlayRangeDialog(&midi, nullptr);
    if (!dialog->Create(kTemplateId, nullptr)) {
        delete dialog;
        return;
    }
    dialog->ShowWindow(SW_SHOW);
}

void CMidiPlayRangeDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange runs on each UpdateData, but the spin members attach to their controls only the
    // first time.
    if (m_spinTo.HandleWidget() == nullptr) {
        DDX_Control(pDX, kToSpinId, m_spinTo);
        DDX_Control(pDX, kFromSpinId, m_spinFrom);
    }
    DDX_Text(pDX, kFromEditId, m_nFrom);
    if (HasMeasures())
        DDV_MinMaxInt(pDX, m_nFrom, m_nFirst, m_nLast);
    DDX_Text(pDX, kToEditId, m_nTo);
    // "To" is checked against the "From" read just above, so the order of the two matters: with 10
    // measures and From 4, To must lie in 4 to 10.
    if (HasMeasures())
        DDV_MinMaxInt(pDX, m_nTo, m_nFrom, m_nLast);
    DDX_Check(pDX, kLoopId, m_bLoop);
}

BOOL CMidiPlayRangeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* widget = HandleWidget())
        widget->setWindowFlag(Qt::Tool);
    // A dialog without a model closes itself at once; Fill would dereference the null pointer.
    if (m_pMidi == nullptr) {
        OnClose();
        return FALSE;
    }
    Fill();
    return TRUE;
}

void CMidiPlayRangeDialog::Fill()
{
    m_nFirst = 1;
    m_nLast = m_pMidi->GetMeasureCount();
    // The model's 0-based bounds become 1-based and are cut to the last measure: bounds 2 and 5 of
    // 10 measures show 3 to 6, while bounds 7 and 9 of a piece with 5 measures show 5 to 5. With
    // no measures m_nLast is 0, both numbers become 0 and HasMeasures is false.
    m_nFrom = std::min(m_pMidi->IsWholePiece() ? 1 : m_pMidi->GetRangeBound1() + 1, m_nLast);
    m_nTo = m_pMidi->IsWholePiece() ? m_nLast : std::min(m_pMidi->GetRangeBound2() + 1, m_nLast);
    m_bLoop = m_pMidi->IsLoop() ? 1 : 0;
    m_spinFrom.SetBuddy(GetDlgItem(kFromEditId));
    m_spinTo.SetBuddy(GetDlgItem(kToEditId));
    // Without measures the edits can show only the 0 they hold.
    const short lower = SpinLimit(HasMeasures() ? m_nFirst : m_nLast);
    for (CSpinButtonCtrl* spin : {&m_spinFrom, &m_spinTo})
        spin->SetRange(lower, SpinLimit(m_nLast));
    UpdateData(FALSE);
    ShowInSpins();
}

void CMidiPlayRangeDialog::ShowInSpins()
{
    // The exchange writes the edits quietly; the spin boxes show them too.
    m_spinFrom.SetPos(m_nFrom);
    m_spinTo.SetPos(m_nTo);
}

void CMidiPlayRangeDialog::Follow(CMidi* midi)
{
    // Null is filtered out here because SetMidi would take it as a request to close.
    if (CMidiPlayRangeDialog* open = GetOpen(); open != nullptr && midi != nullptr)
        open->SetMidi(midi);
}

void CMidiPlayRangeDialog::SetMidi(CMidi* midi)
{
    if (midi == nullptr) {
        OnClose();
        return;
    }
    m_pMidi = midi;
    Fill();
}

// TRUE means that the input was accepted, not that something was written: without a model or
// measures it returns TRUE and changes nothing, so Close still works on an empty piece.
BOOL CMidiPlayRangeDialog::Apply()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (m_pMidi == nullptr || !HasMeasures())
        return TRUE;
    m_pMidi->SetPlayRange(m_nFrom - 1, m_nTo - 1);
    // Choosing the first to the last measure by hand counts as the whole piece, so Fill later
    // shows the full span even if the measure count has changed.
    m_pMidi->SetWholePiece(m_nFrom == m_nFirst && m_nTo == m_nLast);
    m_pMidi->SetLoop(m_bLoop != 0);
    NotifyDocument();
    return TRUE;
}

// Dereferences m_pMidi, so callers check it first. A document of another type is not told.
void CMidiPlayRangeDialog::NotifyDocument()
{
    if (auto* document = dynamic_cast<CMelvane4Doc*>(m_pMidi->GetDocument()))
        document->OnPlayRangeChanged();
}

void CMidiPlayRangeDialog::OnPlay()
{
    if (m_pMidi == nullptr)
        return;
    // Read before Apply, which notifies the document. If playback was already running, Play only
    // applies the new range and leaves OnPlayPause uncalled.
    const bool wasPlaying = m_pMidi->IsPlaying();
    if (!Apply() || wasPlaying)
        return;
    if (auto* document = dynamic_cast<CMelvane4Doc*>(m_pMidi->GetDocument()))
        document->OnPlayPause();
}

void CMidiPlayRangeDialog::OnCloseButton()
{
    // A refused range keeps the dialog open so that the numbers can be corrected.
    if (Apply())
        OnClose();
}

// Does not bring back the range from before the dialog opened: it sets the full span, marks the
// whole piece and turns looping off, then closes. The typed numbers are not read, so invalid input
// cannot block it.
void CMidiPlayRangeDialog::OnCancelButton()
{
    if (m_pMidi != nullptr && HasMeasures()) {
        m_pMidi->SetPlayRange(m_nFirst - 1, m_nLast - 1);
        m_pMidi->SetWholePiece(true);
        m_pMidi->SetLoop(false);
        NotifyDocument();
    }
    OnClose();
}

// Changes only the member, the edit and the spin box; the model gets the new start with the next
// Apply.
void CMidiPlayRangeDialog::OnFirstMeasure()
{
    m_nFrom = m_nFirst;
    SetDlgItemInt(kFromEditId, static_cast<UINT>(m_nFrom), TRUE);
    m_spinFrom.SetPos(m_nFrom);
}

void CMidiPlayRangeDialog::OnLastMeasure()
{
    m_nTo = m_nLast;
    SetDlgItemInt(kToEditId, static_cast<UINT>(m_nTo), TRUE);
    m_spinTo.SetPos(m_nTo);
}

void CMidiPlayRangeDialog::OnClose()
{
    // Runs once: the window may report its close after the handler that
    // closed it.
    if (m_bClosed)
        return;
    m_bClosed = true;
    // Cleared before the window goes, so that an Open from here on creates a new dialog instead of
    // refilling this one.
    if (g_openPlayRangeDialog == this)
        g_openPlayRangeDialog = nullptr;
    // Called on the base by name: this class's own OnCancel leads back to OnClose, which would
    // return at m_bClosed and skip the base's work.
    CDialog::OnCancel();
    DestroyWindow();
    // Deleted once the handler that closed it has returned.
    deleteLater();
}

} // namespace jx
