// One verse's syllable at a vertical event: its text, the separator that
// says whether the word goes on, its measured width and its verse.
#pragma once

#include "CString.h"

#include <cstdint>

namespace jx {

class CLnfReader;
class CLnfWriter;
class IScoreDrawContext;

constexpr std::int32_t kLyricWordEnds = ' ';
constexpr std::int32_t kLyricWordGoesOn = '-';
constexpr std::int32_t kLyricHeld = '_';

class CLyricLine {
public:
    CLyricLine() = default;
    CLyricLine(const CString& text, std::int32_t separator, std::int32_t verse);

    // Both empty: false. An empty one takes the other's fields; otherwise
    // the other's text is appended and its separator taken.
    bool Append(const CLyricLine& other);
    // The width the syllable takes on the page; 0 for an empty one and for
    // a lone "_" or "-", which only draw lines.
    void MeasureWidth(IScoreDrawContext& context);

    // An empty syllable is the single byte 1; a syllable is 0, verse,
    // separator and the counted text.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    bool operator==(const CLyricLine&) const = default;

    CString m_strText;
    std::int32_t m_nSeparator = kLyricWordEnds;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nVerse = 0;
    bool m_bEmpty = true;
};

} // namespace jx
