// A text block as text items hold it: lines of 32-bit characters and the
// index of its style among the score's text styles. The in-place editor
// changes it line by line and character by character.
#pragma once

#include "CString.h"

#include <string>
#include <vector>

namespace jx {

class CLnfReader;
class CLnfWriter;

// Files before this version have no rehearsal-marks style: it was inserted
// at index 5, so their styles 5 and above move up by one.
constexpr std::uint16_t kLnfRehearsalStyleVersion = 586;
constexpr int kRehearsalTextStyle = 5;

class CTextData {
public:
    // One empty line, style 0.
    CTextData();
    // The text split into lines at line feeds; an empty text is one empty
    // line.
    CTextData(const CString& text, int style);
    CTextData(std::u32string line, int style);

    int LineCount() const { return static_cast<int>(lines.size()); }
    int LineLength(int line) const;
    // The first count characters of the line as UTF-8 (all of them when
    // count is larger); empty for a line that does not exist.
    CString LinePrefix(int line, int count) const;

    // A copy of line min(index, count - 1); empty when there are no lines.
    std::u32string GetLine(int index) const;
    // The position is clamped to the line, so a position past its end appends.
    void InsertChar(int position, int line, char32_t character);
    // At the line's length nothing is removed; past it std::out_of_range
    // ("invalid string position") is thrown.
    void DeleteChar(int position, int line);
    // The characters from the position on become a new line after it; a
    // position past the line's end throws std::out_of_range.
    void SplitLine(int position, int line);
    // The next line is appended to the line; the line must not be the last.
    void JoinLines(int line);
    bool IsEmpty() const;

    // u16 style, u16 line count, then each line as a UTF-8 string. Reading
    // replaces the lines and moves pre-586 styles 5 and above up by one.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    bool operator==(const CTextData&) const = default;

    std::vector<std::u32string> lines;
    int styleIndex = 0;

private:
    std::u32string& LineAt(int line);
};

} // namespace jx
