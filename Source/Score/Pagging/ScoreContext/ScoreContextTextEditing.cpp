// Texts, rehearsal marks and lyrics typed where they stand, and fret
// numbers typed on tablature notes. The editor lives from one of the Begin
// operations to EndTextEditing, which writes its text back as an undoable
// step; the lyric keys commit the syllable and move the editor on from note
// to note and from verse to verse inside one step each.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CTextEditor.h"
#include "Items/CChunkBox.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <climits>

namespace jx {

namespace {

constexpr UINT kIdsInsertText = 44125;
constexpr UINT kIdsInsertRehearsalNumber = 44039;
constexpr std::size_t kTextEditingLyricLines = 10;

// The values equal the Windows virtual-key codes, so the key passed to OnKeyDown can be compared
// with them directly.
enum TextEditingKey : int {
    textKeyBackspace = 8,
    textKeyTab = 9,
    textKeyEnter = 13,
    textKeyEscape = 27,
    textKeySpace = 32,
    textKeyEnd = 35,
    textKeyLeft = 37,
    textKeyUp = 38,
    textKeyRight = 39,
    textKeyDown = 40,
    textKeyDelete = 46,
};

// The lyric kinds form one unbroken run. The code below relies on this: kind minus editLyricFirst
// is the lyric line, and one kind up or down is the neighbouring verse.
bool IsLyricEditKind(int kind)
{
    return kind >= CScoreContext::editLyricFirst && kind <= CScoreContext::editLyricLast;
}

// Accepts both the digits of the main keyboard and those of the numeric keypad, whose virtual-key
// codes run from 0x60 to 0x69.
bool IsDigitKey(int key) { return (key >= '0' && key <= '9') || (key >= 0x60 && key <= 0x69); }

// Goes through the measures in strip order and the chunks of each in turn, so the result is the
// event where a new verse starts. Null means the strip has no event.
CVerticalEventChunk* FirstEventOfStrip(const CMeasureStrip& strip)
{
    for (CMeasure* measure : strip.GetMeasures())
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                return event;
    return nullptr;
}

// The most lyric lines any event of the strip has.
std::size_t StripLyricLineCount(const CMeasureStrip& strip)
{
    std::size_t count = 0;
    for (CMeasure* measure : strip.GetMeasures())
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c)))
                count = std::max(count, event->GetLyricLineCount());
    return count;
}

bool StripLyricLineEmpty(const CMeasureStrip& strip, std::size_t line)
{
    // Every measure must be empty in this line. A strip without measures also counts as empty,
    // since all_of is true for an empty range.
    return std::all_of(strip.GetMeasures().begin(), strip.GetMeasures().end(),
                       [line](const CMeasure* measure) { return measure->IsLyricLineEmpty(line); });
}

} // namespace

// ---- Opening ------------------------------------------------------------------------------------------------

void CScoreContext::BeginNewText(const TBandPoint& record, int kind)
{
    if (!m_pScore)
        return;
    // The hit test puts the cursor on the clicked strip, which EndTextEditing later uses to find
    // the measure. Nothing enters the score until then, so an abandoned empty text leaves no
    // trace.
    HitTest(record, true, 0);
    ResyncIfStale();
    m_nEditorTextKind = kind;
    // The assignment destroys an editor that is still open without writing its text back, so
    // EndTextEditing has to run before a new one is begun.
    m_pTextEditor = std::make_unique<CTextEditor>(record.deviceX, record.deviceY, GetZoom(), m_pView,
                                                  &m_pScore->GetTextStyles());
    if (kind == editNewRehearsal)
        m_pTextEditor->SetStyle(kRehearsalTextStyle);
    m_pTextEditor->Draw(nullptr, true);
    if (m_pView)
        m_pView->UpdateAllViews();
}

// Opens the editor on an existing text. False means either that the box is no text, with nothing
// opened, or that the caret could not be placed at the point, with the editor open all the same.
bool CScoreContext::BeginTextEdit(CPoint devicePoint, CChunkBox* box, int kind)
{
    auto* text = box ? dynamic_cast<CTextChunk*>(box->GetOwner()) : nullptr;
    CMeasureStrip* strip = box ? box->GetStrip() : nullptr;
    if (!text || !strip || !m_pScore)
        return false;
    m_nEditorTextKind = kind;
    m_pHitBox = box;
    // The chunk is marked as being edited for as long as the editor is open; EndTextEditing takes
    // the mark away again.
    text->SetEditing(true);
    m_drawContext.SelectStaff(strip);
    const double zoom = GetZoom();
    // Page units become device units by the zoom in percent: a strip at 100 with a box at 50 lies
    // at 300 for a zoom of 200. EndTextEditing converts a new text's place the opposite way.
    const auto x = static_cast<std::int32_t>((strip->GetLeft() + box->left) * zoom / 100);
    // The text hangs below its pitch word, the higher of the box's bounds.
    const std::int32_t y = std::min(m_drawContext.PitchToY(box->top), m_drawContext.PitchToY(box->bottom));
    m_pTextEditor = std::make_unique<CTextEditor>(x, y, zoom, m_pView, &m_pScore->GetTextStyles());
    m_pTextEditor->SetText(text->GetData());
    m_pTextEditor->ClampCaret();
    m_pTextEditor->Draw(nullptr, true);
    if (m_pView)
        m_pView->UpdateAllViews();
    // The caret comes last, because the editor needs its text before a point can be matched to a
    // place in it.
    return m_pTextEditor->PlaceCaretAt(devicePoint, true);
}

void CScoreContext::BeginLyricEdit(CChunkBox* box, int kind)
{
    ResyncIfStale();
    auto* event = box ? dynamic_cast<CVerticalEventChunk*>(box->GetOwner()) : nullptr;
    CMeasureStrip* strip = box ? box->GetStrip() : nullptr;
    if (!event || !strip || !m_pScore || !IsLyricEditKind(kind))
        return;
    m_nEditorTextKind = kind;
    m_pHitBox = box;
    // The line counts from 0, so editLyricFirst + 2 edits the third verse. The same subtraction
    // finds the line again when the editor closes.
    const int line = kind - editLyricFirst;
    m_drawContext.SelectStaff(strip);
    const double zoom = GetZoom();
    const std::int32_t y = m_drawContext.LyricLineY(strip->GetLyricPosition(), line, 0);
    const auto x = static_cast<std::int32_t>((strip->GetLeft() + box->anchorX) * zoom / 100);
    const CLyricLine lyric = event->GetLyric(static_cast<std::size_t>(line));
    // Tells the event which of its lines the editor stands in for. EndTextEditing sets it back to
    // -1.
    event->SetEditedLyric(line);
    m_pTextEditor = std::make_unique<CTextEditor>(x, y, zoom, m_pView, &m_pScore->GetTextStyles());
    m_pTextEditor->SetText(CTextData(lyric.m_strText, CTextEditor::kLyricStyle));
    m_pTextEditor->ClampCaret();
    // The old separator goes into the editor because closing writes text and separator together;
    // without this an edited syllable would lose its hyphen.
    m_pTextEditor->SetSeparator(lyric.m_nSeparator);
    m_pTextEditor->Draw(nullptr, true);
}

// Must be asked before EndTextEditing, which clears both the editor and the kind and so makes this
// return null. OnChar and LyricKeyDown fetch the event first for that reason.
CVerticalEventChunk* CScoreContext::EditedLyricEvent() const
{
    if (!m_pTextEditor || !IsLyricEditKind(m_nEditorTextKind) || !m_pHitBox)
        return nullptr;
    return dynamic_cast<CVerticalEventChunk*>(m_pHitBox->GetOwner());
}

// ---- Closing ------------------------------------------------------------------------------------------------

void CScoreContext::EndTextEditing(bool relayout)
{
    if (!m_pTextEditor)
        return;
    // Taking the editor out of the member first means that a nested call finds none and returns at
    // once. The local keeps it alive to the end of the function, which the text reference below
    // depends on.
    const std::unique_ptr<CTextEditor> editor = std::move(m_pTextEditor);
    const int kind = m_nEditorTextKind;
    m_nEditorTextKind = editNone;
    const CTextData& text = editor->GetText();
    // May be null. The text is then not written back, but the edit marks and the hover state are
    // still cleared.
    CEditTransaction* transaction = m_pTransaction;

    // An empty new text inserts nothing and opens no step.
    if ((kind == editNewText || kind == editNewRehearsal) && transaction && !text.IsEmpty() && m_pStrip) {
        transaction->Begin(kind == editNewText ? kIdsInsertText : kIdsInsertRehearsalNumber);
        // A zoom of 0 would be divided by in the next line, so 100 is used in its place. An editor
        // at device x 300 with a zoom of 200 lies at page x 150.
        const double zoom = GetZoom() > 0 ? GetZoom() : 100.0;
        const auto pageX = static_cast<std::int32_t>(editor->GetRect().left * 100 / zoom);
        CMeasure* measure = nullptr;
        std::int32_t offset = 0;
        if (m_pStrip->XToMeasure(pageX, measure, &offset, true) && measure) {
            const std::int32_t position = measure->PositionFromX(offset);
            if (!measure->IsShown())
                measure->SetVisible(*transaction, true);
            CTextChunk* chunk = kind == editNewText ? CTextChunk::Insert(*transaction, *measure, position)
                                                    : CRehearsalChunk::Insert(*transaction, *measure, position);
            if (chunk) {
                // The editor's text is const, so a copy is made; a rehearsal mark gets its fixed
                // style in it, even if another was chosen while typing.
                CTextData data = text;
                if (kind == editNewRehearsal)
                    data.styleIndex = kRehearsalTextStyle;
                chunk->SetData(transaction, data);
                // The pitch word is worked out against the selected staff, so the selection has to
                // come before the conversion of the editor's top edge.
                m_drawContext.SelectStaff(m_pStrip);
                chunk->SetPitch(transaction, m_drawContext.YToPitchWord(editor->GetRect().top, false, 0x8000000));
            }
        }
        transaction->End();
    }

    if ((kind == editText || kind == editRehearsal) && m_pHitBox) {
        if (auto* chunk = dynamic_cast<CTextChunk*>(m_pHitBox->GetOwner())) {
            chunk->SetEditing(false);
            // A text emptied by the user is removed. One that equals what the chunk already holds
            // is left alone and so records no change.
            if (transaction && text.IsEmpty())
                chunk->Delete(*transaction, m_pHitBox);
            else if (transaction && !(text == chunk->GetData()))
                chunk->SetData(transaction, text);
        }
        SetHover(m_pHitBox, false, true);
        m_pHitBox = nullptr;
    }

    if (IsLyricEditKind(kind) && m_pHitBox) {
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(m_pHitBox->GetOwner())) {
            const auto line = static_cast<std::size_t>(kind - editLyricFirst);
            // An unmodified syllable is not rewritten. OnChar calls SetModified for space, hyphen
            // and underscore so that a changed separator is saved even when no letter was typed.
            if (editor->IsModified() && transaction)
                event->SetLyricStep(*transaction, line,
                                    CLyricLine(text.LinePrefix(0, INT_MAX), editor->GetSeparator(),
                                               static_cast<std::int32_t>(line)));
            event->SetEditedLyric(-1);
        }
        SetHover(m_pHitBox, false, true);
    }

    if (m_pView)
        m_pView->UpdateAllViews();
    // The lyric keys pass false, because they run LayOutForLyrics themselves before moving the
    // editor on.
    if (relayout)
        RelayoutAndSync();
}

// ---- Keys -----------------------------------------------------------------------------------------------------

bool CScoreContext::OnChar(std::int32_t character)
{
    // Fret entry goes before the text editor: while a tablature note is active, a digit belongs to
    // it. Calling BeginFretEntry again for the same note keeps it in the typing state and restarts
    // its timer.
    if (m_pTabNote && character >= '0' && character <= '9' && m_pTransaction) {
        m_pTabNote->TypeFretDigit(*m_pTransaction, character - '0');
        BeginFretEntry(m_pTabNote, false);
        return true;
    }
    if (!m_pTextEditor)
        return false;
    const bool separator = character == '\t' || character == ' ' || character == '-' || character == '_';
    // Outside lyrics the four signs are ordinary characters and are typed into the text.
    if (!IsLyricEditKind(m_nEditorTextKind) || !separator || !m_pTransaction)
        return m_pTextEditor->InsertChar(character, false);

    const int kind = m_nEditorTextKind;
    const auto line = static_cast<std::size_t>(kind - editLyricFirst);
    bool held = false;
    // Set while the editor is still open, since EndTextEditing reads the separator from it when it
    // writes the syllable.
    m_pTextEditor->SetSeparator(character);
    // An empty syllable takes the sign itself.
    if (m_pTextEditor->GetText().LineLength(0) == 0 && (character == '-' || character == '_')) {
        m_pTextEditor->InsertChar(character, true);
        // Remembers that this note itself has taken the underscore, so the step further down does
        // not put another one on the next note.
        held = character == '_';
    }
    // A tab moves on without rewriting a syllable that was not typed.
    if (character != '\t')
        m_pTextEditor->SetModified();
    // The event has to be fetched now; once the editor is closed it can no longer be asked for.
    CVerticalEventChunk* event = EditedLyricEvent();
    CEditTransaction& transaction = *m_pTransaction;
    // Opened before EndTextEditing, so the syllable written there and the held mark on the next
    // note are undone together.
    transaction.Begin(kIdsSetLyric);
    EndTextEditing(false);
    CVerticalEventChunk* next = event ? event->GetAdjacentEvent(false, true) : nullptr;
    // An underscore after a typed syllable holds it over the next note. With "la" on the first of
    // three notes, the second gets "_" and the editor opens on the third.
    if (character == '_' && !held && next) {
        next->SetLyricStep(transaction, line, CLyricLine(CString("_"), kLyricHeld, static_cast<std::int32_t>(line)));
        next = next->GetAdjacentEvent(false, true);
    }
    LayOutForLyrics();
    // After the last note there is nowhere to go, and the editor simply stays closed.
    if (next)
        MoveLyricEditorTo(next, kind, false);
    transaction.End();
    return true;
}

bool CScoreContext::OnKeyDown(int key, bool shift)
{
    if (m_pTabNote) {
        if ((key == textKeyDelete || key == textKeyBackspace) && m_pTransaction) {
            m_pTabNote->EraseFretDigit(*m_pTransaction);
            m_pTabNote->PlayPreview();
            BeginFretEntry(m_pTabNote, false);
            return true;
        }
        // These keys end the fret entry but still return false, so the caller sees them as not
        // handled. Digit keys return true here, while their value arrives through OnChar.
        if (key == textKeyEnter || key == textKeyEscape || key == textKeySpace)
            EndFretEntry();
        return IsDigitKey(key);
    }
    if (!m_pTextEditor)
        return false;
    // Escape does not discard the typing: it closes the editor in the usual way, which writes the
    // text back.
    if (key == textKeyEscape) {
        EndTextEditing(true);
        return true;
    }
    // A lyric key that has no special meaning at the caret's place returns false and goes on to
    // the editor as an ordinary key.
    if (IsLyricEditKind(m_nEditorTextKind) && m_pTransaction && LyricKeyDown(key, shift))
        return true;
    return m_pTextEditor->HandleKey(key, shift);
}

// Handles the keys that leave the syllable, and returns false for those the editor should treat
// itself. The event is fetched first and used after the editor is closed. Apart from the up and
// down keys, each move is wrapped in one step.
bool CScoreContext::LyricKeyDown(int key, bool shift)
{
    const int kind = m_nEditorTextKind;
    const auto line = static_cast<std::size_t>(kind - editLyricFirst);
    CVerticalEventChunk* event = EditedLyricEvent();
    if (!event)
        return false;
    CEditTransaction& transaction = *m_pTransaction;
    switch (key) {
    case textKeyBackspace: {
        // Inside a syllable Backspace deletes a character as usual; only at its start does it go
        // back to the previous note.
        if (!m_pTextEditor->IsCaretAtStart())
            return false;
        transaction.Begin(kIdsSetLyric);
        EndTextEditing(false);
        LayOutForLyrics();
        CVerticalEventChunk* previous = event->GetAdjacentEvent(false, false);
        // The hyphen that led to the syllable goes.
        if (previous) {
            // Works on a copy, which is written back only if the separator changes. For "hel-" and
            // "lo", Backspace at the start of "lo" turns "hel" into the end of a word. An empty
            // lyric is left as it is.
            CLyricLine lyric = previous->GetLyric(line);
            if (!lyric.m_bEmpty && lyric.m_nSeparator != kLyricWordEnds) {
                lyric.m_nSeparator = kLyricWordEnds;
                previous->SetLyricStep(transaction, line, lyric);
            }
        }
        // Going back from the strip's first event, with the whole line empty there, takes the line
        // out of the strip. The previous event counts as outside when it has no box on this strip.
        if (m_pStrip && event->FindBox(m_pStrip) && (!previous || !previous->FindBox(m_pStrip)) &&
            StripLyricLineEmpty(*m_pStrip, line))
            m_pStrip->RemoveLyricLine(transaction, line);
        // The layout is done once more because the separator or the number of lines may just have
        // changed. Without a previous event the editor stays closed.
        if (previous) {
            LayOutForLyrics();
            MoveLyricEditorTo(previous, kind, true);
        }
        transaction.End();
        return true;
    }
    case textKeyEnter: {
        transaction.Begin(kIdsSetLyric);
        EndTextEditing(false);
        LayOutForLyrics();
        if (kind == editLyricLast) {
            // There is no line after the last: the editor stays on it.
            MoveLyricEditorTo(event, kind, false);
        } else if (CVerticalEventChunk* first = m_pStrip ? FirstEventOfStrip(*m_pStrip) : nullptr) {
            // Shift adds a lyric line, but only while the strip has fewer than ten. The syllable
            // was written back before, so its line is already counted. The editor then opens one
            // verse further down on the strip's first event.
            if (shift && StripLyricLineCount(*m_pStrip) < kTextEditingLyricLines) {
                m_pStrip->InsertLyricLine(transaction, line);
                LayOutForLyrics();
            }
            MoveLyricEditorTo(first, kind + 1, false);
        }
        transaction.End();
        return true;
    }
    case textKeyLeft:
    case textKeyRight: {
        const bool right = key == textKeyRight;
        // The arrow leaves the syllable only from its edge; elsewhere the editor moves the caret.
        if (right ? !m_pTextEditor->IsCaretAtEnd() : !m_pTextEditor->IsCaretAtStart())
            return false;
        transaction.Begin(kIdsSetLyric);
        EndTextEditing(false);
        LayOutForLyrics();
        CVerticalEventChunk* target = event->GetAdjacentEvent(false, right);
        // At either end of the music the same event is opened again. Going left puts the caret at
        // the end of the text, so it continues from the side it came in on.
        MoveLyricEditorTo(target ? target : event, kind, !right);
        transaction.End();
        return true;
    }
    case textKeyUp:
    case textKeyDown: {
        // Moves between verses on the same note. Above the first or below the last verse the
        // editor stays open as it is, but the key still counts as handled.
        const int to = key == textKeyUp ? kind - 1 : kind + 1;
        if (IsLyricEditKind(to)) {
            EndTextEditing(false);
            LayOutForLyrics();
            MoveLyricEditorTo(event, to, false);
        }
        return true;
    }
    default: return false;
    }
}

void CScoreContext::LayOutForLyrics()
{
    // The page is read only after the sync, which may have replaced it. Its strips are then laid
    // out at once, so that MoveLyricEditorTo can find the boxes of the events.
    RelayoutAndSync();
    LayOutPageStrips(m_pPage);
}

void CScoreContext::LayOutPageStrips(CScorePage* page)
{
    if (!page)
        return;
    // The strips of every line need their layout before they are placed in the drawing context.
    for (const auto& line : page->GetLines())
        line->LayoutStrips(false);
    page->PlaceStripsInContext(m_drawContext);
}

void CScoreContext::MoveLyricEditorTo(CVerticalEventChunk* event, int kind, bool caretAtEnd)
{
    ResyncIfStale();
    // The box is sought in three places: on the cursor's strip, then anywhere the event has one,
    // and last on the next page. Searching the cursor's strip first keeps the editor from jumping
    // to another strip that shows the same event.
    CChunkBox* box = event ? (m_pStrip ? event->FindBox(m_pStrip) : nullptr) : nullptr;
    if (event && !box)
        box = event->GetFirstBox();
    // A note on the part's next page has its boxes once that page is laid out.
    if (event && !box && m_pLayout && m_pPage) {
        CScorePage* next = m_pLayout->GetPage(m_nPage + 1);
        // The next page counts only if it belongs to the same part; lyrics do not run on into
        // another one.
        if (next && next->GetPart() == m_pPart) {
            LayOutPageStrips(next);
            box = event->GetFirstBox();
        }
    }
    if (!box)
        return;
    // The cursor goes to the box and the box is brought into view before the editor opens, because
    // the editor takes its place from the strip as it then stands.
    SetCursorFromBox(box);
    ShowBox(box, true, false);
    BeginLyricEdit(box, kind);
    if (caretAtEnd && m_pTextEditor)
        m_pTextEditor->HandleKey(textKeyEnd, false);
}

void CScoreContext::PasteIntoTextEditor()
{
    if (!m_pTextEditor)
        return;
    m_pTextEditor->Paste();
    if (m_pView)
        m_pView->UpdateAllViews();
}

void CScoreContext::OpenEditorTextStyles()
{
    if (!m_pTextEditor || !m_pScore)
        return;
    CChunkBox* box = m_pHitBox;
    // While the dialog runs the member is empty, so a call to EndTextEditing in the meantime
    // returns at once and cannot close the editor. The hit box is kept and put back for the same
    // reason.
    m_pParkedEditor = std::move(m_pTextEditor);
    const bool lyric = m_nEditorTextKind >= editLyricFirst && m_nEditorTextKind <= editLyricLast + 1;
    const int style = m_pDialogs->RunEditorTextStyles(m_pParkedEditor->GetText().styleIndex, lyric);
    // A negative answer leaves the style as it was.
    if (style >= 0)
        m_pParkedEditor->SetStyle(style);
    m_pTextEditor = std::move(m_pParkedEditor);
    m_pHitBox = box;
}

// ---- Fret entry ---------------------------------------------------------------------------------------------

void CScoreContext::BeginFretEntry(CTabulatureNoteChunk* note, bool replace)
{
    // The note active until now is released first and its timer stopped, even when the same note
    // is begun again; otherwise the old timer could end the new entry early.
    if (m_pTabNote) {
        m_pTabNote->SetFretEditState(tabFretIdle);
        if (m_pView)
            m_pView->StopViewTimer(kTimerFretEntry);
    }
    m_pTabNote = note;
    if (note) {
        note->SetFretEditState(replace ? tabFretSelected : tabFretTyping);
        // The option is in seconds and defaults to 0, which starts no timer, so the entry then
        // lasts until it is ended otherwise. A value of 3 starts a timer of 3000.
        const DWORD seconds = ReadOption(kPrefFretEntrySeconds, 0);
        if (seconds != 0 && m_pView)
            m_pView->StartViewTimer(kTimerFretEntry, seconds * 1000);
    }
    if (m_pView)
        m_pView->UpdateAllViews();
}

// Can be called with no entry open. The note's state is reset before the pointer is dropped, and
// the timer is stopped in either case.
void CScoreContext::EndFretEntry()
{
    if (m_pTabNote)
        m_pTabNote->SetFretEditState(tabFretIdle);
    m_pTabNote = nullptr;
    if (m_pView) {
        m_pView->StopViewTimer(kTimerFretEntry);
        m_pView->UpdateAllViews();
    }
}

} // namespace jx
