/*
 * Runs a dialog that arranges drum patterns from a library into measure ranges of a drum track.
 * BuildLibrary reads the pattern files into m_library, FillTable shows them, and the insert
 * buttons put them into m_drumTrack. Handlers that change the track and keep the dialog open call
 * RefreshRanges, which rebuilds the range list and, through OnRangeSelectionChanged and
 * UpdateRangeControls, the Begin and End fields. m_bUpdating is set during such writes, so the Qt
 * signals they cause are not taken for user edits. Measures count from 0 in the track and from 1
 * in the fields.
 */
#include "CSelectAutoDrumPtrn.h"

#include "AfxMessageBox.h"
#include "CDataExchange.h"
#include "CTextPrompt.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

constexpr UINT kIdsEnterPatternName = 61467;
// Limits the insert position only; Begin and End take their limits from the track.
constexpr int kLastMeasureNo = 999;
constexpr int kRangeTabStop = 70;

QString TrAutoDrum(const char* text)
{
    return QCoreApplication::translate("CSelectAutoDrumPtrn", text);
}

class SelectAutoDrumForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = TrAutoDrum;
        widget->setObjectName(QStringLiteral("CSelectAutoDrumPtrn"));
        widget->setWindowTitle(tr("Automatic Drum Track"));
        widget->resize(921, 420);
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        const auto button = [&](const char* text, const char* name, int id) {
            auto* b = new QPushButton(tr(text), widget);
            b->setObjectName(QString::fromLatin1(name));
            // Push buttons in a Qt dialog are auto-default otherwise, and Enter in a field could
            // press one of them.
            b->setAutoDefault(false);
            // Clone and Delete pass 0 and get no control id; OnInitDialog finds its buttons by
            // object name, so they are connected all the same.
            if (id != 0)
                SetControlID(b, id, kKindButton);
            return b;
        };
        // The spin box and its edit line get separate ids: range and position go through the spin
        // control, the text through DDX_Text.
        const auto spin = [&](const char* name, int spinId, int editId) {
            auto* s = new JXQtSpinBox(widget);
            s->setObjectName(QString::fromLatin1(name));
            SetControlID(s->GetEdit(), editId, kKindEdit);
            SetControlID(s, spinId, kKindSpin);
            // A hidden spin box keeps its place in the grid.
            QSizePolicy policy = s->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            s->setSizePolicy(policy);
            return s;
        };

        // The pattern library on the left.
        auto* table = new QTableWidget(0, 4, widget);
        table->setObjectName(QStringLiteral("tableWidgetDrum"));
        table->setHorizontalHeaderLabels({tr("Drum pattern"), tr("Style"), tr("Beats"), tr("Measures")});
        // Selecting single whole rows lets GetSelectedPatternName read the name from column 0
        // wherever the click fell.
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->setVisible(false);
        // One line per pattern, names whole.
        table->setWordWrap(false);
        table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
        table->setMinimumWidth(440);
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
        // A header click reorders the rows, so a row number says nothing about the entry's place
        // in m_library; entries are looked up by name.
        table->setSortingEnabled(true);
        SetControlID(table, CSelectAutoDrumPtrn::kTableId, kKindListCtrl);
        // The table takes rows 0 to 7 of columns 0 to 3; column 4 holds the insert controls, 5 to
        // 7 the range list, 8 and 9 the controls for the selected range.
        grid->addWidget(table, 0, 0, 8, 4);
        grid->addWidget(button("Clone", "btnClone", 0), 8, 0);
        grid->addWidget(button("Modify", "btnModify", CSelectAutoDrumPtrn::kModifyId), 8, 1);
        grid->addWidget(button("Delete", "btnDelete", 0), 8, 2);
        auto* newPattern = button("New Pattern", "btnNewPattern", CSelectAutoDrumPtrn::kNewPatternId);
        newPattern->hide();
        grid->addWidget(newPattern, 8, 3);
        auto* partLabel = new QLabel(tr("Add automatic drum track to part"), widget);
        partLabel->setObjectName(QStringLiteral("labelPart"));
        SetControlID(partLabel, CSelectAutoDrumPtrn::kPartLabelId, kKindStatic);
        grid->addWidget(partLabel, 9, 0, 1, 2);
        auto* parts = new QComboBox(widget);
        parts->setObjectName(QStringLiteral("comboBoxPart"));
        SetControlID(parts, CSelectAutoDrumPtrn::kPartComboId, kKindComboBox);
        grid->addWidget(parts, 9, 2, 1, 2);

        // Inserting between the library and the ranges.
        grid->addWidget(button("Insert", "btnInsert", CSelectAutoDrumPtrn::kInsertId), 1, 4);
        grid->addWidget(button("Insert Silents", "btnInsertSilents", CSelectAutoDrumPtrn::kInsertSilentsId), 2, 4);
        auto* from = new QLabel(tr("from measure no."), widget);
        from->setObjectName(QStringLiteral("label"));
        from->setAlignment(Qt::AlignCenter);
        grid->addWidget(from, 3, 4);
        auto* measure = spin("spinBoxMeasureNo", CSelectAutoDrumPtrn::kMeasureSpinId, CSelectAutoDrumPtrn::kMeasureEditId);
        measure->setValue(1);
        grid->addWidget(measure, 4, 4);

        // The ranges of the drum track on the right.
        auto* ranges = new QListWidget(widget);
        ranges->setObjectName(QStringLiteral("listWidgetSelected"));
        SetControlID(ranges, CSelectAutoDrumPtrn::kRangeListId, kKindListBox);
        grid->addWidget(ranges, 0, 5, 8, 3);
        grid->addWidget(button("X", "btnX", CSelectAutoDrumPtrn::kSilenceId), 0, 8);
        grid->addWidget(button("Swap with prev.", "btnSwapPrev", CSelectAutoDrumPtrn::kSwapPrevId), 1, 8);
        grid->addWidget(button("Swap with next", "btnSwapNext", CSelectAutoDrumPtrn::kSwapNextId), 2, 8);
        auto* beginLabel = new QLabel(tr("Begin:"), widget);
        beginLabel->setObjectName(QStringLiteral("label_2"));
        grid->addWidget(beginLabel, 3, 8);
        grid->addWidget(spin("spinBoxBegin", CSelectAutoDrumPtrn::kBeginSpinId, CSelectAutoDrumPtrn::kBeginEditId), 4, 8);
        auto* beginNumber = new QLabel(widget);
        beginNumber->setObjectName(QStringLiteral("labelBeginNumber"));
        grid->addWidget(beginNumber, 4, 9);
        auto* endLabel = new QLabel(tr("End:"), widget);
        endLabel->setObjectName(QStringLiteral("label_3"));
        grid->addWidget(endLabel, 5, 8);
        grid->addWidget(spin("spinBoxEnd", CSelectAutoDrumPtrn::kEndSpinId, CSelectAutoDrumPtrn::kEndEditId), 6, 8);
        auto* endNumber = new QLabel(widget);
        endNumber->setObjectName(QStringLiteral("labelEndNumber"));
        grid->addWidget(endNumber, 6, 9);
        grid->addWidget(button("Delete all", "btnDeleteAll", CSelectAutoDrumPtrn::kDeleteAllId), 8, 5);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 9, 5, 1, 5);
        // The table and the range list take the width; the button columns
        // keep theirs.
        for (int column : {0, 1, 2, 3})
            grid->setColumnStretch(column, 2);
        for (int column : {5, 6, 7})
            grid->setColumnStretch(column, 1);
    }
};

// Answers null without a dialog widget or a button of that name, so callers test the result. The
// name must match the object name given in SetupForm.
QPushButton* FormButton(CWnd& dialog, const char* name)
{
    return dialog.HandleWidget() ? dialog.HandleWidget()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CSelectAutoDrumPtrn, CDialog)

CSelectAutoDrumPtrn::CSelectAutoDrumPtrn(const CScore* score, CWnd* parent)
    : CDialog(kTemplateId, parent), m_pScore(score)
{
    // The score's own drum track part comes first, then part 0; a score without parts leaves null.
    if (m_pScore)
        m_pChosenPart = m_pScore->GetDrumTrackPart() ? m_pScore->GetDrumTrackPart()
                        : m_pScore->GetPartCount() > 0 ? m_pScore->GetPart(0)
                                                       : nullptr;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new SelectAutoDrumForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CSelectAutoDrumPtrn::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The controls are bound once, on the first pass. The three number fields below are exchanged
    // on every pass, in the direction UpdateData asks for.
    if (m_table.HandleWidget() == nullptr) {
        DDX_Control(pDX, kTableId, m_table);
        DDX_Control(pDX, kBeginSpinId, m_beginSpin);
        DDX_Control(pDX, kEndSpinId, m_endSpin);
        DDX_Control(pDX, kRangeListId, m_rangeList);
        DDX_Control(pDX, kMeasureSpinId, m_measureSpin);
        DDX_Control(pDX, kPartComboId, m_partCombo);
    }
    DDX_Text(pDX, kMeasureEditId, m_nMeasureNo);
    DDX_Text(pDX, kBeginEditId, m_nBegin);
    DDX_Text(pDX, kEndEditId, m_nEnd);
}

BOOL CSelectAutoDrumPtrn::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Each spin control is paired with the edit line of its own spin box, which is registered
    // under a separate id.
    m_measureSpin.SetBuddy(GetDlgItem(kMeasureEditId));
    m_beginSpin.SetBuddy(GetDlgItem(kBeginEditId));
    m_endSpin.SetBuddy(GetDlgItem(kEndEditId));
    // The scan must come first, as FillTable works from m_library alone.
    BuildLibrary();
    FillTable();
    int tabStop = kRangeTabStop;
    m_rangeList.SetTabStops(1, &tabStop);
    m_measureSpin.SetRange32(1, kLastMeasureNo);
    m_measureSpin.SetPos(1);
    m_drumTrack.Normalize(true);
    // No line is current yet, so this selects the first range and sets up Begin and End before
    // their signals are connected.
    RefreshRanges(0);

    m_partCombo.ResetContent();
    // Parts are added in score order, so a combo line equals the part's index; OnPartChanged
    // relies on that.
    if (m_pScore)
        for (std::size_t p = 0; p < m_pScore->GetPartCount(); ++p) {
            const CPart* part = m_pScore->GetPart(p);
            CString line;
            // The leading number keeps the lines distinct even for parts of the same name, so
            // currentTextChanged fires on every change of line. The part at index 2 reads "3:
            // Drums" when named Drums and "3" without a name.
            if (part->GetName().IsEmpty())
                line.Format("%u", static_cast<unsigned>(p + 1));
            else
                line.Format("%u: %s", static_cast<unsigned>(p + 1), static_cast<const char*>(part->GetName()));
            m_partCombo.AddString(line);
            if (part == m_pChosenPart)
                m_partCombo.SetCurSel(static_cast<int>(p));
        }
    // With one part or none there is nothing to choose, so the combo box and its label are hidden.
    if (m_partCombo.GetCount() < 2) {
        m_partCombo.ShowWindow(SW_HIDE);
        if (CWnd* label = GetDlgItem(kPartLabelId))
            label->ShowWindow(SW_HIDE);
    }

    // Binds a click to a member function by the button's object name; a name that finds no button
    // is passed over.
    const auto onClick = [this](const char* name, void (CSelectAutoDrumPtrn::*handler)()) {
        if (QPushButton* button = FormButton(*this, name))
            QObject::connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    onClick("btnInsert", &CSelectAutoDrumPtrn::OnInsert);
    onClick("btnInsertSilents", &CSelectAutoDrumPtrn::OnInsertSilents);
    onClick("btnX", &CSelectAutoDrumPtrn::OnSilence);
    onClick("btnDeleteAll", &CSelectAutoDrumPtrn::OnDeleteAll);
    onClick("btnSwapPrev", &CSelectAutoDrumPtrn::OnSwapPrevious);
    onClick("btnSwapNext", &CSelectAutoDrumPtrn::OnSwapNext);
    onClick("btnModify", &CSelectAutoDrumPtrn::OnModify);
    onClick("btnNewPattern", &CSelectAutoDrumPtrn::OnNewPattern);
    onClick("btnClone", &CSelectAutoDrumPtrn::OnClone);
    onClick("btnDelete", &CSelectAutoDrumPtrn::OnDelete);
    if (QTableWidget* table = qobject_cast<QTableWidget*>(m_table.HandleWidget()))
        QObject::connect(table, &QTableWidget::itemSelectionChanged, this, [this] { OnTableSelectionChanged(); });
    // RefreshRanges empties and refills this list, which moves the current row on the way; the
    // flag hides those moves from the handler.
    if (auto* list = qobject_cast<QListWidget*>(m_rangeList.HandleWidget()))
        QObject::connect(list, &QListWidget::currentRowChanged, this, [this] {
            if (!m_bUpdating)
                OnRangeSelectionChanged();
        });
    // Text changes count as edits only after setup and outside the dialog's own writes. Without
    // the test, UpdateRangeControls would start the very handlers that lead to it.
    const auto onEdit = [this](int id, void (CSelectAutoDrumPtrn::*handler)()) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)->HandleWidget()))
            QObject::connect(edit, &QLineEdit::textChanged, this, [this, handler] {
                if (m_bInitialised && !m_bUpdating)
                    (this->*handler)();
            });
    };
    onEdit(kBeginEditId, &CSelectAutoDrumPtrn::OnBeginChanged);
    onEdit(kEndEditId, &CSelectAutoDrumPtrn::OnEndChanged);
    // Connected after the list is filled, so the first selection does not run OnPartChanged.
    if (auto* combo = qobject_cast<QComboBox*>(m_partCombo.HandleWidget()))
        QObject::connect(combo, &QComboBox::currentTextChanged, this, [this] { OnPartChanged(); });
    // Set last: from here on typing in Begin and End changes the track.
    m_bInitialised = true;
    return TRUE;
}

// ---- Pattern library ---------------------------------------------------------------------

void CSelectAutoDrumPtrn::BuildLibrary()
{
    m_library.clear();
    // A name found in two folders makes two entries. When their beats are equal too, the stable
    // sort in FillTable keeps this folder order, so the built-in entry is the one found first.
    for (int kind : {kDrumFolderBuiltIn, kDrumFolderUser, kDrumFolderProgram}) {
        const QString folder = QString::fromUtf8(static_cast<const char*>(GetPatternFolder(kind)));
        for (const QString& file : QDir(folder).entryList({QStringLiteral("*.jxd")}, QDir::Files)) {
            CDrumData pattern;
            // The name must be set before Load, which is given no path.
            pattern.SetNameFromFile(CString(file.toUtf8().constData()));
            pattern.Load(false);
            // The last field is true for the built-in folder and later decides whether Modify and
            // Delete are enabled.
            m_library.push_back({pattern.GetName(), pattern.GetBeats(), pattern.GetMeasures(), pattern.GetCategory(),
                                 kind == kDrumFolderBuiltIn});
        }
    }
}

void CSelectAutoDrumPtrn::FillTable()
{
    // Both keys run downwards: 4 beats come before 3, and with equal beats "Waltz" comes before
    // "Rock". strcmp compares bytes, so lower-case ASCII letters rank above upper-case ones.
    std::stable_sort(m_library.begin(), m_library.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
        if (a.beats != b.beats)
            return a.beats > b.beats;
        return std::strcmp(a.name, b.name) > 0;
    });
    QTableWidget* table = qobject_cast<QTableWidget*>(m_table.HandleWidget());
    if (!table)
        return;
    // Rows go where the fill puts them; a header click sorts them after.
    table->setSortingEnabled(false);
    // Counts the rows added by this call, not those in the table, which is not emptied first.
    // After Clone the old names are all skipped and the new one goes in at row 0, whatever its
    // place in the sorted library.
    int inserted = 0;
    for (const LibraryEntry& entry : m_library) {
        // A linear search by name: the first entry of a name gets the row, later ones of the same
        // name get none.
        bool shown = false;
        for (int row = 0; row < m_table.GetItemCount() && !shown; ++row)
            shown = m_table.GetItemText(row, 0) == entry.name;
        if (shown)
            continue;
        const int row = m_table.InsertItem(inserted++, entry.name);
        m_table.SetItemText(row, 1, GetStyleCategoryName(entry.category));
        CString number;
        number.Format("%i", entry.beats);
        m_table.SetItemText(row, 2, number);
        number.Format("%i", entry.measures);
        m_table.SetItemText(row, 3, number);
    }
    // Turning sorting on sorts at once by the column the header indicates; -1 indicates none, so
    // the order of the fill survives.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
}

// Answers the first entry of that name, or null. The pointer leads into m_library and is good only
// until the vector is sorted, extended or shortened.
const CSelectAutoDrumPtrn::LibraryEntry* CSelectAutoDrumPtrn::FindEntry(const CString& name) const
{
    for (const LibraryEntry& entry : m_library)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// An empty name stands for no selected row; the button handlers test for it before they act.
CString CSelectAutoDrumPtrn::GetSelectedPatternName() const
{
    const int row = m_table.GetNextItem(-1, LVNI_SELECTED);
    return row >= 0 ? m_table.GetItemText(row, 0) : CString();
}

// ---- Ranges ------------------------------------------------------------------------------

void CSelectAutoDrumPtrn::RefreshRanges(int offset)
{
    // Rebuilds the whole list with its signals held back, then runs the selection handler once for
    // the final line.
    m_bUpdating = true;
    // Read before ResetContent, which loses the current line.
    const int remembered = m_rangeList.GetCurSel();
    m_rangeList.ResetContent();
    for (std::size_t i = 0; i < m_drumTrack.GetRangeCount(); ++i)
        m_rangeList.AddString(m_drumTrack.GetRange(i).GetRangeText());
    const int last = m_rangeList.GetCount() - 1;
    const int line = std::clamp(std::min(std::max(remembered, 0), last) + offset, 0, std::max(last, 0));
    m_rangeList.SetCurSel(line);
    // Cleared before the handler runs, because UpdateRangeControls sets and clears the same flag
    // for its own writes.
    m_bUpdating = false;
    OnRangeSelectionChanged();
}

// RefreshRanges adds one line per range in track order, so the list line serves as the range
// index.
void CSelectAutoDrumPtrn::OnRangeSelectionChanged()
{
    m_drumTrack.Select(m_rangeList.GetCurSel());
    UpdateRangeControls();
}

void CSelectAutoDrumPtrn::ShowSpin(CSpinButtonCtrl& spin, bool shown)
{
    spin.EnableWindow(shown);
    spin.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// Fits the Begin and End controls to the selected range. With no range, or a silent one, both are
// hidden and no field is written.
void CSelectAutoDrumPtrn::UpdateRangeControls()
{
    const CDrumData* selected = m_drumTrack.GetSelected();
    if (!selected || selected->IsSilent()) {
        ShowSpin(m_beginSpin, false);
        ShowSpin(m_endSpin, false);
        return;
    }
    m_bUpdating = true;
    // The + 1 turns the track's count from 0 into the fields' count from 1: first measure 4 and
    // last measure 7 show as Begin 5 and End 8.
    const int upper = m_drumTrack.MaxLastMeasure() + 1;
    ShowSpin(m_beginSpin, true);
    // Upper bound first: the arrows run as in the measure list.
    m_beginSpin.SetRange32(upper, m_drumTrack.MinFirstMeasure() + 1);
    // An open-ended range has no last measure to show, so End is hidden and m_nEnd is not set.
    if (selected->IsOpenEnded()) {
        ShowSpin(m_endSpin, false);
    } else {
        ShowSpin(m_endSpin, true);
        // End can go down to the range's own first measure, which leaves a range of one measure.
        // std::max keeps the upper bound from dropping below that: first measure 4 with an upper
        // of 3 gives 5 for both bounds.
        m_endSpin.SetRange32(std::max(upper, selected->GetFirstMeasure() + 1), selected->GetFirstMeasure() + 1);
        m_nEnd = selected->GetLastMeasure() + 1;
    }
    m_nBegin = selected->GetFirstMeasure() + 1;
    if (CWnd* previous = GetDlgItem(kSwapPrevId))
        previous->EnableWindow(!m_drumTrack.IsFirstSelected());
    if (CWnd* next = GetDlgItem(kSwapNextId))
        next->EnableWindow(!m_drumTrack.IsLastOrNoneSelected());
    // Copies the members into the edit lines, so m_nBegin and m_nEnd must be set before this call.
    UpdateData(FALSE);
    // The fields are written quietly: the spin boxes show the values too.
    m_beginSpin.SetPos(m_nBegin);
    // For an open-ended range m_nEnd may still belong to a range selected earlier.
    if (!selected->IsOpenEnded())
        m_endSpin.SetPos(m_nEnd);
    m_bUpdating = false;
}

// Runs on every change of the Begin text, half-typed numbers included. When UpdateData fails, the
// track stays as it is.
void CSelectAutoDrumPtrn::OnBeginChanged()
{
    CDrumData* selected = m_drumTrack.GetSelected();
    if (!selected || !UpdateData(TRUE))
        return;
    const std::int32_t first = m_nBegin - 1;
    selected->SetFirstMeasure(first);
    // A range whose last measure would lie before its first shrinks to one measure: last 3 with
    // first 5 becomes 5. In the unsigned comparison a last measure of -1 counts as 4294967295, so
    // it is below no first measure and stays.
    if (static_cast<std::uint32_t>(selected->GetLastMeasure()) < static_cast<std::uint32_t>(first))
        selected->SetLastMeasure(first);
    // Keeps two neighbours from starting on the same measure: Begin 9 gives first measure 8, and a
    // next range that also starts at 8 moves to 9. A next range that starts elsewhere is not
    // touched here.
    if (CDrumData* next = m_drumTrack.GetNextRange(); next && next->GetFirstMeasure() == first)
        next->SetFirstMeasure(first + 1);
    m_drumTrack.Normalize(true);
    RefreshRanges(0);
    // RefreshRanges keeps the line number, not the range, so the edited range is looked up again
    // by its first measure.
    for (std::size_t i = 0; i < m_drumTrack.GetRangeCount(); ++i)
        if (m_drumTrack.GetRange(i).GetFirstMeasure() == first) {
            // Holding the signal back and calling the handler directly makes it run once, even
            // when this line was already current and no signal would come.
            m_bUpdating = true;
            m_rangeList.SetCurSel(static_cast<int>(i));
            m_bUpdating = false;
            OnRangeSelectionChanged();
            break;
        }
}

// Like OnBeginChanged this runs on each keystroke and gives up without a selected range or a
// readable number.
void CSelectAutoDrumPtrn::OnEndChanged()
{
    CDrumData* selected = m_drumTrack.GetSelected();
    if (!selected || !UpdateData(TRUE))
        return;
    // Taken before the write, to tell a growing range from a shrinking one.
    const std::int32_t before = selected->GetLastMeasure();
    selected->SetLastMeasure(m_nEnd - 1);
    // A range that grows makes the next one start right behind it, wherever that began before. End
    // counts from 1 and so equals the 0-based measure that follows: End 6 sets last measure 5, and
    // the next range starts at 6.
    if (m_nEnd - 1 > before)
        if (CDrumData* next = m_drumTrack.GetNextRange())
            next->SetFirstMeasure(m_nEnd);
    m_drumTrack.Normalize(true);
    RefreshRanges(0);
}

// ---- Buttons -----------------------------------------------------------------------------

void CSelectAutoDrumPtrn::OnInsert()
{
    UpdateData(TRUE);
    // Numbers below 1 count as measure 1, so the 0-based position passed on is not negative.
    const int measure = std::max(m_nMeasureNo, 1);
    // Without a selected row nothing is inserted and the list is only redrawn.
    if (const CString name = GetSelectedPatternName(); !name.IsEmpty())
        m_drumTrack.InsertPattern(name, measure - 1);
    RefreshRanges(0);
}

void CSelectAutoDrumPtrn::OnInsertSilents()
{
    UpdateData(TRUE);
    // Takes the same path as a pattern, but with an empty name, so it needs no selection in the
    // table.
    m_drumTrack.InsertPattern(CString(), std::max(m_nMeasureNo, 1) - 1);
    RefreshRanges(0);
}

void CSelectAutoDrumPtrn::OnSilence()
{
    m_drumTrack.SilenceSelected();
    RefreshRanges(0);
}

void CSelectAutoDrumPtrn::OnDeleteAll()
{
    m_drumTrack.ClearAll();
    RefreshRanges(0);
}

void CSelectAutoDrumPtrn::OnSwapPrevious()
{
    if (m_drumTrack.SwapWithPrevious())
        RefreshRanges(-1);
}

void CSelectAutoDrumPtrn::OnSwapNext()
{
    // The mirror case: the selection follows the range one line down.
    if (m_drumTrack.SwapWithNext())
        RefreshRanges(1);
}

// Puts the selected pattern into the track, loads it into m_handOver and closes the dialog.
// Without a selection the dialog stays open.
void CSelectAutoDrumPtrn::OnModify()
{
    const CString name = GetSelectedPatternName();
    if (name.IsEmpty())
        return;
    m_drumTrack.InsertPattern(name, m_nMeasureNo - 1);
    // Name and data must be in place before EndDialog, so that the caller finds the pattern ready
    // when the dialog returns.
    m_handOver.SetName(name);
    m_handOver.Load(true);
    // The button's id as the result lets the caller tell this exit from OK, Cancel and New
    // Pattern.
    EndDialog(kModifyId);
}

// Closes with a result of its own and changes neither the track nor the library.
void CSelectAutoDrumPtrn::OnNewPattern()
{
    EndDialog(kNewPatternId);
}

// Copies a built-in pattern's file under a new name into the user folder and lists the result.
// Every early return comes before m_library is touched, so a failed clone leaves library and table
// as they were.
void CSelectAutoDrumPtrn::OnClone()
{
    const CString source = GetSelectedPatternName();
    if (source.IsEmpty())
        return;
    CString name;
    // A prompt that is cancelled ends the command without a message.
    if (!CTextPrompt::Ask(this, TrAutoDrum("New pattern name"), TrAutoDrum("New pattern name:"), name))
        return;
    // The new name becomes a file name in the user folder.
    if (!IsSafePatternName(name)) {
        AfxMessageBox(kIdsEnterPatternName, MB_ICONSTOP);
        return;
    }
    CDrumData clone;
    clone.SetName(name);
    const CString target = GetPatternPath(clone, kDrumFolderUser, true);
    const QString builtIn = QString::fromUtf8(static_cast<const char*>(GetPatternFolder(kDrumFolderBuiltIn)));
    // Pattern names carry no extension, so it is put back before the name is compared with the
    // folder's files.
    const QString sourceFile = QString::fromUtf8(static_cast<const char*>(source)) + QStringLiteral(".jxd");
    // Only built-in patterns are copied, and an existing file is kept; a
    // clone that wrote no file gets no row.
    if (!QDir(builtIn).entryList({QStringLiteral("*.jxd")}, QDir::Files).contains(sourceFile) ||
        !QFile::copy(builtIn + QLatin1Char('/') + sourceFile, QString::fromUtf8(static_cast<const char*>(target))))
        return;
    // Resources are read-only; the copy must be writable like any user file.
    QFile(QString::fromUtf8(static_cast<const char*>(target)))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // The clone goes through the same name and load steps as in BuildLibrary, so beats, measures
    // and category come from loading it, not from the source's entry.
    CDrumData added;
    added.SetNameFromFile(clone.GetName() + ".jxd");
    added.Load(false);
    // The false marks the clone as not built in, which enables Modify and Delete for it. The
    // push_back can move the vector, so no entry pointer may be kept across it.
    m_library.push_back({added.GetName(), added.GetBeats(), added.GetMeasures(), added.GetCategory(), false});
    FillTable();
}

void CSelectAutoDrumPtrn::OnDelete()
{
    const int row = m_table.GetNextItem(-1, LVNI_SELECTED);
    // Row and name are both taken before anything is removed; once the row is gone, the selection
    // gives another name or none.
    const CString name = GetSelectedPatternName();
    if (row < 0 || !FindEntry(name))
        return;
    CDrumData pattern;
    pattern.SetName(name);
    // The file is looked for in the user folder only. An empty path skips the removal, but the row
    // and the library entry go in either case.
    const CString path = GetPatternPath(pattern, kDrumFolderUser, false);
    if (!path.IsEmpty())
        QFile::remove(QString::fromUtf8(static_cast<const char*>(path)));
    m_table.DeleteItem(row);
    // The pointer from FindEntry less the start of the vector is the entry's index: the fourth
    // entry gives 3. It must be worked out before the erase, which shifts the later entries.
    m_library.erase(m_library.begin() + (FindEntry(name) - m_library.data()));
}

// Modify and Delete are disabled for built-in patterns. Clone is not switched here, since OnClone
// itself checks that its source is built in. When no entry is found the buttons keep their last
// state.
void CSelectAutoDrumPtrn::OnTableSelectionChanged()
{
    const LibraryEntry* entry = FindEntry(GetSelectedPatternName());
    if (!entry)
        return;
    for (const char* name : {"btnModify", "btnDelete"})
        if (QPushButton* button = FormButton(*this, name))
            button->setEnabled(!entry->builtIn);
}

void CSelectAutoDrumPtrn::OnPartChanged()
{
    const int line = m_partCombo.GetCurSel();
    // The line is checked against the part count before it is used as an index; a combo box
    // without a selection gives -1 and so null.
    m_pChosenPart = m_pScore && line >= 0 && static_cast<std::size_t>(line) < m_pScore->GetPartCount()
                        ? m_pScore->GetPart(static_cast<std::size_t>(line))
                        : nullptr;
    // Falls back to part 0, so a score that has parts does not end up without a chosen one.
    if (!m_pChosenPart && m_pScore && m_pScore->GetPartCount() > 0)
        m_pChosenPart = m_pScore->GetPart(0);
}

} // namespace jx
