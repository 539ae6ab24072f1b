// The character net's second reading of the text areas: where it is sure it
// corrects, replaces or adds the glyph recognizer's characters.
#include "TextOcr/JXOcr.h"

#include "Glyphs/BlobSegmenter.h"
#include "vantor/SymbolCode.h"
#include "vantor/SymbolData.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <tuple>
#include <utility>

namespace jx {

namespace {

constexpr int kTableSize = 96;
constexpr std::uint32_t kNetUmlautFlag = 1u;
// A rejected glyph takes the net's sure answer when the runner-up is a no
// (an output below zero). The table's runner-up bounds were set for a net
// whose losing classes sit near -1; ours leaves them between -0.95 and -0.5
// when it is right, so on rejected glyphs those bounds passed almost nothing
// and the letters were lost from their words.
constexpr float kRejectedRunnerUp = 0.5f;
// How sure the net must be of a letter where the glyph tree saw a slash.
constexpr float kSlashLetter = 0.5f;
// How many of the net's ranked classes are searched for the s of a glyph
// the tree took for an ampersand or a section sign.
constexpr int kRankedS = 3;

// How sure the net must be before each kind of change, per symbol code.
struct NetThresholds {
    std::array<float, kTableSize> add{};
    std::array<float, kTableSize> reject{};
    std::array<float, kTableSize> alternative{};
    // (best above, runner-up below) for rejected and for accepted glyphs.
    std::array<std::pair<float, float>, kTableSize> uncertain{};
    std::array<std::pair<float, float>, kTableSize> certain{};
};

constexpr int CodeOf(char c) { return static_cast<unsigned char>(c) - 31; }

NetThresholds MakeThresholds()
{
    NetThresholds t;
    t.add.fill(0.44f);
    t.reject.fill(0.01f);
    t.reject[CodeOf('e')] = 0.03f;
    t.alternative.fill(0.8f);
    for (const auto& [c, v] : {std::pair{'2', 0.38f}, {'8', 0.19f}, {'a', 0.31f}, {'c', 0.19f}, {'e', 0.12f},
                               {'n', 0.17f}, {'r', 0.1f}, {'s', 0.15f}, {'t', 0.21f}, {'w', 0.63f}})
        t.alternative[CodeOf(c)] = v;
    t.uncertain.fill({0.87f, 0.02f});
    const std::pair<char, std::pair<float, float>> uncertain[] = {
        {',', {0.87f, 0.18f}}, {'.', {0.87f, 0.07f}}, {'C', {0.57f, 0.02f}}, {'F', {0.5f, 0.02f}},
        {'P', {0.64f, 0.02f}}, {'_', {0.76f, 0.3f}},  {'a', {0.14f, 0.1f}},  {'e', {0.82f, 0.02f}},
        {'f', {0.25f, 0.07f}}, {'g', {0.87f, 0.24f}}, {'n', {0.14f, 0.06f}}, {'r', {0.4f, 0.19f}},
        {'s', {0.79f, 0.1f}},  {'t', {0.25f, 0.13f}}};
    for (const auto& [c, v] : uncertain)
        t.uncertain[CodeOf(c)] = v;
    t.certain.fill({0.9999f, 0.0007f});
    const std::pair<char, std::pair<float, float>> certain[] = {
        {'1', {0.9975f, 0.0037f}}, {'8', {0.7051f, 0.0539f}}, {'B', {0.3845f, 0.066f}}, {'I', {0.9983f, 0.0019f}},
        {'N', {0.5785f, 0.0302f}}, {'c', {0.7588f, 0.3105f}}, {'e', {0.752f, 0.0206f}}, {'f', {0.1259f, 0.0444f}},
        {'h', {0.639f, 0.0209f}},  {'i', {0.2529f, 0.2792f}}, {'n', {0.6882f, 0.3657f}}, {'r', {0.8729f, 0.0063f}},
        {'s', {0.3453f, 0.0279f}}, {'t', {0.1459f, 0.043f}}};
    for (const auto& [c, v] : certain)
        t.certain[CodeOf(c)] = v;
    return t;
}

const NetThresholds& Thresholds()
{
    static const NetThresholds thresholds = MakeThresholds();
    return thresholds;
}

// Punctuation the engine takes from the net; 64, the underscore, is
// written as a hyphen.
bool IsNetPunctuation(int code)
{
    switch (code) {
    case 2: case 3: case 9: case 10: case 13: case 14: case 15: case 27: case 28: case 32: case 64:
        return true;
    default:
        return false;
    }
}

bool IsAcceptable(int code) { return vantor::IsAlphanumericCode(code) || IsNetPunctuation(code); }

// Characters that are one picture once squeezed to the net's 29 x 29
// input: the net's answer names the shape, not which of them it is.
bool IsShapeTwin(int a, int b)
{
    const auto shape = [](int code) {
        const char ch = static_cast<char>(std::tolower(code + 31));
        return ch == '0' ? 'o' : ch;
    };
    const auto twinned = [&](int code) {
        return (vantor::IsLetterCode(code) || code == CodeOf('0')) && std::strchr("coszxw", shape(code)) != nullptr;
    };
    return twinned(a) && twinned(b) && shape(a) == shape(b);
}

// Thresholds of codes outside the character range are the defaults'.
int TableIndex(int code) { return code >= 0 && code < kTableSize ? code : 0; }

CRect RectOf(const vantor::ComplexSymbolData& s) { return CRect(s.x, s.y, s.x + s.width, s.y + s.height); }

bool IsUmlautByte(const CString& text)
{
    static constexpr char kBytes[] = "\x8A\x80\x9F\x86\x9A\x85";
    return text.GetLength() == 1 && std::memchr(kBytes, text[0], sizeof kBytes - 1) != nullptr;
}

} // namespace

void CJXOcr::ReadUmlautVowels()
{
    vantor::CatalogueNet* net = m_front != nullptr ? &m_front->Net(vantor::NetKind::All) : nullptr;
    const bool canRank = net != nullptr && net->IsLoaded() && m_front->GetImage() != nullptr;
    for (TOcrChar& c : GetChars()) {
        if (c.Umlaut <= 0)
            continue;
        // The net reads the two dots the segmenter gave this glyph as marks
        // of their own; they would come back as stray full stops.
        const CRect dots(c.Rect.left - 2, c.Rect.top - c.Umlaut - 2, c.Rect.right + 2, c.Rect.top);
        std::erase_if(m_netSymbols, [&](const auto& s) {
            return s->x >= dots.left && s->y >= dots.top && s->x + s->width <= dots.right
                   && s->y + s->height <= dots.bottom;
        });
        if (!canRank || IsUmlautByte(c.Recognized))
            continue;
        // Dots over a glyph the tree took for no vowel: the vowel is the
        // character net's best vowel for the glyph's box.
        vantor::ComplexSymbolData ranked{c.Rect.left, c.Rect.top, c.Rect.Width(), c.Rect.Height(),
                                         std::vector<vantor::SymbolResult>(kRankedVowels)};
        net->Classify(*m_front->GetImage(), ranked);
        for (const vantor::SymbolResult& r : ranked.results) {
            CString vowel;
            CodeToChar(r.code, vowel);
            const char umlaut = vantor::IsLetterCode(r.code) ? UmlautOf(vowel[0]) : 0;
            if (umlaut != 0) {
                c.Recognized = CString(umlaut, 1);
                c.Alternative = "";
                c.Group = 1;
                break;
            }
        }
    }
}

bool CJXOcr::AnswerRejectedGlyph(TOcrChar& character, const vantor::ComplexSymbolData& symbol)
{
    const NetThresholds& t = Thresholds();
    const int code = symbol.results.front().code;
    const int c = TableIndex(code);
    const float s = symbol.results.front().probability;
    const float s2 = symbol.results.size() > 1 ? symbol.results[1].probability : 0.0f;
    const int alternative = CharToCode(character.Alternative);
    const bool sure = (code == alternative && s > t.alternative[c])
                      || (s > t.uncertain[c].first && s2 < std::max(t.uncertain[c].second, kRejectedRunnerUp));
    // The net's two best are the tree's two readings, both letters, the
    // tree's first being no letter: the glyph is the net's first, however
    // unsure the net is. A worn e whose eye has closed is the tree's c at
    // best.
    const bool ranked = symbol.results.size() > 1 && vantor::IsAlphanumericCode(code)
                        && vantor::IsAlphanumericCode(alternative) && symbol.results[1].code == alternative;
    const bool agreed = ranked && vantor::IsLetterCode(code) && vantor::IsLetterCode(alternative);
    // The net's belief in the shape: its two best when they are twins.
    const float shape = s + (symbol.results.size() > 1 && IsShapeTwin(code, symbol.results[1].code) ? s2 : 0.0f);
    const bool twin = IsShapeTwin(code, alternative) && (ranked || shape > t.alternative[TableIndex(alternative)]);
    if (!sure && twin) {
        // The net cannot tell the glyph's own reading from its twin (nor
        // be sure of a twin it ranks over the glyph's reading, nor of the
        // glyph's reading with its twin close behind): the glyph's
        // reading is taken.
        CodeToChar(alternative, character.Recognized);
        character.Alternative = "";
        character.Group = 1;
    } else if (!(sure || agreed) || !ApplyNetAnswer(character, symbol)) {
        return false;
    }
    character.Rect = RectOf(symbol);
    return true;
}

void CJXOcr::ReadRejectedLetters()
{
    vantor::CatalogueNet* net = m_front != nullptr ? &m_front->Net(vantor::NetKind::All) : nullptr;
    if (net == nullptr || !net->IsLoaded() || m_front->GetImage() == nullptr)
        return;
    TOcrCharList& chars = GetChars();
    // An accepted letter standing beside the glyph as letters of one word
    // do: on its rows, no farther off than a third of its height; null for
    // none. A rejected glyph off on its own is as likely a music sign (a
    // dynamic beside a tuplet's number) that a letter would join to the
    // number.
    const auto wordNeighbour = [&](std::size_t i) -> const TOcrChar* {
        const CRect& g = chars[i].Rect;
        const auto beside = [&](const TOcrChar& n) {
            const int gap = std::max(n.Rect.left - g.right, g.left - n.Rect.right);
            const int rows = std::min(n.Rect.bottom, g.bottom) - std::max(n.Rect.top, g.top);
            return n.Group >= 1 && vantor::IsLetterCode(CharToCode(n.Recognized)) && gap <= g.Height() / 3
                   && 2 * rows > g.Height();
        };
        for (std::size_t j = i; j-- > 0 && chars[j].Rect.left >= g.left - kMaxBlobWidth;)
            if (beside(chars[j]))
                return &chars[j];
        for (std::size_t j = i + 1; j < chars.size() && chars[j].Rect.left <= g.right + g.Height(); ++j)
            if (beside(chars[j]))
                return &chars[j];
        return nullptr;
    };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        TOcrChar& c = chars[i];
        // The tree sees only the lean of an italic l (or of a t whose cross
        // is short) and offers a slash as its second choice; an italic s
        // it takes for an ampersand or a section sign.
        const int alternative = CharToCode(c.Alternative);
        const bool slash = alternative == CodeOf('/');
        const bool italicS = alternative == CodeOf('&') || c.Alternative == "gs";
        if ((c.Group != -1 && c.Group != -2) || c.Rect.IsRectEmpty()
            || !(slash || italicS || vantor::IsLetterCode(alternative)))
            continue;
        const TOcrChar* neighbour = wordNeighbour(i);
        if (neighbour == nullptr)
            continue;
        vantor::ComplexSymbolData own{c.Rect.left, c.Rect.top, c.Rect.Width(), c.Rect.Height(),
                                      std::vector<vantor::SymbolResult>(kRankedS)};
        net->Classify(*m_front->GetImage(), own);
        const int best = own.results.front().code;
        if (slash) {
            // Inside a word such a stroke is the letter the net clearly
            // reads; a slash the net reads stays rejected.
            if (vantor::IsLetterCode(best) && own.results.front().probability > kSlashLetter)
                ApplyNetAnswer(c, own);
        } else if (italicS) {
            // The net reads an italic s as an 8 as often as an s: it is an
            // s when the net ranks one of its cases among its best and it
            // stands no taller than its neighbour, as a small letter does.
            const bool ranked = std::any_of(own.results.begin(), own.results.end(), [](const vantor::SymbolResult& r) {
                return r.code == CodeOf('s') || r.code == CodeOf('S');
            });
            if (!ranked || 10 * c.Rect.Height() > 11 * neighbour->Rect.Height())
                continue;
            c.Recognized = "s";
            c.Alternative = "";
            c.Group = 1;
        } else if (vantor::IsLetterCode(best) || IsShapeTwin(best, alternative)) {
            // A zero is taken as the twin of the tree's o.
            AnswerRejectedGlyph(c, own);
        }
    }
}

bool CJXOcr::ApplyNetAnswer(TOcrChar& character, const vantor::ComplexSymbolData& symbol)
{
    if (symbol.results.empty())
        return false;
    const vantor::SymbolResult& best = symbol.results.front();
    if (vantor::IsAlphanumericCode(best.code)) {
        CString text;
        CodeToChar(best.code, text);
        const CString& read = character.Recognized;
        // The glyph recognizer's decision on the letter's case stands.
        const bool sameLetter = read.GetLength() == text.GetLength() && read.GetLength() > 0
                                && std::tolower(static_cast<unsigned char>(read[0]))
                                       == std::tolower(static_cast<unsigned char>(text[0]));
        if (!sameLetter)
            character.Recognized = text;
        if ((best.flags & kNetUmlautFlag) != 0) {
            character.Umlaut = 1;
            const char umlaut = character.Recognized.GetLength() == 1 ? UmlautOf(character.Recognized[0]) : 0;
            if (umlaut != 0)
                character.Recognized = CString(umlaut, 1);
        }
    } else if (IsNetPunctuation(best.code)) {
        if (best.code == 64)
            character.Recognized = "-";
        else
            CodeToChar(best.code, character.Recognized);
    } else {
        return false;
    }
    character.Alternative = "";
    character.Group = 1;
    return true;
}

bool CJXOcr::FindCharsUnderSymbol(std::size_t& cursor, const vantor::ComplexSymbolData& symbol)
{
    TOcrCharList& chars = GetChars();
    const int left = symbol.x - 1, top = symbol.y - 1;
    const int right = symbol.x + symbol.width + 1, bottom = symbol.y + symbol.height + 1;
    const vantor::SymbolResult& best = symbol.results.front();
    while (cursor > 0 && chars[cursor].Rect.left >= left)
        --cursor;
    bool found = false;
    for (std::size_t k = cursor; k < chars.size() && chars[k].Rect.left <= right;) {
        const CRect& r = chars[k].Rect;
        if (r.left < left || r.top < top || r.right > right || r.bottom > bottom) {
            ++k;
            continue;
        }
        if (!found) {
            found = true;
            cursor = k++;
            if (best.probability <= 0.18f)
                return true;
            continue;
        }
        // The net saw one character where the glyphs are pieces of it.
        if ((best.probability > 0.9f && vantor::IsAlphanumericCode(best.code))
            || (best.code == 27 && chars[k].Recognized == ".")) {
            chars[cursor].Group = 4;
            chars.erase(chars.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
    return found;
}

void CJXOcr::MergeNetSymbols()
{
    TOcrCharList& chars = GetChars();
    if (chars.empty())
        return;
    const NetThresholds& t = Thresholds();
    std::size_t cursor = 0;
    TOcrChar last = chars.front();
    bool changed = false;
    for (const auto& symbol : m_netSymbols) {
        if (std::none_of(symbol->results.begin(), symbol->results.end(),
                         [](const vantor::SymbolResult& r) { return IsAcceptable(r.code); }))
            continue;
        const int code = symbol->results.front().code;
        const int c = TableIndex(code);
        const float s = symbol->results.front().probability;
        const float s2 = symbol->results.size() > 1 ? symbol->results[1].probability : 0.0f;
        if (FindCharsUnderSymbol(cursor, *symbol)) {
            TOcrChar& character = chars[cursor];
            bool apply = false;
            if (s < t.reject[c]) {
                if (character.Group == 1) {
                    character.Alternative = character.Recognized;
                    character.Recognized = "*";
                }
                character.Group = -1;
            } else if (character.Group == 4) {
                apply = true;
            } else if (character.Group == -1 || character.Group == -2) {
                AnswerRejectedGlyph(character, *symbol);
            } else if (character.Group == 1) {
                apply = s > t.certain[c].first && s2 < t.certain[c].second;
            }
            if (apply && ApplyNetAnswer(character, *symbol))
                character.Rect = RectOf(*symbol);
            last = character;
        } else if (s > t.add[c]) {
            TOcrChar added = last;
            added.Rect = RectOf(*symbol);
            if (ApplyNetAnswer(added, *symbol)) {
                chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(cursor), added);
                changed = true;
            }
        }
    }
    if (changed) {
        std::stable_sort(chars.begin(), chars.end(), [](const TOcrChar& a, const TOcrChar& b) {
            return std::tuple(a.Rect.left, a.Rect.top, a.Rect.right, a.Rect.bottom)
                   < std::tuple(b.Rect.left, b.Rect.top, b.Rect.right, b.Rect.bottom);
        });
    }
}

} // namespace jx
