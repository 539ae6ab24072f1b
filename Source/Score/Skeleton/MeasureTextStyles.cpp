// The measure's texts follow changes of the score's text style table.
#include "Items/CTextChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {
// Only plain texts ("text"): rehearsal marks keep their own style.
std::vector<CTextChunk*> MeasureTextStylesTexts(const CMeasure& measure)
{
    // The pointers are gathered in chunk order before a caller changes a text, so the callers loop
    // over this copy and not over the measure's own list.
    std::vector<CTextChunk*> texts;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (CMeasureChunk* chunk = measure.GetChunk(i); chunk->GetTag() == CTextChunk::kTag)
            if (auto* text = dynamic_cast<CTextChunk*>(chunk))
                texts.push_back(text);
    return texts;
}
} // namespace

// Passes the removed style to each plain text without comparing it with the text's own index.
void CMeasure::ResetTextStyle(CEditTransaction* transaction, int style)
{
    for (CTextChunk* text : MeasureTextStylesTexts(*this))
        text->OnStyleRemoved(transaction, style);
}

void CMeasure::SetSelectedTextStyle(CEditTransaction* transaction, int style)
{
    for (CTextChunk* text : MeasureTextStylesTexts(*this))
        if (text->IsSelected())
            text->SetStyle(transaction, style);
}

// Each pair is (old index, new index); the first match wins and an unlisted index stays. A text is
// looked up once, so with {1,2},{2,1} a text of style 1 ends at 2 and is not mapped back.
void CMeasure::RemapTextStyles(CEditTransaction* transaction, const std::vector<std::pair<int, int>>& styles)
{
    for (CTextChunk* text : MeasureTextStylesTexts(*this)) {
        const int old = text->GetData().styleIndex;
        const auto found = std::find_if(styles.begin(), styles.end(), [old](const auto& pair) { return pair.first == old; });
        if (found != styles.end())
            text->SetStyle(transaction, found->second);
    }
}

} // namespace jx
