#include "TextOcr/OcrInterpreter.h"

#include "TextOcr/TextOcr.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Locator/LocPage.h"
#include "PageResult/PageResult.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace jx {

namespace {

bool InterpHoldsLetter(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i])) && static_cast<unsigned char>(text[i]) < 0x80)
            return true;
    return false;
}

int InterpCountAlnum(const CString& text)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x80 && std::isalnum(static_cast<unsigned char>(text[i])))
            ++count;
    return count;
}

// Two letters or digits at least, and not one of them over and over: a row
// of specks reads as "iiii".
bool InterpIsWordLike(const CString& text)
{
    char first = 0;
    bool varied = false;
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80 || !std::isalnum(static_cast<unsigned char>(c)))
            continue;
        if (count++ == 0)
            first = c;
        else if (c != first)
            varied = true;
    }
    return count >= 2 && varied;
}

// Every word of the phrase a chord name: a root A to G, a sharp or flat,
// and the letters, digits and signs of its quality and bass.
bool InterpIsChordNames(const CString& phrase)
{
    bool any = false;
    int i = 0;
    const int n = phrase.GetLength();
    while (i < n) {
        while (i < n && phrase[i] == ' ')
            ++i;
        if (i == n)
            break;
        if (phrase[i] < 'A' || phrase[i] > 'G')
            return false;
        for (++i; i < n && phrase[i] != ' '; ++i)
            if (std::strchr("#b%majindugsM0123456789/()+-", phrase[i]) == nullptr
                && !(phrase[i - 1] == '/' && phrase[i] >= 'A' && phrase[i] <= 'G'))
                return false;
        any = true;
    }
    return any;
}

void InterpTrim(CString& text)
{
    text.TrimLeft();
    text.TrimRight();
}

} // namespace

void COcrInterpreter::Interpret(CLocPage& locator)
{
    if (m_owner.GetPageResult() == nullptr)
        return;
    for (TOcrCharList& line : m_owner.GetLines())
        InterpretLine(line, locator);
}

void COcrInterpreter::InterpretLine(TOcrCharList& line, CLocPage& locator)
{
    CPageResult* page = m_owner.GetPageResult();
    if (page == nullptr || line.empty())
        return;
    const int n = line.front().Line;
    const bool italic = IsItalicList(line);
    int size = 0;
    int anchorY = -1;
    const std::vector<TOcrLine>& infos = m_owner.GetLineInfos();
    const auto info = std::find_if(infos.begin(), infos.end(), [n](const TOcrLine& l) { return l.nLine == n; });
    if (info != infos.end()) {
        size = 2 * info->lineHeight;
        anchorY = info->AnchorPoint.x >= 0 ? info->AnchorPoint.y : info->rcLine.top;
    }
    if (InterpretMarks(line, anchorY, locator))
        return;
    // Upright words under a stave are its lyrics, which recognition does
    // not make: written as words they would be directions the page does not
    // give. Expression words there are set in italics, and the chord names
    // over the next stave may share the line.
    // Specks read as lone letters or signs may stand anywhere on the line,
    // left of the stave too: its words tell where it stands, if it has any.
    CRect left, words;
    for (const TOcrChar& word : line)
        if (!word.bInserted) {
            left.UnionRect(&left, &word.Rect);
            if (InterpIsWordLike(word.Recognized))
                words.UnionRect(&words, &word.Rect);
        }
    if (!words.IsRectEmpty())
        left = words;
    const bool lyrics = !italic && page->LiesUnderStave(left);

    int tallest = 0;
    for (const TOcrChar& word : line)
        tallest = std::max(tallest, word.Rect.Height());
    const int gap = 2 * tallest;
    page->SelectStaveBelowY(0, anchorY);
    CString phrase;
    CRect rect, wordedRect;
    bool worded = false;
    const auto finish = [&]() {
        InterpTrim(phrase);
        // A line of syllables may share its row with a word that is not
        // under the stave (the part name left of it): each phrase of such
        // a line under the stave is lyrics too.
        const bool underStave = lyrics || (!italic && worded && page->LiesUnderStave(wordedRect));
        // Lone letters, with or without punctuation beside them, are noise,
        // however many stand in a row, and so is a letter over and over;
        // chord names may be single letters.
        const bool wanted = InterpHoldsLetter(phrase) && InterpCountAlnum(phrase) >= 2
                            && (worded || InterpIsChordNames(phrase)) && (!underStave || InterpIsChordNames(phrase));
        if (!InterpretMark(phrase, rect, locator) && wanted)
            page->AddText(0, rect, phrase, size, italic);
        phrase.Empty();
        rect.SetRectEmpty();
        wordedRect.SetRectEmpty();
        worded = false;
    };
    for (TOcrChar& word : line) {
        // A word missing a glyph no reader could name is another word than
        // the page's; one over located fingerings, a located dynamic or a
        // located ottava line is their ink read again.
        if (word.bInserted || word.unread > 0 || locator.HasFingeringOver(word.Rect)
            || locator.HasDynamicOrPedalOver(word.Rect) || locator.HasOttavaOver(word.Rect))
            continue;
        if (!phrase.IsEmpty() && word.Rect.left > rect.right + gap)
            finish();
        CString text = word.Recognized;
        text.Replace("~", "");
        phrase += text;
        phrase += " ";
        rect.UnionRect(&rect, &word.Rect);
        if (InterpIsWordLike(text)) {
            wordedRect.UnionRect(&wordedRect, &word.Rect);
            worded = true;
        }
    }
    if (!phrase.IsEmpty())
        finish();
}

bool COcrInterpreter::InterpretMarks(TOcrCharList& line, int y, CLocPage& locator)
{
    CPageResult* page = m_owner.GetPageResult();
    if (page == nullptr)
        return false;
    page->SelectStaveBelowY(0, y);
    std::size_t used = 0;
    for (std::size_t k = 5; k >= 1; --k)
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i].bInserted || InterpCountAlnum(line[i].Recognized) == 0)
                continue;
            CString joined = line[i].Recognized;
            CRect rect = line[i].Rect;
            std::size_t count = 1;
            for (std::size_t j = i + 1; j < line.size() && count < k && !line[j].bInserted; ++j, ++count) {
                joined += " ";
                joined += line[j].Recognized;
                rect.UnionRect(&rect, &line[j].Rect);
            }
            if (count == k && InterpretMark(joined, rect, locator)) {
                for (std::size_t j = i; j < i + k; ++j)
                    line[j].bInserted = true;
                used += k;
            }
        }
    return used == line.size();
}

bool COcrInterpreter::InterpretMark(const CString& text, const CRect& rect, CLocPage& locator)
{
    const TOcrMark* mark = LookUpMark(text);
    if (mark == nullptr)
        return false;
    CPageResult* page = m_owner.GetPageResult();
    if (page == nullptr)
        return true;
    const int centre = (rect.top + rect.bottom) / 2;
    const std::string tag = mark->tag;
    if (tag == "cre-") {
        page->PushStaveCursors();
        page->SelectStaveNearY(0, centre);
        if (CCrescendoChunkData* made = page->AddCrescendo(0, rect, mark->value))
            made->SetUncommonName(mark->display);
        page->PopStaveCursors();
    } else if (tag == "al8-") {
        if (!locator.HasOttavaIn(rect)) {
            page->PushStaveCursors();
            page->SelectStaveNearY(0, centre);
            if (CAll8ChunkData* made = page->AddOttava(0, rect); made != nullptr && mark->value != 0)
                made->SetKind(mark->value);
            page->PopStaveCursors();
        }
    } else if (tag == "acc-") {
        if (CAccelerandoChunkData* made = page->AddAccelerando(0, rect, mark->value))
            made->SetUncommonName(mark->display);
    } else if (tag == "dyns") {
        if (!locator.HasDynamicOrPedalIn(rect)) {
            page->PushStaveCursors();
            page->SelectStaveNearY(0, centre);
            page->AddDynamic(0, rect, mark->value);
            page->PopStaveCursors();
        }
    } else if (tag == "repe") {
        page->AddJump(0, rect, mark->value);
    } else if (tag == "temp") {
        page->AddTempoMark(0, rect, mark->value);
    } else if (tag == "tri-") {
        if (!locator.HasTrillIn(rect))
            page->AddTrill(0, rect);
    }
    return true;
}

} // namespace jx
