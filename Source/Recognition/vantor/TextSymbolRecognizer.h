// Turns the dark objects of one text region into characters: every object
// inside the region is ranked by the character net, text lines grow from the
// confident letters and digits, the rest joins the line it falls on, and then
// broken characters are merged, dots and strokes become punctuation, dotted
// letters and diaeresis flags, and specks go.
#pragma once

#include "vantor/LearnedNet.h"
#include "vantor/RecogTask.h"
#include "vantor/VerScanner.h"

#include <memory>
#include <optional>
#include <vector>

namespace vantor {

using CharacterList = std::vector<std::shared_ptr<ComplexSymbolData>>;

// Set on the best result of a letter that carries two dots above it.
constexpr std::uint32_t kDiaeresisFlag = 1u;

class TextSymbolRecognizer : public RecogTask {
public:
    // `output` belongs to the caller; new characters are appended to it,
    // each with `resultCount` ranked classes.
    TextSymbolRecognizer(std::shared_ptr<Image> page, const Rect& region, LearnedNet& net,
                         const std::vector<std::shared_ptr<VerObject>>& objects, CharacterList& output,
                         int resultCount, void* context = nullptr);

    bool Run() override;

    // One text line while it grows: its columns (right is one past the last)
    // and four guide rows, ascender, x-height, baseline and descender.
    struct TextLine {
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int32_t ascender = 0;
        std::int32_t xHeight = 0;
        std::int32_t baseline = 0;
        std::int32_t descender = 0;
        std::int32_t widest = 0;
        CharacterList symbols;
    };
    // The line a confident letter or digit starts, its guide rows guessed
    // from whether the letter is tall and whether it descends.
    static TextLine StartLine(const std::shared_ptr<ComplexSymbolData>& s);

private:
    struct Merge {
        std::shared_ptr<ComplexSymbolData> result;
        std::size_t a = 0;
        std::size_t b = 0;
    };
    struct Partner {
        std::shared_ptr<ComplexSymbolData> result;
        std::size_t index = 0;
    };

    CharacterList CollectSymbols();
    bool AddToLine(TextLine& line, const std::shared_ptr<ComplexSymbolData>& s) const;
    std::shared_ptr<ComplexSymbolData> ClassifyBox(const Rect& box);

    void MergePass(std::size_t first);
    std::optional<Merge> TryMerge(std::size_t first, std::size_t i);
    std::optional<Partner> MergeNext(std::size_t i);
    std::optional<Partner> DottedLetter(std::size_t first, std::size_t i);

    void PunctuationPass(std::size_t first);
    bool JoinPunctuation(std::size_t first, std::size_t& i);
    void RemoveSpecks(std::size_t first);

    Rect m_region;
    LearnedNet& m_net;
    const std::vector<std::shared_ptr<VerObject>>& m_objects;
    CharacterList& m_output;
    int m_resultCount;
};

} // namespace vantor
