/*
 * Tests a status bar built inside a minimal frame window: the order of its panes and search box,
 * the hiding of panes by width or for lack of room, texts, enabled states and the requests sent by
 * clicks. The fixture builds a fresh bar for each test after swapping the bar's services for its
 * own, and puts the earlier services back once the bar is gone. A click runs through the installed
 * callback into the fixture's request list, where the test reads it.
 */
#include "CStatusBarMac.h"

#include "AfxState.h"
#include "CFrameWnd.h"
#include "Commands/JXQtActionManager.h"
#include "ControlID.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace jx {
namespace {

// A frame window that stands on a plain widget member instead of creating a window. In MFC,
// CFrameWnd deletes itself in PostNcDestroy; the empty override prevents that here, where the
// object is a fixture member.
class StatusBarFrame : public CFrameWnd {
public:
    StatusBarFrame()
    {
        m_hWnd = &m_widget;
        m_pWindowWidget = &m_widget;
        BindHandle();
    }
    // The destructor body runs before m_widget is destroyed, so the handle is given up while the
    // widget still exists. The base destructor runs only after the widget is gone.
    ~StatusBarFrame() override { Detach(); }
    void PostNcDestroy() override {}

    QWidget m_widget;
};

class CStatusBarMacTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry's actions must not belong to a window of another test.
        CWnd* const main = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = nullptr;
        JXQtActionManager::Instance();
        AfxGetModuleState()->m_pMainWnd = main;
        // The callback packs two values into one number, bits in the low half and mask from bit 16
        // up. It captures this, so it must not stay installed after the fixture is gone.
        previous = SetStatusBarServices(StatusBarServices{
            nullptr, nullptr, [this](UINT bits, UINT mask) { requests.push_back(bits | (mask << 16)); }});
        bar = std::make_unique<CStatusBarMac>();
        bar->Create(&frame, 10);
    }
    void TearDown() override
    {
        // The bar goes first, while its parent frame and the recording callback are still in
        // place.
        bar.reset();
        SetStatusBarServices(std::move(previous));
    }

    StatusBarFrame frame;
    std::unique_ptr<CStatusBarMac> bar;
    StatusBarServices previous;
    std::vector<UINT> requests;
};

TEST_F(CStatusBarMacTest, BuildsTenPanesWithTheSearchBoxFirst)
{
    EXPECT_EQ(CWnd::FromHandle(bar.get()), bar.get());
    EXPECT_EQ(bar->GetDlgCtrlID(), 59393);
    EXPECT_EQ(bar->GetParent(), &frame);
    EXPECT_EQ(bar->objectName(), "CStatusBarMac");
    for (int pane = 0; pane < 10; ++pane)
        ASSERT_NE(bar->GetPane(pane), nullptr) << pane;
    EXPECT_EQ(bar->GetPane(10), nullptr);
    EXPECT_EQ(bar->GetPane(0)->styleSheet(), "QToolButton { border: none; }");
    EXPECT_EQ(bar->GetPane(4)->size(), QSize(30, 20));
    EXPECT_EQ(bar->GetPane(9)->popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(bar->GetPane(9)->styleSheet().startsWith("QToolButton { border: none; padding-right: 5px;}"));

    auto* layout = qobject_cast<QHBoxLayout*>(bar->layout());
    ASSERT_NE(layout, nullptr);
    // Search box, pane 0, spacer and panes 1 to 9 make twelve items. From pane 1 on, a pane
    // therefore sits at its number plus 2, so pane 9 is item 11.
    ASSERT_EQ(layout->count(), 12);
    EXPECT_EQ(layout->itemAt(0)->widget(), bar->GetSearchBox());
    EXPECT_EQ(layout->itemAt(1)->widget(), bar->GetPane(0));
    ASSERT_NE(layout->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(2)->spacerItem()->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    for (int pane = 1; pane < 10; ++pane)
        EXPECT_EQ(layout->itemAt(pane + 2)->widget(), bar->GetPane(pane)) << pane;
    EXPECT_EQ(bar->GetSearchBox()->maximumWidth(), 250);
}

TEST_F(CStatusBarMacTest, ZeroWidthHidesAPaneForGood)
{
    // In Qt a new child widget counts as hidden until it or its parent is shown, so without this
    // call the hidden check would prove nothing.
    bar->show();
    bar->SetPaneWidth(3, 0);
    EXPECT_TRUE(bar->GetPane(3)->isHidden());
    bar->SetPaneWidth(3, 40);
    EXPECT_EQ(bar->GetPane(3)->minimumWidth(), 40);
    EXPECT_TRUE(bar->GetPane(3)->isHidden()) << "a positive width does not show it again";
    // Numbers outside 0 to 9 must be ignored; getting through both calls is the whole check.
    bar->SetPaneWidth(10, 0);
    bar->SetPaneWidth(-1, 0);
}

TEST_F(CStatusBarMacTest, ANarrowBarPutsAwayPanesFromTheRightInsteadOfOverlappingThem)
{
    // The score view's widths: a bar narrower than all of them together.
    for (const auto& [pane, width] : {std::pair{1, 70}, {2, 100}, {3, 200}, {9, 35}})
        bar->SetPaneWidth(pane, width);
    bar->SetPaneWidth(8, 0);   // put away by its owner, for good
    bar->SetPaneText(3, " Default Centered (Letter, Portrait)");
    // Inside the window's status area, which gives it the window's width.
    QWidget area;
    bar->setParent(&area);
    area.resize(1200, 24);
    area.show();
    bar->show();
    // The layout places panes in number order, so neighbours in this list are neighbours on screen
    // and can be compared pairwise.
    const auto placed = [this] {
        std::vector<QRect> shown;
        for (int pane = 0; pane < 10; ++pane)
            if (!bar->GetPane(pane)->isHidden())
                shown.push_back(bar->GetPane(pane)->geometry());
        return shown;
    };
    // Panes 1, 2, 3 and 9 alone ask for 70 + 100 + 200 + 35 = 405, so at 260 they cannot all stay.
    for (int width : {1200, 640, 420, 260}) {
        bar->resize(width, 24);
        // Lays out at once instead of waiting for the event loop; the geometry read next would
        // otherwise be the old one.
        bar->layout()->activate();
        const std::vector<QRect> shown = placed();
        ASSERT_FALSE(shown.empty()) << width;
        EXPECT_FALSE(bar->GetPane(0)->isHidden()) << "the message pane stays";
        for (std::size_t k = 1; k < shown.size(); ++k)
            EXPECT_LE(shown[k - 1].right(), shown[k].left()) << width << ": panes " << k - 1 << " and " << k;
        EXPECT_LE(shown.back().right(), width) << width;
    }
    EXPECT_TRUE(bar->GetPane(9)->isHidden()) << "the right end goes first";
    bar->resize(1200, 24);
    bar->layout()->activate();
    // A Qt parent deletes its children, and area dies at the end of this test while the unique_ptr
    // still owns the bar. Taking the bar out first avoids a double delete.
    bar->setParent(nullptr);
    for (int pane : {1, 2, 3, 9})
        EXPECT_FALSE(bar->GetPane(pane)->isHidden()) << pane << " comes back with the room";
    EXPECT_TRUE(bar->GetPane(8)->isHidden()) << "a pane its owner put away stays away";
}

TEST_F(CStatusBarMacTest, TextsButtonsAndSearch)
{
    bar->SetPaneText(1, " Page 1 / 2", TRUE);
    EXPECT_EQ(bar->GetPane(1)->text(), " Page 1 / 2");
    bar->SetPaneText(10, "ignored", TRUE);
    for (int pane = 0; pane < 10; ++pane)
        EXPECT_NE(bar->GetPane(pane)->text(), "ignored");

    // The five flags go to panes 4 to 8 in order; they alternate so that a shift by one pane would
    // show.
    bar->EnableToolButtons(TRUE, FALSE, TRUE, FALSE, TRUE);
    const bool expected[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar->GetPane(4 + i)->isEnabled(), expected[i]) << 4 + i;

    bar->SetSearchText("Treble clef");
    EXPECT_EQ(bar->GetSearchText(), CString("Treble clef"));
    bar->FocusSearch();
    auto* edit = qobject_cast<QLineEdit*>(bar->GetSearchBox()->focusProxy());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText(), "Treble clef");
}

TEST_F(CStatusBarMacTest, PageAndPositionPanesRequestTheGoToDialog)
{
    // Pane 1 sends bits 0x200 with mask 0x300, recorded as 0x3000200, and pane 2 sends bits 0x300
    // with the same mask. Pane 3 adds nothing, which the exact comparison of the list also checks.
    bar->GetPane(1)->click();
    bar->GetPane(2)->click();
    bar->GetPane(3)->click();
    EXPECT_EQ(requests, (std::vector<UINT>{0x3000200, 0x3000300}));
}

} // namespace
} // namespace jx
