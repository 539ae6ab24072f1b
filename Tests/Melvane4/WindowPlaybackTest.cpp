// The sample plays through the running program: the space bar plays,
// pauses and resumes, the comma stops and rewinds, the status bar shows
// where the score plays, and the Playback menu's commands follow their
// update rules.
#include "CMidi.h"
#include "CStatusBarMac.h"
#include "Document/CView.h"
#include "StartupEditingWindow.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace jx::test {
namespace {

// A view of the document that only remembers the hints it was sent, as a
// MIDI view of the document would receive them.
class PlaybackHintRecorder : public CView {
public:
    void OnDraw(CDC* /*pDC*/) override {}
    void OnUpdate(CView* /*pSender*/, LPARAM lHint, CObject* /*pHint*/) override { hints.push_back(lHint); }
    std::vector<LPARAM> hints;
};

class WindowPlaybackTest : public StartupEditingWindowTest {
protected:
    void TearDown() override
    {
        if (document != nullptr && recorder.GetDocument() != nullptr)
            document->RemoveView(&recorder);
        CloseEditedDocument();
    }

    bool Enabled(int command)
    {
        JXQtActionManager* registry = JXQtActionManager::Instance();
        registry->UpdateAllActions();
        JXQtAction* action = registry->FindAction(command);
        return action != nullptr && action->isEnabled();
    }

    CString PositionPane() const
    {
        CStatusBarMac* bar = view->GetStatusBar();
        QToolButton* pane = bar != nullptr ? bar->GetPane(CMelvane4View::kPanePosition) : nullptr;
        return pane != nullptr ? CString(pane->text()) : CString();
    }

    PlaybackHintRecorder recorder;
};

TEST_F(WindowPlaybackTest, SpacePlaysPausesAndResumesAndCommaStopsAndRewinds)
{
    OpenForEditing(QStringLiteral("playback.lnf"));
    ASSERT_NE(document->GetMidi(), nullptr) << "the opened score has its rendition";
    CMidi& midi = *document->GetMidi();
    document->AddView(&recorder);
    for (int command : {32869, 32870, 32871})
        EXPECT_TRUE(Enabled(command)) << command;
    for (int command : {33134, 22442, 33176, 22459})
        EXPECT_FALSE(Enabled(command)) << command << " stays disabled";

    Press(Qt::Key_Space);
    ASSERT_TRUE(midi.IsPlaying()) << "the space bar plays the score";
    // Real time: the second beat comes after about half a second.
    StartupSettleUntil([&] { return PositionPane().Find(" Playing 1:2:") == 0; }, 5000);
    EXPECT_EQ(PositionPane().Find(" Playing 1:2:"), 0) << static_cast<const char*>(PositionPane());
    const QString screenshots = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!screenshots.isEmpty())
        Main()->grab().save(screenshots + "/playback-minuet.png", "PNG");

    Press(Qt::Key_Space);
    EXPECT_FALSE(midi.IsPlaying()) << "again: paused";
    EXPECT_TRUE(midi.IsPaused());
    Press(Qt::Key_Space);
    EXPECT_TRUE(midi.IsPlaying()) << "and again: it goes on";

    recorder.hints.clear();
    Press(Qt::Key_Comma);
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_FALSE(midi.IsPaused()) << "stopped, not paused";
    EXPECT_EQ(midi.GetPlayCursor(), -1);
    EXPECT_NE(std::find(recorder.hints.begin(), recorder.hints.end(), 12), recorder.hints.end())
        << "the document's views hear of the new position";
}

} // namespace
} // namespace jx::test
