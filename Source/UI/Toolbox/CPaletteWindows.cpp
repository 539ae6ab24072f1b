/*
 * Builds the rests, notes and recent-tools bars and the three custom-tool dialogs, and serves them
 * to the palette manager through its IPaletteWindows interface. InstallPaletteWindows registers a
 * factory whose call runs the constructor: it docks and fills the bars, connects their clicks and
 * creates the dialogs. After that the recent buttons are given their commands from outside, and
 * CopyCustomValues reads a dialog's numbers back into the manager. Bars and dialogs are known by
 * their fixed places in two arrays, so the order set in the constructor must match the indexes
 * used in the other methods.
 */
#include "CPaletteWindows.h"

#include "CJXToolBtn.h"
#include "CMDIFrameWnd.h"
#include "CPalCustomRestDlg.h"
#include "CPalCustomRhytmicGroupDlg.h"
#include "CPalCustomTimeSignatureDlg.h"
#include "CPaletteBar.h"
#include "Options/ProgramOptions.h"

#include <QMainWindow>

namespace jx {

namespace {

// Off: a click on a palette-bar tool opens the symbol selection dialog.
constexpr UINT kPaletteOptionNoSelector = 8377;
constexpr int kPaletteSymbolSelection = 64349;
constexpr int kPaletteRecentToggle = 64703;
// The spacer above the recent tools: half a button.
constexpr int kPaletteRecentSpacer = 15;

const std::vector<int> kPaletteRests = {16422, 16423, 16424, 16425, 16426, 16427,
                                        16428, 16429, 16430, 16431, kPaletteSymbolSelection};
const std::vector<int> kPaletteNotes = {16400, 16401, 16402, 16403, 16404, 16405, 16406,
                                        16407, 16408, 16432, 16416, 16418, 16420, 16409,
                                        16415, 16410, 16574, 16499, kPaletteSymbolSelection};

// Holds the handler in a function-local static, made at the first call, so it can be set or read
// whatever the order in which global objects are initialised.
SymbolSelectionShower& PaletteSymbolSelection()
{
    static SymbolSelectionShower shower;
    return shower;
}

void PaletteButtonClicked()
{
    // The option is read at each click, so a change takes effect at once. The handler is tested
    // because calling an empty std::function throws.
    if (GetProgramOption(kPaletteOptionNoSelector, 0) == 0)
        if (const SymbolSelectionShower& show = PaletteSymbolSelection())
            show();
}

} // namespace

SymbolSelectionShower SetSymbolSelectionShower(SymbolSelectionShower shower)
{
    // The old handler is moved out before the new one goes in, so a caller can put the returned
    // one back later.
    SymbolSelectionShower previous = std::move(PaletteSymbolSelection());
    PaletteSymbolSelection() = std::move(shower);
    return previous;
}

void InstallPaletteWindows()
{
    CPaletteManager::SetPaletteWindowsFactory(
        [](CMDIFrameWnd* mainWindow) { return std::make_unique<CPaletteWindows>(mainWindow); });
}

CPaletteWindows::CPaletteWindows(CMDIFrameWnd* mainWindow) : m_pMainWindow(mainWindow)
{
    // Without a main window the bars get no parent, the cast to QMainWindow below gives null, and
    // they are filled but not docked.
    QWidget* parent = mainWindow != nullptr ? mainWindow->HandleWidget() : nullptr;
    for (auto& bar : m_bars)
        bar = new CPaletteBar(parent);
    CPaletteBar* rests = m_bars[0];
    CPaletteBar* notes = m_bars[1];
    CPaletteBar* recent = m_bars[2];
    rests->setObjectName(QStringLiteral("paletteRests"));
    notes->setObjectName(QStringLiteral("paletteNotes"));
    recent->setObjectName(QStringLiteral("paletteRecent"));
    // In the left area the bars stack downwards and a break starts a new column: rests with the
    // recent tools below them come first, then the notes beside them.
    if (auto* window = qobject_cast<QMainWindow*>(parent)) {
        window->addToolBar(Qt::LeftToolBarArea, rests);
        window->addToolBar(Qt::LeftToolBarArea, recent);
        window->addToolBarBreak(Qt::LeftToolBarArea);
        window->addToolBar(Qt::LeftToolBarArea, notes);
    }

    AddToolButtons(rests, kPaletteRests, kPaletteIconSize);
    AddToolButtons(notes, kPaletteNotes, kPaletteIconSize);
    SetButtonMenu(notes, toolRightBeam, {toolRightBeam, toolMiddleBeam, toolLeftBeam});
    SetButtonMenu(notes, toolAcciaccatura, {toolAcciaccatura, toolAppoggiatura});

    // Adding a widget to a QToolBar adds an action too. The spacer is action 0 and the toggle
    // action 1, which is why kRecentFirstTool is 2; another item put in here must raise it.
    auto* spacer = new QWidget(recent);
    spacer->setFixedHeight(kPaletteRecentSpacer);
    recent->addWidget(spacer);
    AddToolButton(recent, kPaletteRecentToggle, kPaletteIconSize);
    // The recent buttons start with -1 in place of a command, until SetRecentButtonCommand gives
    // them one.
    for (std::size_t i = 0; i < CRecentToolList::kCapacity; ++i)
        AddToolButton(recent, -1, kPaletteIconSize);

    // The recent buttons still hold -1 here, so they pass both tests and stay connected when their
    // command changes later. Items without a tool button are skipped.
    for (CPaletteBar* bar : {rests, notes, recent})
        for (int index = 0; index < bar->actions().size(); ++index)
            if (CJXToolBtn* button = GetToolButton(bar, index); button != nullptr &&
                                                               button->GetCommand() != kPaletteSymbolSelection &&
                                                               button->GetCommand() != kPaletteRecentToggle)
                QObject::connect(button, &QToolButton::clicked, button, &PaletteButtonClicked);

    auto* rest = new CPalCustomRestDlg(mainWindow);
    auto* timeSignature = new CPalCustomTimeSignatureDlg(mainWindow);
    auto* group = new CPalCustomRhytmicGroupDlg(mainWindow);
    // From here the array owns the dialogs; the raw pointers stay usable below because the array
    // lives as long as this object.
    m_dialogs = {std::unique_ptr<CDialog>(rest), std::unique_ptr<CDialog>(timeSignature),
                 std::unique_ptr<CDialog>(group)};
    const CPaletteManager& palette = CPaletteManager::Instance();
    // While the manager is restoring, its values are not copied and the dialogs keep the ones they
    // were constructed with.
    if ((palette.GetMode() & modeRestoring) == 0) {
        // The rest count too: choosing the tool copies it back, and a count
        // of 0 would make a rest of no measures.
        rest->m_nCount = palette.m_nMultiRestCount;
        timeSignature->m_nNumerator = palette.m_nCustomNumerator;
        timeSignature->m_nDenominator = palette.m_nCustomDenominator;
        group->m_nDivisions = palette.m_nCustomGroupDivisions;
        group->m_nValue = palette.m_nCustomGroupValue;
    }
    rest->Create(CPalCustomRestDlg::kTemplateId, mainWindow);
    timeSignature->Create(CPalCustomTimeSignatureDlg::kTemplateId, mainWindow);
    group->Create(CPalCustomRhytmicGroupDlg::kTemplateId, mainWindow);
}

// Deletes the dialogs through their unique pointers. The bars are only watched by QPointer, so
// they are left to their parent widget.
CPaletteWindows::~CPaletteWindows() = default;

std::size_t CPaletteWindows::GetRecentButtonCount() const
{
    const CPaletteBar* recent = m_bars[2];
    if (recent == nullptr)
        return 0;
    const auto count = static_cast<std::size_t>(recent->actions().size());
    // The test keeps the unsigned subtraction from wrapping: 12 actions give 10 recent buttons, 1
    // action gives 0.
    return count > kRecentFirstTool ? count - kRecentFirstTool : 0;
}

void CPaletteWindows::SetRecentButtonCommand(std::size_t index, int command)
{
    // The bar is a QPointer, null once Qt has deleted it. Index 0 means action 2, the first one
    // after the spacer and the toggle.
    if (CPaletteBar* recent = m_bars[2])
        if (CJXToolBtn* button = GetToolButton(recent, static_cast<int>(index) + kRecentFirstTool))
            button->SetCommand(command);
}

// Answers null for an index outside 0 to 2. The dialog stays owned by this object, so the caller
// must not delete it.
CDialog* CPaletteWindows::GetCustomDialog(int index) const
{
    return index >= 0 && index < 3 ? m_dialogs[static_cast<std::size_t>(index)].get() : nullptr;
}

// Copies the values of one dialog and leaves the manager's others alone; an unknown index changes
// nothing. The static casts are not checked at run time and rely on the constructor's order: rest,
// time signature, group. Values are cut to 16 bits, so 65537 would arrive as 1.
void CPaletteWindows::CopyCustomValues(int index, CPaletteManager& manager) const
{
    switch (index) {
    case customDialogRest:
        manager.m_nMultiRestCount = static_cast<std::uint16_t>(static_cast<CPalCustomRestDlg*>(m_dialogs[0].get())->m_nCount);
        break;
    case customDialogTimeSignature: {
        const auto* dialog = static_cast<CPalCustomTimeSignatureDlg*>(m_dialogs[1].get());
        manager.m_nCustomNumerator = static_cast<std::uint16_t>(dialog->m_nNumerator);
        manager.m_nCustomDenominator = static_cast<std::uint16_t>(dialog->m_nDenominator);
        break;
    }
    case customDialogRhythmicGroup: {
        const auto* dialog = static_cast<CPalCustomRhytmicGroupDlg*>(m_dialogs[2].get());
        manager.m_nCustomGroupDivisions = static_cast<std::uint16_t>(dialog->m_nDivisions);
        manager.m_nCustomGroupValue = static_cast<std::uint16_t>(dialog->m_nValue);
        break;
    }
    default: break;
    }
}

} // namespace jx
