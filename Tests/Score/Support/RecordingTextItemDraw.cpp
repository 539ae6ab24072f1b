// The recording draw context's text, guitar chord, breath and expression
// calls.
#include "Support/ScoreTestObjects.h"

#include "Items/CTextData.h"
#include "TextConversion.h"

#include <algorithm>

namespace jx::test {

// Each call becomes one entry, with the lines of the text joined by a bar: "dolce" and "espr." are
// recorded as "dolce|espr.".
void CRecordingDrawContext::DrawTextData(std::int32_t x, std::int32_t pitch, const CTextData& text)
{
    std::string joined;
    for (const std::u32string& line : text.lines)
        joined += (joined.empty() ? "" : "|") + Utf32ToUtf8(line);
    items.push_back("text " + std::to_string(x) + " " + std::to_string(pitch) + " style " +
                    std::to_string(text.styleIndex) + " " + joined);
}

// Gives sizes that do not depend on an installed font, so layout results can be computed in a
// test.
bool CRecordingDrawContext::MeasureTextData(const CTextData& text, std::int32_t& width, std::int32_t& height)
{
    std::size_t longest = 0;
    for (const std::u32string& line : text.lines)
        longest = std::max(longest, line.size());
    // Lengths count UTF-32 characters, not bytes. Lines of 3 and 5 characters measure 5 ×
    // textCharWidth by 2 × textLineHeight, and a text without lines measures 0 by 0.
    width = static_cast<std::int32_t>(longest) * textCharWidth;
    height = static_cast<std::int32_t>(text.lines.size()) * textLineHeight;
    return true;
}

// The chord object, the colour and the unsigned argument are not recorded, so a test cannot tell
// calls apart by them.
void CRecordingDrawContext::DrawGuitarChordSymbol(std::int32_t x, std::int32_t pitch, CGuitarChord&,
                                                  const CString& name, const LOGFONT& font, COLORREF, int scale,
                                                  unsigned, int appearance)
{
    // The cast picks the character pointer of the CString, which std::string can append.
    items.push_back("guitar chord " + std::to_string(x) + " " + std::to_string(pitch) + " " +
                    static_cast<const char*>(name) + " " + std::to_string(appearance) + " " + std::to_string(scale) +
                    " " + std::to_string(font.lfHeight) + " " + std::to_string(font.lfWeight));
}

void CRecordingDrawContext::DrawBreathMarkSymbol(std::int32_t x, std::int32_t pitch)
{
    items.push_back("breath " + std::to_string(x) + " " + std::to_string(pitch));
}

void CRecordingDrawContext::DrawExpressionText(std::int32_t x, std::int32_t pitch, const CString& text)
{
    items.push_back("expression " + std::to_string(x) + " " + std::to_string(pitch) + " " +
                    static_cast<const char*>(text));
}

} // namespace jx::test
