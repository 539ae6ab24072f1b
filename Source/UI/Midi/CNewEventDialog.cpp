/*
 * Fills two combo boxes from tables of MIDI status bytes and text ids and turns the chosen rows
 * back into numbers. OnInitDialog builds the kind list from m_nTypeMask and m_nType, so both must
 * be set before the dialog runs. A change of kind goes through OnTypeChanged, which rebuilds the
 * subtype list, and OnOK reads both choices back. Rows carry their number as item data, because
 * entries are skipped and a row index says nothing about the value.
 */
#include "CNewEventDialog.h"

#include "CDataExchange.h"
#include "CMidiTrackEvent.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace jx {

namespace {

constexpr int kStatusControlChange = 176;
constexpr int kStatusMeta = 255;
// Controller names have consecutive ids from here: controller 7 is 20580 + 7 = 20587.
constexpr UINT kIdsFirstControllerName = 20580;
// Equals 20580 + 3, so OnTypeChanged compares controller 3 with its own text and leaves it out of
// the list.
constexpr UINT kIdsUndefinedController = 20583;
constexpr int kMetaEndOfTrack = 47;
constexpr int kMetaTempo = 81;
constexpr int kMetaTimeSignature = 88;
constexpr UINT kIdsUndefinedMetaType = 20521;

// A row is offered when its mask shares at least one bit with m_nTypeMask; 0x0003 answers to
// either of two bits. The status becomes the row's item data and, after OK, m_nType.
struct EventKind {
    std::uint16_t mask;
    int status;
};

// The kinds in list order with the mask bits that offer them; system
// exclusive has a row for each of its two status bytes.
constexpr EventKind kEventKinds[] = {
    {0x0003, 144}, {0x0004, 176}, {0x0010, 240}, {0x0010, 247}, {0x0020, 192},
    {0x0040, 160}, {0x0080, 208}, {0x0100, 224}, {0x0008, 255},
};

// The meta types that have names of their own.
constexpr UINT MetaTypeTextId(int type)
{
    // Types 0 to 7 have consecutive ids, 20506 to 20513; the rest follow no formula and are listed
    // singly.
    if (type >= 0 && type <= 7)
        return 20506 + static_cast<UINT>(type);
    switch (type) {
    case 8: return 20542;
    case 9: return 20541;
    case 32: return 20514;
    case 33: return 20540;
    case kMetaEndOfTrack: return 20515;
    case kMetaTempo: return 20516;
    case 84: return 20517;
    case kMetaTimeSignature: return 20518;
    case 89: return 20519;
    case 127: return 20520;
    // A type without a name gets the id whose text OnTypeChanged filters out.
    default: return kIdsUndefinedMetaType;
    }
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

class NewEventForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CNewEventDialog", text); };
        widget->setObjectName(QStringLiteral("CNewEventDialog"));
        widget->setWindowTitle(tr("Create New Event"));
        widget->resize(358, 349);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* typeLabel = new QLabel(tr("Event Type:"), widget);
        typeLabel->setObjectName(QStringLiteral("labelEventType"));
        SetControlID(typeLabel, 20878, kKindStatic);
        grid->addWidget(typeLabel, 0, 0);
        auto* type = new QComboBox(widget);
        type->setObjectName(QStringLiteral("comboBoxEventType"));
        SetControlID(type, CNewEventDialog::kTypeId, kKindComboBox);
        grid->addWidget(type, 1, 0);
        auto* subtypeLabel = new QLabel(tr("Event Subtype:"), widget);
        subtypeLabel->setObjectName(QStringLiteral("labelEventSubtype"));
        SetControlID(subtypeLabel, CNewEventDialog::kSubtypeLabelId, kKindStatic);
        grid->addWidget(subtypeLabel, 2, 0);
        auto* subtype = new QComboBox(widget);
        subtype->setObjectName(QStringLiteral("comboBoxEventSubtype"));
        SetControlID(subtype, CNewEventDialog::kSubtypeId, kKindComboBox);
        grid->addWidget(subtype, 3, 0);
        // The expanding spacer takes the spare height, so the two label and list pairs stay
        // together at the top.
        grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setOrientation(Qt::Vertical);
        SetControlID(buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(buttons, 0, 1, 5, 1);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CNewEventDialog, CDialog)

CNewEventDialog::CNewEventDialog(CWnd* pParent) : CDialog(kTemplateId, pParent)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new NewEventForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CNewEventDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // DoDataExchange runs on every UpdateData, but the control members are bound once, while the
    // combo box has no widget yet.
    if (m_comboType.HandleWidget() == nullptr) {
        DDX_Control(pDX, kSubtypeLabelId, m_labelSubtype);
        DDX_Control(pDX, kTypeId, m_comboType);
        DDX_Control(pDX, kSubtypeId, m_comboSubtype);
    }
}

BOOL CNewEventDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_comboType.ResetContent();
    m_comboSubtype.ResetContent();
    int selected = -1;
    for (const EventKind& kind : kEventKinds) {
        // Both system exclusive rows share bit 0x0010 and come or go together: a mask of 0x0018
        // lists 240, 247 and 255.
        if ((m_nTypeMask & kind.mask) == 0)
            continue;
        const int row = m_comboType.AddString(CMidiTrackEvent::GetMidiStatusName(kind.status));
        m_comboType.SetItemData(row, static_cast<DWORD_PTR>(kind.status));
        if (kind.status == m_nType && selected < 0)
            selected = row;
    }
    // A preselection that is not offered falls back to the first row; an empty list keeps -1,
    // which OnTypeChanged and OnOK turn into status 0.
    if (selected < 0 && m_comboType.GetCount() > 0)
        selected = 0;
    m_comboType.SetCurSel(selected);
    // Connected after the first selection, so filling the list does not run the handler; the
    // direct call below does the first subtype fill.
    if (auto* combo = qobject_cast<QComboBox*>(m_comboType.HandleWidget()))
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                         [this] { OnTypeChanged(); });
    OnTypeChanged();
    return TRUE;
}

void CNewEventDialog::OnTypeChanged()
{
    const int row = m_comboType.GetCurSel();
    const int status = row >= 0 ? static_cast<int>(m_comboType.GetItemData(row)) : 0;
    m_comboSubtype.ResetContent();
    const auto add = [&](const CString& name, int value) {
        const int added = m_comboSubtype.AddString(name);
        m_comboSubtype.SetItemData(added, static_cast<DWORD_PTR>(value));
    };
    if (status == kStatusControlChange) {
        // Unnamed controllers carry the family's "undefined" name.
        const CString undefined = LoadText(kIdsUndefinedController);
        for (int number = 0; number <= 127; ++number) {
            const CString name = LoadText(kIdsFirstControllerName + static_cast<UINT>(number));
            if (name != undefined)
                add(name, number);
        }
    } else if (status == kStatusMeta) {
        // With both flags set the list holds just 81 and 88; one flag alone leaves all the named
        // types but end of track.
        const bool tempoAndTimeOnly = m_bScoreLinked && m_bMetaTrack;
        const CString undefined = LoadText(kIdsUndefinedMetaType);
        for (int type = 0; type <= 127; ++type) {
            if (type == kMetaEndOfTrack)
                continue;
            if (tempoAndTimeOnly && type != kMetaTempo && type != kMetaTimeSignature)
                continue;
            const CString name = LoadText(MetaTypeTextId(type));
            if (name != undefined)
                add(name, type);
        }
    }
    const bool subtypes = status == kStatusControlChange || status == kStatusMeta;
    // The first row is taken afresh on each change of kind, so an earlier subtype choice does not
    // carry over.
    if (subtypes)
        m_comboSubtype.SetCurSel(0);
    m_comboSubtype.EnableWindow(subtypes);
    m_labelSubtype.EnableWindow(subtypes);
}

// Stores the choice before CDialog::OnOK ends the dialog, while the combo boxes can still be read.
void CNewEventDialog::OnOK()
{
    const int row = m_comboType.GetCurSel();
    m_nType = row >= 0 ? static_cast<int>(m_comboType.GetItemData(row)) : 0;
    m_nSubtype = 0;
    const int subtype = m_comboSubtype.GetCurSel();
    // Other kinds keep the 0 set above. The item data matters here: in the list of tempo and time
    // signature, row 1 yields 88.
    if ((m_nType == kStatusControlChange || m_nType == kStatusMeta) && subtype >= 0)
        m_nSubtype = static_cast<int>(m_comboSubtype.GetItemData(subtype));
    CDialog::OnOK();
}

} // namespace jx
