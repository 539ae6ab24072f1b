/*
 * Builds the file settings dialog and moves its values between a MIDI part and the controls. The
 * constructor reads time base, meter, key, tempo and instrument naming from the part into members,
 * and DoDataExchange carries them to the widgets and back. MidiFileForm lays out those widgets and
 * gives them the control IDs the exchange looks them up by. Nothing here writes to the part, so
 * the caller has to take the results from the members after OK.
 */
#include "CMidiFileDialog.h"

#include "CDataExchange.h"
#include "CMidi.h"
#include "CMidiMetaEvent.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "MidiColumnForm.h"
#include "Skeleton/CScore.h"
#include "Tables/InstrumentNameSets.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QLabel>
#include <QSpacerItem>

#include <cctype>
#include <string>

namespace jx {

namespace {

// Suggestions only: the combo box is editable, so other values can be typed and are checked by
// GetTimeBase and the range test.
constexpr const char* kTimeBases[] = {"48", "72", "96", "120", "144", "168", "192", "216", "240", "360", "480"};

// Tempo, meter, key and buttons come ready made from MakeMidiColumnForm; this form places them in
// its grid and adds the time base and the instrument system.
class MidiFileForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CMidiFileDialog", text); };
        widget->setObjectName(QStringLiteral("CMidiFileDialog"));
        widget->setWindowTitle(tr("File Settings"));
        widget->resize(505, 175);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        const auto label = [&](const char* text, const char* name) {
            auto* shown = new QLabel(tr(text), widget);
            shown->setObjectName(QString::fromLatin1(name));
            return shown;
        };
        const MidiColumnForm form =
            MakeMidiColumnForm(widget, {"CMidiFileDialog", "label_7", "horizontalLayout_2", "horizontalLayout"});

        grid->addWidget(form.tempoLabel, 0, 0);
        grid->addWidget(form.tempo, 0, 1);
        grid->addWidget(form.tempoBar, 0, 2, 1, 3);
        grid->addWidget(form.buttons, 0, 5, 4, 1, Qt::AlignTop);

        grid->addWidget(label("Time Base:", "label_8"), 1, 0);
        auto* timeBase = new QComboBox(widget);
        timeBase->setObjectName(QStringLiteral("comboBoxTimeBase"));
        timeBase->setEditable(true);
        for (const char* ticks : kTimeBases)
            timeBase->addItem(QString::fromLatin1(ticks));
        // The ID must match the one used in DoDataExchange, or the exchange cannot find this
        // widget.
        SetControlID(timeBase, CMidiFileDialog::kTimeBaseId, kKindEditComboBox);
        grid->addWidget(timeBase, 1, 1, 1, 2);
        grid->addWidget(label("ticks / quarter note", "label_9"), 1, 3, 1, 2);
        grid->addItem(new QSpacerItem(116, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 4);

        grid->addWidget(form.meterLabel, 3, 0);
        grid->addLayout(form.meter, 3, 1, 1, 2);
        grid->addWidget(form.keyLabel, 5, 0);
        grid->addWidget(form.key, 5, 1, 1, 2);
        grid->addLayout(form.modes, 5, 3);

        grid->addWidget(label("Instruments identification system:", "label_4"), 6, 0, 1, 3);
        auto* idSystem = new QComboBox(widget);
        idSystem->setObjectName(QStringLiteral("comboBoxIdSystem"));
        // Entries are added in the order of the name set constants, because DDX_CBIndex exchanges
        // the entry's index with m_nIdSystem, which holds the score's set number. Sorting or
        // skipping entries would shift that match.
        for (int set = kNameSetGeneralMidi; set <= kNameSetCustomPrograms; ++set)
            idSystem->addItem(QString::fromUtf8(static_cast<const char*>(GetNameSetLabel(set))));
        SetControlID(idSystem, CMidiFileDialog::kIdSystemId, kKindComboBox);
        grid->addWidget(idSystem, 6, 3, 1, 3);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CMidiFileDialog, CMidiColumnDialog)

CMidiFileDialog::CMidiFileDialog(CMidiPart* part, CWnd* parent) : CMidiColumnDialog(kTemplateId, parent)
{
    // Set before the early return below, so the dialog has its form even without a part or model.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new MidiFileForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
    const CMidi* midi = part ? part->GetMidi() : nullptr;
    if (!midi)
        return;
    m_strTimeBase = std::to_string(midi->GetDivision()).c_str();
    // Meter and key come from the first measure column. A part without one keeps the base class's
    // values for them and takes the tempo from the model's default tempo event, if there is one.
    if (const CMidiSystem* first = part->GetFirstSystem()) {
        m_nTimeSigNum = first->GetNumerator();
        m_nTimeSigDen = first->GetDenominator();
        TakeKeyOf(*first);
        m_nTempo = TempoAt(*first);
    } else if (const CMidiTempo* tempo = midi->GetDefaultTempoEvent()) {
        m_nTempo = tempo->GetBPM();
    }
    if (CScore* score = midi->GetScore())
        m_nIdSystem = score->GetVoiceTable().GetInstrumentNameSet();
}

void CMidiFileDialog::DoDataExchange(CDataExchange* pDX)
{
    CMidiColumnDialog::DoDataExchange(pDX);
    // The exchange runs for loading and for saving, but the control may be attached just once.
    if (m_comboTimeBase.HandleWidget() == nullptr)
        DDX_Control(pDX, kTimeBaseId, m_comboTimeBase);
    DDX_CBIndex(pDX, kIdSystemId, m_nIdSystem);
    // Must come before the range check, since GetTimeBase parses m_strTimeBase, which this line
    // fills when saving.
    DDX_CBString(pDX, kTimeBaseId, m_strTimeBase);
    // Every tick of the model is counted in the time base.
    DDV_MinMaxInt(pDX, GetTimeBase(), 1, kLargestTimeBase);
}

BOOL CMidiFileDialog::OnInitDialog()
{
    // The base class goes first, so that the controls exist before InitColumnControls works on
    // them.
    CMidiColumnDialog::OnInitDialog();
    InitColumnControls();
    SetHeightSizing(kSizingFixed);
    return TRUE;
}

// Trims blanks and accepts digits alone, so signs and decimal points give 0, which the range check
// then refuses. For " 480 " the value grows 4, 48, 480.
int CMidiFileDialog::GetTimeBase() const
{
    CString text = m_strTimeBase;
    text.TrimLeft();
    text.TrimRight();
    // Five characters are enough for 32767 and keep the sum at 99999 or less, so it cannot
    // overflow an int. Leading zeros count towards the five.
    if (text.IsEmpty() || text.GetLength() > 5)
        return 0;
    int value = 0;
    for (int k = 0; k < text.GetLength(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k])))
            return 0;
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

} // namespace jx
