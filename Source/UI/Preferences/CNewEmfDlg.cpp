/*
 * Collects the settings of a new score or part and hands them back in public members. OnInitDialog
 * restores the remembered system type, trims the combo's texts and entries, and takes the layout
 * numbers from a template or from the stored options. A later change of type goes through
 * OnTypeChange: controls to members, template to members, members back to controls. OnOK does a
 * last exchange and, for the custom type, writes the layout into m_template. In new-part mode the
 * combo is shortened, so a list position must pass through TemplateIndexOfShown before it can
 * index the template table.
 */
#include "CNewEmfDlg.h"

#include "CDataExchange.h"
#include "CDialogDocumentPageSetup.h"
#include "CTempoDlg.h"
#include "Controls/CComboBox.h"
#include "Controls/JXQtDialog.h"
#include "NewScoreForm.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CScore.h"
#include "TextTable.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace jx {

namespace {

constexpr UINT kIdsNewPartCaption = 43;
constexpr UINT kIdsNewPartTypeLabel = 42;
// Characters before a list text that the list never shows.
constexpr int kHiddenPrefix = 5;

constexpr int kLayoutEditIds[] = {CNewEmfDlg::kStavesEditId,        CNewEmfDlg::kSystemsEditId,
                                  CNewEmfDlg::kStaffSpacingEditId,  CNewEmfDlg::kSystemSpacingEditId,
                                  CNewEmfDlg::kLineSpacingEditId,   CNewEmfDlg::kMeasuresEditId};
constexpr int kLayoutSpinIds[] = {CNewEmfDlg::kStavesSpinId,       CNewEmfDlg::kSystemsSpinId,
                                  CNewEmfDlg::kStaffSpacingSpinId, CNewEmfDlg::kSystemSpacingSpinId,
                                  CNewEmfDlg::kLineSpacingSpinId,  CNewEmfDlg::kMeasuresSpinId};

// Paper sizes in 1/360 mm, portrait.
constexpr std::int32_t kA4Width = 75600, kA4Height = 106920;
// An inch is 25.4 * 360 = 9144 units, so 8.5 by 14 inches gives 77724 by 128016.
constexpr std::int32_t kLegalWidth = 77724, kLegalHeight = 128016;
constexpr std::int32_t kLetterWidth = 77724, kLetterHeight = 100584;

// The range check directly follows the transfer it belongs to, since a failed check returns the
// focus to the control exchanged last.
void ExchangeInt(CDataExchange* pDX, int id, int& value, int minimum, int maximum)
{
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, minimum, maximum);
}

} // namespace

IMPLEMENT_DYNAMIC(CNewEmfDlg, CDialog)

CNewEmfDlg::CNewEmfDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // These are the lower limits used in DoDataExchange, so the first exchange, which runs before
    // a template is applied, already has values in range.
    m_params.staffSpacing = 72;
    m_params.systemSpacing = 120;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(MakeNewScoreForm(), owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CNewEmfDlg::~CNewEmfDlg() = default;

INT_PTR CNewEmfDlg::DoModal()
{
    m_bNewScoreMode = true;
    return RunModal();
}

INT_PTR CNewEmfDlg::DoModalNewPart(const CScore* score)
{
    m_bNewScoreMode = false;
    if (score != nullptr) {
        m_params.title = score->GetTitle();
        m_params.composer = score->GetComposer();
    }
    return RunModal();
}

bool CNewEmfDlg::RunForNewScore(CNewScoreParams& params, CNewScoreStaffData& staves, CPageFormatList& formats)
{
    CNewEmfDlg dialog(nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    params = dialog.m_params;
    staves = dialog.m_template;
    formats = dialog.m_pageFormats;
    return true;
}

INT_PTR CNewEmfDlg::RunModal()
{
    // The qualified call skips this class's own DoModal, which would switch new-part mode back to
    // new-score mode.
    return CDialog::DoModal();
}

void CNewEmfDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_lineSpacingSpin.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kLineSpacingSpinId, m_lineSpacingSpin);
    ExchangeInt(pDX, kStavesEditId, m_nStaves, 1, kStaffLimit);
    ExchangeInt(pDX, kSystemsEditId, m_nSystems, 1, 32);
    ExchangeInt(pDX, kMeasuresEditId, m_nMeasures, 1, 16);
    ExchangeInt(pDX, kStaffSpacingEditId, m_params.staffSpacing, 72, 720);
    ExchangeInt(pDX, kSystemSpacingEditId, m_params.systemSpacing, 120, 1200);
    if (m_stavesSpin.GetSafeHwnd() == nullptr) {
        DDX_Control(pDX, kStavesSpinId, m_stavesSpin);
        DDX_Control(pDX, kSystemsSpinId, m_systemsSpin);
        DDX_Control(pDX, kMeasuresSpinId, m_measuresSpin);
        DDX_Control(pDX, kStaffSpacingSpinId, m_staffSpacingSpin);
        DDX_Control(pDX, kSystemSpacingSpinId, m_systemSpacingSpin);
    }
    DDX_Text(pDX, kTitleEditId, m_params.title);
    DDX_Text(pDX, kComposerEditId, m_params.composer);
    // During the dialog templateChoice is a position in the shown list. In new-part mode it
    // becomes a template index only at the end of OnOK.
    DDX_CBIndex(pDX, kSystemTypeComboId, m_params.templateChoice);
    DDX_Check(pDX, kInsertClefsId, m_params.insertClefs);
    ExchangeInt(pDX, kLineSpacingEditId, m_nLineSpacing, 18, 180);
    DDX_Text(pDX, kPartNameEditId, m_params.partName);
    DDX_Check(pDX, kTitleFlagId, m_params.titleShown);
    DDX_Check(pDX, kComposerFlagId, m_params.composerShown);
}

BOOL CNewEmfDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_params.templateChoice = GetProgramOption(kOptionSystemType, 0);
    if (m_params.templateChoice == kCustomType)
        ReadCustomLayout();

    // The offered marks, then the texts without their hidden prefix.
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kSystemTypeComboId));
    const int count = combo != nullptr ? combo->GetCount() : 0;
    m_offered.assign(static_cast<std::size_t>(count), false);
    // Each text is replaced at its own position, so the indices of m_offered keep matching the
    // list. A text made of "+", four more characters and "Piano" is marked as offered and shown as
    // "Piano".
    for (int i = count - 1; i >= 0; --i) {
        CString text;
        combo->GetLBText(i, text);
        m_offered[static_cast<std::size_t>(i)] = text.Left(1) == "+";
        combo->DeleteString(i);
        combo->InsertString(i, text.Mid(kHiddenPrefix));
    }

    // The paper kind must be settled before a template is filled, because FillTemplate picks the
    // paper variant from it.
    NormalizePaper();
    m_lineSpacingSpin.SetBuddy(GetDlgItem(kLineSpacingEditId));
    m_stavesSpin.SetBuddy(GetDlgItem(kStavesEditId));
    m_systemsSpin.SetBuddy(GetDlgItem(kSystemsEditId));
    m_measuresSpin.SetBuddy(GetDlgItem(kMeasuresEditId));
    m_staffSpacingSpin.SetBuddy(GetDlgItem(kStaffSpacingEditId));
    m_systemSpacingSpin.SetBuddy(GetDlgItem(kSystemSpacingEditId));
    m_stavesSpin.SetRange32(1, kStaffLimit);
    m_nStaves = std::clamp(m_nStaves, 1, kStaffLimit);

    // Every type the list holds is restored, "Custom" too; anything else
    // opens on the first type.
    int firstTemplate = 0;
    if (m_bNewScoreMode) {
        if (m_params.templateChoice < 0 || m_params.templateChoice >= count)
            m_params.templateChoice = 0;
        firstTemplate = m_params.templateChoice;
    } else {
        m_params.templateChoice = 0;
        // Both loops run from the end, so a deletion never shifts an entry still to be tested and
        // n stays valid for m_offered. With marks at 1 and 4 the list ends up with two entries,
        // and position 0 stands for template 1.
        for (int i = count - 1; i >= kNewPartEntries; --i)
            combo->DeleteString(i);
        for (int n = std::min(count, kNewPartEntries) - 1; n >= 0; --n)
            if (!m_offered[static_cast<std::size_t>(n)])
                combo->DeleteString(n);
        // With no entry marked the lookup gives -1, which is turned into template 0.
        firstTemplate = std::max(TemplateIndexOfShown(0), 0);
    }
    if (combo != nullptr)
        combo->SetCurSel(m_params.templateChoice);

    if (firstTemplate == kCustomType) {
        // The remembered custom layout stays; the staves come from the entry.
        FillTemplate(firstTemplate);
        EnableLayoutControls(true);
    } else {
        ApplyTemplate(firstTemplate, true);
    }
    // The ranges have to be in place before ShowLayout sets the positions, because a spin control
    // limits a position to its range.
    m_systemsSpin.SetRange32(1, 32);
    m_measuresSpin.SetRange32(1, 16);
    m_staffSpacingSpin.SetRange32(72, 720);
    m_systemSpacingSpin.SetRange32(120, 1200);
    m_lineSpacingSpin.SetRange32(18, 180);

    if (!m_bNewScoreMode) {
        for (int id : {kTitleEditId, kComposerEditId, kTempoId})
            if (CWnd* item = GetDlgItem(id))
                item->EnableWindow(FALSE);
        SetWindowText(GetTextTableEntry(kIdsNewPartCaption));
        SetDlgItemText(kSystemTypeLabelId, GetTextTableEntry(kIdsNewPartTypeLabel));
    }
    UpdateData(FALSE);
    ShowLayout();

    // Connected only now: choosing the opening type is not a change.
    if (auto* items = combo != nullptr ? qobject_cast<QComboBox*>(combo->HandleWidget()) : nullptr)
        QObject::connect(items, &QComboBox::currentIndexChanged, m_pWindowWidget, [this] { OnTypeChange(); });
    // The window widget is the context object of these connections, so Qt drops them when it is
    // destroyed and no handler runs on this dialog afterwards.
    if (auto* pageSetup = qobject_cast<QPushButton*>(GetDlgItem(kPageSetupId)->HandleWidget()))
        QObject::connect(pageSetup, &QPushButton::clicked, m_pWindowWidget, [this] { OnPageSetup(); });
    if (auto* tempo = qobject_cast<QPushButton*>(GetDlgItem(kTempoId)->HandleWidget()))
        QObject::connect(tempo, &QPushButton::clicked, m_pWindowWidget, [this] { OnTempo(); });
    SetHeightSizing(kSizingFixed);
    return TRUE;
}

// Starts from a default page format and forces orientation 0 with the matching portrait size. Kind
// 3 is changed to 0; any kind other than 1 and 2 gets the letter size.
void CNewEmfDlg::NormalizePaper()
{
    m_pageFormat = CPageFormat();
    if (m_pageFormat.m_nPaperKind == 3)
        m_pageFormat.m_nPaperKind = 0;
    m_pageFormat.m_nOrientation = 0;
    switch (m_pageFormat.m_nPaperKind) {
    case 1:
        m_pageFormat.m_nWidth = kA4Width;
        m_pageFormat.m_nHeight = kA4Height;
        break;
    case 2:
        m_pageFormat.m_nWidth = kLegalWidth;
        m_pageFormat.m_nHeight = kLegalHeight;
        break;
    default:
        m_pageFormat.m_nWidth = kLetterWidth;
        m_pageFormat.m_nHeight = kLetterHeight;
        break;
    }
}

// Counts marked entries until the wanted one is reached: with marks at 1, 4 and 6, position 1
// passes entry 1 and returns 4. A position beyond the marks comes back unchanged as long as at
// least one entry is marked.
int CNewEmfDlg::TemplateIndexOfShown(int shown) const
{
    int marked = 0;
    for (int n = 0; n < kNewPartEntries && n < static_cast<int>(m_offered.size()); ++n)
        if (m_offered[static_cast<std::size_t>(n)]) {
            if (marked == shown)
                return n;
            ++marked;
        }
    return marked == 0 ? -1 : shown;
}

// An index outside the table leaves m_template as it was. The last argument is 1 for paper kind 1,
// the A4 case of NormalizePaper, and 0 for the others.
void CNewEmfDlg::FillTemplate(int index)
{
    if (index >= 0 && index < m_table.GetCount())
        m_template.FromTemplate(m_table, index, m_pageFormat.m_nPaperKind == 1 ? 1 : 0);
}

void CNewEmfDlg::ApplyTemplate(int index, bool apply)
{
    // For the custom type without apply, neither m_template nor the layout numbers change;
    // OnTypeChange then reads the stored layout itself.
    if ((index != kCustomType || apply) && index >= 0 && index < m_table.GetCount()) {
        FillTemplate(index);
        // At least 1, so that the index of the last staff below cannot fall to -1 for a template
        // without staves.
        const int staves = std::max<int>(m_template.staffCount, 1);
        m_nSystems = m_template.systemsPerPage;
        m_nMeasures = m_template.headerValue;
        m_params.staffSpacing = m_template.staves[0].spacing;
        m_nStaves = m_template.staffCount;
        // The last staff's spacing serves as the system spacing, the same convention OnOK writes.
        // With three staves, staves[0] gives the staff spacing and staves[2] the system spacing;
        // with one staff both come from the same entry.
        m_params.systemSpacing = m_template.staves[static_cast<std::size_t>(staves - 1)].spacing;
        m_nLineSpacing = m_template.staves[0].size;
    }
    EnableLayoutControls(index == kCustomType);
}

void CNewEmfDlg::EnableLayoutControls(bool enable)
{
    for (int id : kLayoutEditIds)
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(enable ? TRUE : FALSE);
    for (int id : kLayoutSpinIds)
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(enable ? TRUE : FALSE);
    if (CWnd* clefs = GetDlgItem(kInsertClefsId))
        clefs->EnableWindow(enable ? TRUE : FALSE);
}

void CNewEmfDlg::ReadCustomLayout()
{
    m_nStaves = std::clamp(GetProgramOption(kOptionCustomStaves, 2), 1, kStaffLimit);
    m_nSystems = GetProgramOption(kOptionCustomSystems, 3);
    m_nMeasures = GetProgramOption(kOptionCustomMeasures, 4);
    m_params.staffSpacing = GetProgramOption(kOptionCustomStaffSpacing, 317);
    m_params.systemSpacing = GetProgramOption(kOptionCustomSystemSpacing, 400);
    m_nLineSpacing = GetProgramOption(kOptionCustomLineSpacing, 50);
}

// Writes the same six options ReadCustomLayout reads. OnOK calls it for the custom type only, so
// cancelling leaves the stored layout untouched.
void CNewEmfDlg::StoreCustomLayout() const
{
    SetProgramOption(kOptionCustomStaves, m_nStaves);
    SetProgramOption(kOptionCustomSystems, m_nSystems);
    SetProgramOption(kOptionCustomMeasures, m_nMeasures);
    SetProgramOption(kOptionCustomStaffSpacing, m_params.staffSpacing);
    SetProgramOption(kOptionCustomSystemSpacing, m_params.systemSpacing);
    SetProgramOption(kOptionCustomLineSpacing, m_nLineSpacing);
}

void CNewEmfDlg::OnTypeChange()
{
    // The controls are read first, because the UpdateData(FALSE) below rewrites all of them and
    // would otherwise lose a title or name just typed. If a number is out of range, nothing is
    // applied.
    if (!UpdateData(TRUE))
        return;
    const int shown = m_params.templateChoice;
    // Stored at once rather than on OK, so the choice is remembered even if the dialog is then
    // cancelled.
    SetProgramOption(kOptionSystemType, shown);
    const int index = m_bNewScoreMode ? shown : TemplateIndexOfShown(shown);
    ApplyTemplate(index, false);
    // Comes after ApplyTemplate, which has enabled the layout controls but left the numbers alone,
    // and before the exchange that shows them.
    if (index == kCustomType)
        ReadCustomLayout();
    UpdateData(FALSE);
    ShowLayout();
}

void CNewEmfDlg::ShowLayout()
{
    // The exchange wrote the fields quietly; the spin boxes show them too.
    const std::pair<CSpinButtonCtrl*, int> shown[] = {
        {&m_stavesSpin, m_nStaves},
        {&m_systemsSpin, m_nSystems},
        {&m_measuresSpin, m_nMeasures},
        {&m_staffSpacingSpin, m_params.staffSpacing},
        {&m_systemSpacingSpin, m_params.systemSpacing},
        {&m_lineSpacingSpin, m_nLineSpacing}};
    for (const auto& [spin, value] : shown)
        spin->SetPos(value);
}

void CNewEmfDlg::OnOK()
{
    // A failed exchange keeps the dialog open with the user's input in place.
    if (!UpdateData(TRUE))
        return;
    // The system spacing may not be smaller than the staff spacing: 300 for staves and 200 for
    // systems gives 300 for both. This is done before the values go into m_template and the
    // options.
    m_params.systemSpacing = std::max(m_params.systemSpacing, m_params.staffSpacing);
    const int index = m_bNewScoreMode ? m_params.templateChoice : TemplateIndexOfShown(m_params.templateChoice);
    if (index == kCustomType) {
        m_template.staffCount = static_cast<std::uint16_t>(m_nStaves);
        m_template.systemsPerPage = static_cast<std::uint16_t>(m_nSystems);
        m_template.headerValue = static_cast<std::uint16_t>(m_nMeasures);
        for (int s = 0; s < m_nStaves; ++s) {
            NewScoreStaffEntry& staff = m_template.staves[static_cast<std::size_t>(s)];
            // Each staff but the last takes the staff spacing, and the last one the system
            // spacing: three staves with 317 and 400 give 317, 317, 400. The ranges checked by the
            // exchange, up to 1200 for spacings and 180 for the line spacing, fit the narrower
            // types used here.
            staff.spacing = static_cast<std::uint16_t>(s + 1 < m_nStaves ? m_params.staffSpacing
                                                                         : m_params.systemSpacing);
            staff.voiceIndex = static_cast<std::uint8_t>(s);
            staff.size = static_cast<std::uint8_t>(m_nLineSpacing);
        }
        StoreCustomLayout();
    }
    // The caller gets a template index instead of a list position. This must stay the last step,
    // since another exchange would take the value for a position again.
    if (!m_bNewScoreMode)
        m_params.templateChoice = std::max(index, 0);
    EndDialog(IDOK);
}

void CNewEmfDlg::OnPageSetup()
{
    CDialogDocumentPageSetup setup(nullptr);
    setup.m_formats = m_pageFormats;
    setup.m_nPartCount = 1;
    // Only m_pageFormats changes; the paper in m_pageFormat, which decides the template variant,
    // stays as NormalizePaper set it.
    if (setup.DoModal() == IDOK)
        m_pageFormats = setup.m_formats;
}

void CNewEmfDlg::OnTempo()
{
    CTempoDlg tempo(nullptr);
    tempo.m_nBaseNote = m_params.tempoBeatUnit;
    tempo.m_nDots = m_params.tempoDots;
    tempo.m_nTempo = m_params.tempoRate;
    // The tempo goes in and out as beat unit, dots and rate together; cancelling keeps all three
    // old values.
    if (tempo.DoModal() == IDCANCEL)
        return;
    m_params.tempoBeatUnit = tempo.m_nBaseNote;
    m_params.tempoDots = tempo.m_nDots;
    m_params.tempoRate = tempo.m_nTempo;
}

} // namespace jx
