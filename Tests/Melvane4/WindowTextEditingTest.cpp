// Texts and lyrics typed into the running program's score view with the
// keyboard: the keys reach the editor rather than the program's one-key
// shortcuts, a selection across a line break is copied with CR LF, and the
// lyric tool types one syllable a note, each a step of its own.
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScorePage.h"
#include "CTextEditor.h"
#include "ClipboardText.h"
#include "Items/CChunkBox.h"
#include "Items/CTextChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "StartupEditingWindow.h"

#include <QApplication>
#include <QTest>

#include <climits>
#include <cmath>

namespace jx::test {
namespace {

class WindowTextEditingTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("text-editing.lnf"));
    }
    void TearDown() override { CloseEditedDocument(); }

    CMeasureStrip* UpperStrip()
    {
        context->ResyncIfStale();
        return context->GetPage()->GetLines().front()->GetStrips().front().get();
    }
    std::vector<CVerticalEventChunk*> Events(CMeasureStrip* strip)
    {
        std::vector<CVerticalEventChunk*> events;
        for (CMeasure* measure : strip->GetMeasures())
            for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                    events.push_back(event);
        return events;
    }
    // The viewport point of a page x and a pitch word on the strip.
    QPoint ClientPoint(CMeasureStrip* strip, std::int32_t pageX, std::int32_t pitchWord)
    {
        CScoreDrawContext& dc = context->GetDrawContext();
        dc.SelectStaff(strip);
        const CPoint scroll = view->GetScrollPosition();
        const int deviceX = static_cast<int>(std::ceil(pageX * context->GetZoom() / 100));
        return QPoint(deviceX - scroll.x + CScoreRuler::kBand, dc.PitchToY(pitchWord) - scroll.y + CScoreRuler::kBand);
    }
    void ChooseTool(int tool)
    {
        CPaletteManager& palette = CPaletteManager::Instance();
        palette.ToggleTool(tool);
        palette.SetModeFlags(modeGroup, modeInsert);
    }
    void Click(QPoint point)
    {
        QTest::mouseMove(Viewport(), point);
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, point);
        StartupSettleFor(50);
    }
    void Type(const char* text)
    {
        QTest::keyClicks(view->HandleWidget(), QString::fromUtf8(text));
        StartupSettleFor(50);
    }
    std::string Lyric(const CVerticalEventChunk* event, std::size_t line)
    {
        const CLyricLine lyric = event->GetLyric(line);
        return lyric.m_bEmpty ? std::string()
                              : std::string(static_cast<const char*>(lyric.m_strText)) + "/" +
                                    static_cast<char>(lyric.m_nSeparator);
    }
    void Screenshot(const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QApplication::setStyle("Fusion");
        view->RedrawNow();
        StartupSettleFor(100);
        Viewport()->grab().save(folder + QLatin1Char('/') + QLatin1String(name), "PNG");
    }
    std::size_t Steps() { return document->GetHistory().GetStepNames(kIdEditUndo).size(); }
};

TEST_F(WindowTextEditingTest, ATextIsTypedOverTheShortcutsAndItsSelectionCopiedAcrossTheLineBreak)
{
    ChooseTool(CTextChunk::kToolId);
    CMeasureStrip* strip = UpperStrip();
    CMeasure* measure = strip->GetMeasures().at(1);
    std::int32_t offset = 0;
    CMeasure* found = nullptr;
    std::int32_t x = strip->GetLeft();
    while (x < strip->GetRight() && !(strip->XToMeasure(x, found, &offset, false) && found == measure))
        x += 50;
    Click(ClientPoint(strip, x + 200, 0x08801600));
    CTextEditor* editor = context->GetTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editNewText);

    // Letters that are shortcuts of the program are typed.
    Type("Adagio");
    Press(Qt::Key_Return);
    Type("molto");
    EXPECT_STREQ(static_cast<const char*>(editor->GetText().LinePrefix(0, INT_MAX)), "Adagio");
    EXPECT_STREQ(static_cast<const char*>(editor->GetText().LinePrefix(1, INT_MAX)), "molto");
    // Left at the start of the second line goes to the end of the first.
    Press(Qt::Key_Home);
    Press(Qt::Key_Left);
    EXPECT_EQ(editor->GetCaretLine(), 0);
    EXPECT_EQ(editor->GetCaretChar(), 6);
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    for (int i = 0; i < 5; ++i)
        Press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_STREQ(static_cast<const char*>(editor->GetSelectedText()), "io\r\nmo");
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_STREQ(static_cast<const char*>(GetClipboardText()), "io\r\nmo");
    Screenshot("text-editor-selection.png");

    // Escape keeps the text: one step.
    const std::size_t before = Steps();
    Press(Qt::Key_Escape);
    EXPECT_EQ(context->GetTextEditor(), nullptr);
    ASSERT_EQ(Steps(), before + 1);
    EXPECT_STREQ(static_cast<const char*>(document->GetHistory().GetStepNames(kIdEditUndo).front()), "Insert text");
    int texts = 0;
    for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
        if (auto* text = dynamic_cast<CTextChunk*>(measure->GetChunk(c)))
            texts += text->GetData().GetLine(1) == U"molto" ? 1 : 0;
    EXPECT_EQ(texts, 1);
}

TEST_F(WindowTextEditingTest, TheLyricToolTypesASyllableANoteAndTheKeysMoveBetweenVerses)
{
    ChooseTool(toolLyric);
    CMeasureStrip* strip = UpperStrip();
    const std::vector<CVerticalEventChunk*> events = Events(strip);
    ASSERT_GE(events.size(), 8u);
    CChunkBox* box = events[0]->FindBox(strip);
    ASSERT_NE(box, nullptr);
    // On the note's column at the middle line.
    CScoreDrawContext& dc = context->GetDrawContext();
    dc.SelectStaff(strip);
    const QPoint onNote = ClientPoint(strip, strip->GetLeft() + box->anchorX, 0);
    Click(QPoint(onNote.x(), dc.StepToY(0x88004) - view->GetScrollPosition().y + CScoreRuler::kBand));
    ASSERT_NE(context->GetTextEditor(), nullptr);
    ASSERT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricFirst);

    const std::size_t before = Steps();
    Type("Al-le-lu-ia ");
    EXPECT_EQ(Lyric(events[0], 0), "Al/-");
    EXPECT_EQ(Lyric(events[1], 0), "le/-");
    EXPECT_EQ(Lyric(events[2], 0), "lu/-");
    EXPECT_EQ(Lyric(events[3], 0), "ia/ ");
    const std::vector<CString> names = document->GetHistory().GetStepNames(kIdEditUndo);
    ASSERT_EQ(names.size(), before + 4);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(static_cast<const char*>(names[i]), "Set lyric");

    // A hyphen on the empty syllable is the syllable; an underscore holds
    // the next one over the note after it.
    Type("-");
    EXPECT_EQ(Lyric(events[4], 0), "-/-");
    Type("A_");
    EXPECT_EQ(Lyric(events[5], 0), "A/_");
    EXPECT_EQ(Lyric(events[6], 0), "_/_");
    ASSERT_NE(context->GetHitBox(), nullptr);
    EXPECT_EQ(context->GetHitBox()->GetOwner(), events[7]);
    // Up on the first verse keeps the editor there.
    Press(Qt::Key_Up);
    ASSERT_NE(context->GetTextEditor(), nullptr);
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricFirst);
    Type("men");
    Screenshot("lyric-line-typing.png");
    // Shift+Enter opens a new verse under the line for every note of the strip.
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricFirst + 1);
    EXPECT_EQ(Lyric(events[7], 1), "men/ ");
    EXPECT_EQ(Lyric(events[0], 1), "Al/-");
    EXPECT_EQ(Lyric(events[0], 0), "");
    Press(Qt::Key_Escape);
    EXPECT_EQ(context->GetTextEditor(), nullptr);
}

} // namespace
} // namespace jx::test
