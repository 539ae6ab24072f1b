// The main window's toolbox: what each ribbon page holds, which pages a
// toolbox mode shows, enables and brings forward, the voice buttons whose
// icons follow the editing state, and the undo and redo drop-down under the
// Undo and Redo buttons.
#include "CMainFrame.h"
#include "CMidiViewBase.h"

#include "CBlueTabBar.h"
#include "CDialogUndoRedo.h"
#include "CJXMiniConsole.h"
#include "CJXMiniConsoleWidget.h"
#include "CJXToolBtn.h"
#include "CMelvane4View.h"
#include "JXQtBluePageWidget.h"
#include "Commands/JXQtActionManager.h"
#include "Document/CDocument.h"

#include <initializer_list>

namespace jx {

namespace {

// What FillToolboxPage can put on a page. An undo or redo group becomes two buttons, the command
// and its list.
enum class ToolboxItem { button, undoGroup, redoGroup, separator, console, stretch };

struct ToolboxEntry {
    ToolboxItem kind;
    // Read for the button kind only; the other kinds leave it 0.
    int command = 0;
};

// A command's button; the other kinds are spelled out.
constexpr ToolboxEntry B(int command) { return {ToolboxItem::button, command}; }
constexpr ToolboxEntry kUndo{ToolboxItem::undoGroup};
constexpr ToolboxEntry kRedo{ToolboxItem::redoGroup};
constexpr ToolboxEntry kSep{ToolboxItem::separator};
// The place of the page's embedded mini console.
constexpr ToolboxEntry kConsole{ToolboxItem::console};
constexpr ToolboxEntry kStretch{ToolboxItem::stretch};

// ShowUndoRedoList accepts this id and the next one, not those of the narrow list buttons.
constexpr int kToolboxUndo = 57643;
constexpr int kToolboxRedo = 57644;
constexpr int kToolboxUndoList = 34110;
constexpr int kToolboxRedoList = 34111;
// Doubles as the icon for voice 1, the first entry of kToolboxVoiceIcons.
constexpr int kToolboxVoiceColor = 32839;
constexpr int kToolboxVoiceVisibility = 33189;
// Icons of the voice buttons: voices 2 to 4 on Voice Color, and voices
// drawn black on Voice Visibility.
constexpr int kToolboxVoiceIcons[] = {kToolboxVoiceColor, 647906, 647907, 647908};
constexpr int kToolboxVoicesBlackIcon = 647958;
// Hide/Show Symbol and the picture it shows while hidden-symbols mode is on.
constexpr int kToolboxHiddenSymbols = 33159;
constexpr int kToolboxHiddenSymbolsOn = 33162;
// Both halves are 45 high; side by side they are 33 + 15 = 48 wide.
constexpr QSize kToolboxWideHalf(33, 45);
constexpr QSize kToolboxNarrowHalf(15, 45);

// The pages' flags in tab order.
constexpr std::uint32_t kToolboxPages[] = {CBlueTabBar::tabInputOutput, CBlueTabBar::tabNoteEditor,
                                           CBlueTabBar::tabTools,       CBlueTabBar::tabPlayback,
                                           CBlueTabBar::tabImageEditor, CBlueTabBar::tabPrintPreview};

// Pages enabled per mode; the bits above the six flags keep every later
// page enabled too.
constexpr std::uint32_t kToolboxMaskNone = 0xFFE1;
// Only bit 4 (0x10) is missing here, while kToolboxMaskNone lacks bits 1 to 4. A mode's mask has
// to include the page that ApplyToolboxPages brings forward for that mode.
constexpr std::uint32_t kToolboxMaskScore = 0xFFEF;
constexpr std::uint32_t kToolboxMaskMidi = 0xFFE9;
constexpr std::uint32_t kToolboxMaskImage = 0xFFF1;
constexpr std::uint32_t kToolboxMaskAll = 0xFFFF;

// Adds the entries in the order given, without clearing the page first, so each page is to be
// filled once. The commands must be registered beforehand, since a button whose command has no
// action yet is disabled on the spot.
void FillToolboxPage(CBlueTabBar& ribbon, CJXMiniConsole& console, std::uint32_t page,
                     std::initializer_list<ToolboxEntry> entries)
{
    const JXQtActionManager* registry = JXQtActionManager::Instance();
    for (const ToolboxEntry& entry : entries) {
        switch (entry.kind) {
        case ToolboxItem::button:
            if (CJXToolBtn* button = ribbon.AddButton(page, entry.command, CBlueTabBar::kButtonSize);
                button != nullptr && registry->FindAction(entry.command) == nullptr)
                // No part of the program handles it: shown, but never live.
                button->setEnabled(false);
            break;
        case ToolboxItem::undoGroup:
            // The wide half carries the command and the narrow half opens its list. Groups skip
            // the test for a registered action that single buttons get.
            ribbon.AddButtonGroup(page, {{kToolboxUndo, kToolboxWideHalf}, {kToolboxUndoList, kToolboxNarrowHalf}});
            break;
        case ToolboxItem::redoGroup:
            ribbon.AddButtonGroup(page, {{kToolboxRedo, kToolboxWideHalf}, {kToolboxRedoList, kToolboxNarrowHalf}});
            break;
        case ToolboxItem::separator:
            ribbon.AddSeparator(page);
            break;
        case ToolboxItem::console:
            // The one mini console makes a separate widget for each page that lists kConsole.
            ribbon.InsertWidget(page, console.CreateWidget(ribbon.GetPage(page)), -1);
            break;
        case ToolboxItem::stretch:
            ribbon.AddStretch(page);
            break;
        }
    }
}

} // namespace

// ---- Pages ---------------------------------------------------------------------------------

void CMainFrame::BuildToolboxPages()
{
    // The ribbon and the mini console must both exist by now: every page builder dereferences
    // them, even for pages without a console.
    BuildInputOutputPage();
    BuildNoteEditorPage();
    BuildToolsPage();
    BuildPlaybackPage();
    BuildImageEditorPage();
    BuildPrintPreviewPage();
}

// New (57600), Open (57601), Recognize (32863) and Acquire (32867) are registered by
// CMelvane4App::RegisterCommands, so that has to run before this page is filled.
void CMainFrame::BuildInputOutputPage()
{
    FillToolboxPage(*m_pRibbon, *m_pMiniConsole, CBlueTabBar::tabInputOutput,
                    {B(57601), B(57603), B(32867), B(32863), B(32818), B(34109), B(57607), kSep, B(57600), B(32807),
                     B(32808), kSep, B(32925), B(64719), kSep, kConsole, kStretch});
}

// This page and the Tools page are the two that carry the voice buttons 33189 and 32839 and the
// hidden-symbols button 33159.
void CMainFrame::BuildNoteEditorPage()
{
    FillToolboxPage(*m_pRibbon, *m_pMiniConsole, CBlueTabBar::tabNoteEditor,
                    {B(57601), B(57603), B(32818), kSep, B(33186), B(32855), B(32872), B(32935), B(32834), B(32836),
                     B(32851), B(33189), B(32839), B(33159), B(16529), kSep, kUndo, kRedo, B(375), B(33207), B(32807),
                     B(32808), kSep, kConsole, kStretch});
}

void CMainFrame::BuildToolsPage()
{
    FillToolboxPage(*m_pRibbon, *m_pMiniConsole, CBlueTabBar::tabTools,
                    {B(57601), B(57603), B(32818), kSep, B(33186), B(32855), B(32872), B(32935), B(32851), B(33189),
                     B(32839), B(33159), B(32853), B(63505), B(63506), kUndo, kRedo, B(375), B(32807), B(32808), kSep,
                     kConsole, kStretch});
}

// The only page with the plug-in editor's button, 32809.
void CMainFrame::BuildPlaybackPage()
{
    FillToolboxPage(*m_pRibbon, *m_pMiniConsole, CBlueTabBar::tabPlayback,
                    {B(57601), B(57603), kSep, B(33186), B(32855), B(32872), B(32935), B(22464), B(33174), kSep,
                     B(33131), B(33133), B(33132), B(375), kUndo, kRedo, B(32807), B(32808), B(32809), kSep, kConsole,
                     kStretch});
}

void CMainFrame::BuildImageEditorPage()
{
    FillToolboxPage(*m_pRibbon, *m_pMiniConsole, CBlueTabBar::tabImageEditor,
                    {B(57601), B(57603), B(32867), B(32863), kSep, B(375), B(57607), B(32807), B(32808), B(142),
                     B(143), kSep, B(371), B(32805), B(374), B(32771), B(365), B(373), B(372), B(33194), B(33173),
                     B(34107), kUndo, kRedo, kStretch});
}

// Like the Input/Output page it has no undo or redo group, so ShowUndoRedoList finds no button and
// returns 0 while it is in front.
void CMainFrame::BuildPrintPreviewPage()
{
    FillToolboxPage(*m_pRibbon, *m_pMiniConsole, CBlueTabBar::tabPrintPreview, {B(57607), B(375), B(32818), B(33199), kStretch});
}

// ---- Modes -----------------------------------------------------------------------------------

void CMainFrame::ApplyToolboxPages(int mode)
{
    if (m_pRibbon == nullptr)
        return;
    // Read before any tab is disabled, because disabling can already move the current tab.
    const std::uint32_t current = m_pRibbon->GetCurrentTab();
    m_pRibbon->EnableTabs(kToolboxMaskAll, false);
    std::uint32_t mask = kToolboxMaskAll;
    std::uint32_t page = current;
    m_pRibbon->ShowTab(CBlueTabBar::tabPrintPreview, mode == modePrintPreview);
    switch (mode) {
    case modePrintPreview:
        page = CBlueTabBar::tabPrintPreview;
        mask = kToolboxMaskNone;
        break;
    // Shares its mask with print preview but brings the Input/Output page forward.
    case modeNone:
        page = CBlueTabBar::tabInputOutput;
        mask = kToolboxMaskNone;
        break;
    case modeMidi:
        page = CBlueTabBar::tabPlayback;
        mask = kToolboxMaskMidi;
        break;
    case modeImage:
        page = CBlueTabBar::tabImageEditor;
        mask = kToolboxMaskImage;
        break;
    case modeScore:
    case modeScoreSplit:
        page = CBlueTabBar::tabNoteEditor;
        mask = kToolboxMaskScore;
        break;
    // An unknown mode enables all tabs and goes back to the one that was current on entry.
    default:
        break;
    }
    m_pRibbon->EnableTabs(mask, true);
    // Disabling or removing the current tab lets the tab bar move on by
    // itself; the page is chosen once every tab is as it will stay.
    m_pRibbon->SetCurrentTab(page);
}

// ---- Voice buttons -----------------------------------------------------------------------------

void CMainFrame::UpdateVoiceButtons(int voice, bool visible)
{
    if (m_pRibbon == nullptr)
        return;
    // All pages are updated, not just the one in front, so that a page opened later already shows
    // the right icons. FindButton gives null for pages without the button, and those are passed
    // over.
    for (std::uint32_t page : kToolboxPages) {
        if (CJXToolBtn* button = m_pRibbon->FindButton(page, kToolboxVoiceVisibility))
            button->SetIconStyle(visible ? kToolboxVoiceVisibility : kToolboxVoicesBlackIcon, false);
        // Voices count from 1 and the icon array from 0: voice 3 takes entry 2, icon 647907. A
        // voice outside 1 to 4 keeps the old colour icon, while the visibility icon is still
        // updated.
        if (CJXToolBtn* button = m_pRibbon->FindButton(page, kToolboxVoiceColor); button != nullptr && voice >= 1 &&
                                                                                   voice <= 4)
            button->SetIconStyle(kToolboxVoiceIcons[voice - 1], false);
    }
}

void CMainFrame::ShowHiddenSymbolsMode(bool on)
{
    if (m_pRibbon == nullptr)
        return;
    // The button keeps its command; only its picture tells the mode.
    for (std::uint32_t page : kToolboxPages)
        if (CJXToolBtn* button = m_pRibbon->FindButton(page, kToolboxHiddenSymbols))
            button->SetIconStyle(on ? kToolboxHiddenSymbolsOn : kToolboxHiddenSymbols, false);
}

// Gives the Voice Color button's place in screen coordinates, for the page in front only. A button
// of 48 by 60 at (100, 50) gives (100, 50, 148, 110); without a ribbon, or on a page without the
// button, the rectangle is empty.
CRect CMainFrame::GetVoiceButtonRect() const
{
    const CJXToolBtn* button =
        m_pRibbon != nullptr ? m_pRibbon->FindButton(m_pRibbon->GetCurrentTab(), kToolboxVoiceColor) : nullptr;
    if (button == nullptr)
        return CRect(0, 0, 0, 0);
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + button->width(), topLeft.y() + button->height());
}

// ---- Undo and redo drop-down -------------------------------------------------------------------

int CMainFrame::ShowUndoRedoList(UINT command, CMelvane4View* view)
{
    // A null view becomes a null document, for which the other overload returns 0.
    return ShowUndoRedoList(command, view != nullptr ? view->GetDocument() : nullptr);
}

// Opens the drop-down under the Undo or Redo button of the page in front and returns 1 when it was
// shown. Any other command, a missing document, list or ribbon, or a page without the button gives
// 0.
int CMainFrame::ShowUndoRedoList(UINT command, CDocument* document)
{
    if (document == nullptr || m_pUndoRedoList == nullptr || m_pRibbon == nullptr ||
        (command != static_cast<UINT>(kToolboxUndo) && command != static_cast<UINT>(kToolboxRedo)))
        return 0;
    const CJXToolBtn* button = m_pRibbon->FindButton(m_pRibbon->GetCurrentTab(), static_cast<int>(command));
    if (button == nullptr)
        return 0;
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    const CRect rect(topLeft.x(), topLeft.y(), topLeft.x() + button->width(), topLeft.y() + button->height());
    return m_pUndoRedoList->ShowFor(command, document, rect) ? 1 : 0;
}

// The hooks belong to the view classes, not to single views, and the lambdas capture this frame by
// its bare pointer. They must be taken out again with false before the frame is destroyed, or a
// view would call into a dead object.
void CMainFrame::InstallViewToolboxHooks(bool install)
{
    if (!install) {
        CMelvane4View::SetVoiceButtonRectSource({});
        CMelvane4View::SetVoiceButtonsHook({});
        CMelvane4View::SetHiddenSymbolsButtonsHook({});
        CMelvane4View::SetUndoListShower({});
        CMidiViewBase::SetUndoListShower({});
        return;
    }
    CMelvane4View::SetVoiceButtonRectSource([this] { return GetVoiceButtonRect(); });
    CMelvane4View::SetVoiceButtonsHook([this](int voice, bool visible) { UpdateVoiceButtons(voice, visible); });
    CMelvane4View::SetHiddenSymbolsButtonsHook([this](bool on) { ShowHiddenSymbolsMode(on); });
    CMelvane4View::SetUndoListShower(
        [this](UINT command, CMelvane4View* view) { return ShowUndoRedoList(command, view); });
    // The MIDI views undo in the same history, under the same ribbon buttons.
    CMidiViewBase::SetUndoListShower(
        [this](UINT command, CDocument* document) { return ShowUndoRedoList(command, document); });
}

} // namespace jx
