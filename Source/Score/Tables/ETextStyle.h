// Text styles of a score: the style record that every text refers to by
// index, the six fixed defaults, and the score's array of styles with its
// record in the score stream.
#pragma once

#include "CString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace jx {

class CLnfReader;
class CLnfWriter;

// One style. The library file stores exactly this layout (little-endian), so
// the field order and sizes must not change.
struct tagETextStyle {
    char name[64];              // zero-terminated UTF-8 unless all 64 bytes are used
    std::int32_t height;        // negative: character height in points
    std::int32_t width;
    std::int32_t escapement;
    std::int32_t orientation;
    std::int32_t weight;        // 700 bold, 0 default
    std::uint8_t italic;
    std::uint8_t underline;
    std::uint8_t strikeOut;
    std::uint8_t charSet;
    std::uint8_t outPrecision;
    std::uint8_t clipPrecision;
    std::uint8_t quality;
    std::uint8_t pitchAndFamily;
    char faceName[256];         // zero-terminated UTF-8 unless all 256 bytes are used
    std::uint32_t colour;       // 0x00BBGGRR
    std::int32_t flags;         // bit 0: drawn inside a rectangle
};
static_assert(sizeof(tagETextStyle) == 356, "the library file stores 356-byte styles");

constexpr int kETextStyleDefaultCount = 6;
// The largest height and width, either sign, a text style can have: far
// above any printed text, and small enough that drawing at any zoom keeps
// its sizes in range.
constexpr std::int32_t kETextStyleMaxSize = 2000;

// Whether the style's height and width are sizes a text can have; a style
// read from a file that fails this is damage.
bool ETextStyleSizesValid(const tagETextStyle& style);
constexpr int kETextStyleFlagFramed = 1;

// The name and face name as texts, cut at the field's end when the field
// holds no zero.
CString ETextStyleName(const tagETextStyle& style);
CString ETextStyleFaceName(const tagETextStyle& style);
void SetETextStyleName(tagETextStyle& style, const char* name);
void SetETextStyleFaceName(tagETextStyle& style, const char* faceName);

// Colour, flags, height, width, italic, underline, name and face name; the
// weight and the other bytes are not compared.
bool ETextStylesEqual(const tagETextStyle& a, const tagETextStyle& b);

// Default style index (0 to 5) with its name translated now.
tagETextStyle MakeDefaultETextStyle(int index);

class CETextStyleMgr {
public:
    // The six defaults.
    CETextStyleMgr();
    virtual ~CETextStyleMgr() = default;
    CETextStyleMgr(const CETextStyleMgr&) = default;
    CETextStyleMgr& operator=(const CETextStyleMgr&) = default;

    int GetSize() const { return static_cast<int>(m_styles.size()); }
    const tagETextStyle& GetAt(int index) const { return m_styles.at(static_cast<std::size_t>(index)); }
    tagETextStyle& ElementAt(int index) { return m_styles.at(static_cast<std::size_t>(index)); }
    void SetAt(int index, const tagETextStyle& style) { ElementAt(index) = style; }
    void RemoveAll() { m_styles.clear(); }

    // Overwrites entries 0 to 5 (the array grows to six when shorter).
    void SetDefaults();
    int Add(const tagETextStyle& style);
    int Find(const tagETextStyle& style) const;
    int FindOrAdd(const CETextStyleMgr& other, int index);
    // map[i] receives the index here of the other's style i.
    void Merge(const CETextStyleMgr& other, std::map<int, int>& map);
    int FindByName(const char* name) const;
    // Only from index 6 on: the defaults are never answered.
    int FindBySize(int pointSize, bool italic) const;
    int AddRecognitionStyle(int pointSize, bool italic);

    // The styles' record in the score header. Reading refuses a count the
    // stream cannot hold.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    // For readers of texts: a style index read from a file must name a style
    // here, else the file is refused.
    void CheckIndex(const CLnfReader& reader, long long index) const;

protected:
    std::vector<tagETextStyle> m_styles;
};

} // namespace jx
