// Texts and lyrics typed in place through the controller, and fret numbers
// typed on a tablature note: what each key stores and where the editor
// goes, and the undo steps they leave.
#include "ScoreContextPointerFixture.h"

#include "CTextEditor.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTextChunk.h"

#include <climits>

namespace jx::test {

namespace {

class TextEditingFixture : public ScoreContextPointerFixture {
protected:
    // The vertical events of the first strip, in order.
    std::vector<CVerticalEventChunk*> Events()
    {
        std::vector<CVerticalEventChunk*> events;
        for (CMeasure* measure : Strip()->GetMeasures())
            for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
                if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                    events.push_back(event);
        return events;
    }
    // The syllable and its separator, "text/sep".
    static std::string Lyric(const CVerticalEventChunk* event, std::size_t line)
    {
        const CLyricLine lyric = event->GetLyric(line);
        if (lyric.m_bEmpty)
            return "";
        return std::string(static_cast<const char*>(lyric.m_strText)) + "/" +
               static_cast<char>(lyric.m_nSeparator);
    }
    void StartLyric(CVerticalEventChunk* event, int kind = CScoreContext::editLyricFirst)
    {
        Paint();
        CChunkBox* box = event->FindBox(Strip());
        ASSERT_NE(box, nullptr);
        context->SetCursorFromBox(box);
        context->BeginLyricEdit(box, kind);
        ASSERT_NE(context->GetTextEditor(), nullptr);
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            context->OnChar(static_cast<unsigned char>(*c));
    }
    // The event the lyric editor is on.
    CVerticalEventChunk* EditedEvent() const
    {
        return context->GetHitBox() ? dynamic_cast<CVerticalEventChunk*>(context->GetHitBox()->GetOwner())
                                    : nullptr;
    }
    std::string EditorText() const
    {
        return static_cast<const char*>(context->GetTextEditor()->GetText().LinePrefix(0, INT_MAX));
    }
};

// Answers the editor's style choice with a set style, noting each question.
class StyleChoosingDialogs : public IScoreDialogFactory {
public:
    int RunEditorTextStyles(int style, bool lock) override
    {
        asked.emplace_back(style, lock);
        return answer;
    }
    std::vector<std::pair<int, bool>> asked;
    int answer = -1;
};

} // namespace

TEST_F(TextEditingFixture, ARightClickInTheEditorChoosesItsStyleLockedForLyrics)
{
    StyleChoosingDialogs dialogs;
    context->SetDialogFactory(&dialogs);
    palette.ToggleTool(CTextChunk::kToolId);
    palette.SetModeFlags(modeGroup, modeInsert);
    CMeasure* measure = Measure(1);
    std::vector<CStemChunk*> stems = StemsIn(measure);
    ASSERT_FALSE(stems.empty());
    CChunkBox* stemBox = stems.front()->FindBox(Strip());
    ASSERT_NE(stemBox, nullptr);
    context->OnLButtonDown(DevicePoint(Strip(), Strip()->GetLeft() + stemBox->left, 0x08801C00), 0);
    ASSERT_NE(context->GetTextEditor(), nullptr);
    Type("Dolce");
    const CRect rect = context->GetTextEditor()->GetRect();
    const CPoint inside((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    dialogs.answer = 3;
    context->OnRButtonUp(inside);
    ASSERT_NE(context->GetTextEditor(), nullptr) << "typing goes on";
    EXPECT_EQ(context->GetTextEditor()->GetText().styleIndex, 3);
    EXPECT_EQ(EditorText(), "Dolce");
    dialogs.answer = -1;
    context->OnRButtonUp(inside);
    EXPECT_EQ(context->GetTextEditor()->GetText().styleIndex, 3) << "a cancelled choice keeps the style";
    context->OnKeyDown(27);

    StartLyric(Events().front());
    const CRect lyric = context->GetTextEditor()->GetRect();
    context->OnRButtonUp(CPoint((lyric.left + lyric.right) / 2, (lyric.top + lyric.bottom) / 2));
    EXPECT_EQ(dialogs.asked, (std::vector<std::pair<int, bool>>{{0, false}, {3, false}, {1, true}}));
    context->SetDialogFactory(nullptr);
}

TEST_F(TextEditingFixture, TheLyricToolTypesOneSyllableANoteEachAStep)
{
    palette.ToggleTool(toolLyric);
    palette.SetModeFlags(modeGroup, modeInsert);
    const std::vector<CVerticalEventChunk*> events = Events();
    ASSERT_GE(events.size(), 5u);
    const CPoint click = BoxCentre(events[0], Strip());
    context->OnLButtonDown(click, 0);
    context->OnLButtonUp(click);
    ASSERT_NE(context->GetTextEditor(), nullptr);
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricFirst);
    const std::size_t before = history.GetStepNames(kIdEditUndo).size();

    Type("Al-le-lu-ia ");
    EXPECT_EQ(Lyric(events[0], 0), "Al/-");
    EXPECT_EQ(Lyric(events[1], 0), "le/-");
    EXPECT_EQ(Lyric(events[2], 0), "lu/-");
    EXPECT_EQ(Lyric(events[3], 0), "ia/ ");
    EXPECT_EQ(EditedEvent(), events[4]);
    const std::vector<CString> names = history.GetStepNames(kIdEditUndo);
    ASSERT_EQ(names.size(), before + 4);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_STREQ(static_cast<const char*>(names[i]), "Set lyric");
    // Undoing a step takes back one syllable.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Lyric(events[3], 0), "");
    EXPECT_EQ(Lyric(events[2], 0), "lu/-");
}

TEST_F(TextEditingFixture, SeparatorsOnEmptyAndHeldSyllables)
{
    const std::vector<CVerticalEventChunk*> events = Events();
    // A hyphen on an empty syllable is the syllable.
    StartLyric(events[0]);
    Type("-");
    EXPECT_EQ(Lyric(events[0], 0), "-/-");
    EXPECT_EQ(EditedEvent(), events[1]);
    // An underscore after a syllable holds it over the next note.
    Type("la_");
    EXPECT_EQ(Lyric(events[1], 0), "la/_");
    EXPECT_EQ(Lyric(events[2], 0), "_/_");
    EXPECT_EQ(EditedEvent(), events[3]);
    // A tab moves on without writing a syllable that was not typed.
    Type("\t");
    EXPECT_EQ(Lyric(events[3], 0), "");
    EXPECT_EQ(EditedEvent(), events[4]);
}

TEST_F(TextEditingFixture, ArrowsEnterAndBackspaceMoveBetweenNotesAndVerses)
{
    const std::vector<CVerticalEventChunk*> events = Events();
    StartLyric(events[0]);
    // Up on the first verse and Down on the last keep the editor.
    EXPECT_TRUE(context->OnKeyDown(38));
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricFirst);
    ASSERT_NE(context->GetTextEditor(), nullptr);
    context->EndTextEditing(true);
    StartLyric(events[0], CScoreContext::editLyricLast);
    EXPECT_TRUE(context->OnKeyDown(40));
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricLast);
    // Enter on the last verse stores the syllable and stays there.
    Type("x");
    EXPECT_TRUE(context->OnKeyDown(13));
    EXPECT_EQ(Lyric(events[0], 9), "x/ ");
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricLast);
    EXPECT_EQ(EditedEvent(), events[0]);
    context->EndTextEditing(true);

    // Right at the end goes to the next note, Left at the start comes back
    // with the caret at the end.
    StartLyric(events[1]);
    Type("do");
    EXPECT_TRUE(context->OnKeyDown(39));
    EXPECT_EQ(EditedEvent(), events[2]);
    EXPECT_EQ(Lyric(events[1], 0), "do/ ");
    EXPECT_TRUE(context->OnKeyDown(37));
    EXPECT_EQ(EditedEvent(), events[1]);
    EXPECT_EQ(EditorText(), "do");
    EXPECT_TRUE(context->GetTextEditor()->IsCaretAtEnd());
    // Down goes to the next verse of the same note.
    EXPECT_TRUE(context->OnKeyDown(40));
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricFirst + 1);
    EXPECT_EQ(EditedEvent(), events[1]);
    context->EndTextEditing(true);

    // Backspace at the start goes back and takes the hyphen away.
    StartLyric(events[3]);
    Type("ti-");
    ASSERT_EQ(EditedEvent(), events[4]);
    EXPECT_TRUE(context->OnKeyDown(8));
    EXPECT_EQ(Lyric(events[3], 0), "ti/ ");
    EXPECT_EQ(EditedEvent(), events[3]);
    EXPECT_TRUE(context->GetTextEditor()->IsCaretAtEnd());
}

TEST_F(TextEditingFixture, ShiftEnterInsertsALyricLineIntoEveryEventOfTheStrip)
{
    const std::vector<CVerticalEventChunk*> events = Events();
    StartLyric(events[2]);
    Type("one two ");
    context->EndTextEditing(true);
    StartLyric(events[0]);
    EXPECT_TRUE(context->OnKeyDown(13, true));
    // The former line 0 moved to line 1 everywhere; the editor is on line 1
    // of the strip's first note.
    for (int i : {2, 3}) {
        EXPECT_EQ(Lyric(events[static_cast<std::size_t>(i)], 0), "");
        EXPECT_EQ(Lyric(events[static_cast<std::size_t>(i)], 1), i == 2 ? "one/ " : "two/ ");
    }
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editLyricFirst + 1);
    EXPECT_EQ(EditedEvent(), events[0]);
}

TEST_F(TextEditingFixture, ANewTextIsInsertedWhereTheEditorStandsAndEmptyingItDeletesIt)
{
    palette.ToggleTool(CTextChunk::kToolId);
    palette.SetModeFlags(modeGroup, modeInsert);
    CMeasure* measure = Measure(1);
    const auto countTexts = [measure] {
        int count = 0;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            count += measure->GetChunk(c)->GetTag() == CTextChunk::kTag ? 1 : 0;
        return count;
    };
    const int textsBefore = countTexts();
    const std::size_t stepsBefore = history.GetStepNames(kIdEditUndo).size();
    std::vector<CStemChunk*> stems = StemsIn(measure);
    ASSERT_FALSE(stems.empty());
    CChunkBox* stemBox = stems.front()->FindBox(Strip());
    ASSERT_NE(stemBox, nullptr);
    const CPoint click = DevicePoint(Strip(), Strip()->GetLeft() + stemBox->left, 0x08801C00);
    context->OnLButtonDown(click, 0);
    ASSERT_NE(context->GetTextEditor(), nullptr);
    EXPECT_EQ(context->GetEditorTextKind(), CScoreContext::editNewText);
    // Nothing typed: nothing inserted, no step.
    context->OnKeyDown(27);
    EXPECT_EQ(context->GetTextEditor(), nullptr);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).size(), stepsBefore);

    context->OnLButtonDown(click, 0);
    Type("Dolce");
    context->OnKeyDown(13);
    Type("e");
    // A press outside the editor commits it.
    context->OnLButtonDown(CPoint(click.x + 2000, click.y + 2000), 0);
    EXPECT_EQ(context->GetTextEditor(), nullptr);
    ASSERT_EQ(countTexts(), textsBefore + 1);
    EXPECT_STREQ(static_cast<const char*>(LastStepName()), "Insert text");
    CTextChunk* text = nullptr;
    for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
        if (measure->GetChunk(c)->GetTag() == CTextChunk::kTag)
            text = static_cast<CTextChunk*>(measure->GetChunk(c));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetData().LineCount(), 2);
    EXPECT_STREQ(static_cast<const char*>(text->GetData().LinePrefix(0, INT_MAX)), "Dolce");

    // Opened again and emptied, the text goes.
    Paint();
    CChunkBox* box = text->FindBox(Strip());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(context->BeginTextEdit(BoxCentre(text, Strip()), box, CScoreContext::editText));
    EXPECT_TRUE(text->IsEditing());
    context->GetTextEditor()->SetSelection(0, 0, 1, 1);
    context->OnKeyDown(46);
    EXPECT_EQ(EditorText(), "");
    context->OnKeyDown(27);
    EXPECT_EQ(countTexts(), textsBefore);
}

TEST_F(TextEditingFixture, FretDigitsReplaceThenAppendKeepingTwo)
{
    CTabulatureNoteChunk* note = nullptr;
    transaction.Begin(0);
    auto* event = CVerticalEventChunk::Insert(transaction, *Measure(0, 1), 1);
    auto* chord = dynamic_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::Insert(transaction, *event, 3, 3));
    ASSERT_NE(chord, nullptr);
    note = CTabulatureNoteChunk::Insert(transaction, *chord, 1);
    transaction.End();
    ASSERT_NE(note, nullptr);

    context->BeginFretEntry(note, true);
    EXPECT_TRUE(context->TakesTypedKeys());
    const std::size_t before = history.GetStepNames(kIdEditUndo).size();
    EXPECT_TRUE(context->OnChar('3'));
    EXPECT_TRUE(context->OnChar('5'));
    EXPECT_EQ(note->GetFret(), 35);
    EXPECT_TRUE(context->OnChar('7'));
    EXPECT_EQ(note->GetFret(), 57);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).size(), before + 3);
    // Backspace drops the last digit; a letter is not the fret's.
    EXPECT_TRUE(context->OnKeyDown(8));
    EXPECT_EQ(note->GetFret(), 5);
    EXPECT_FALSE(context->OnKeyDown('A'));
    // Enter ends the entry.
    EXPECT_FALSE(context->OnKeyDown(13));
    EXPECT_EQ(context->GetFretEntryNote(), nullptr);
    EXPECT_EQ(note->GetFretEditState(), tabFretIdle);
    EXPECT_FALSE(context->OnChar('1'));
    EXPECT_EQ(note->GetFret(), 5);
}

} // namespace jx::test
