// The page formats of a part: the size and margins of a page in page units
// (1/360 mm), the layout numbers and the further values kept by the layout.
// A part keeps four default formats and one format per laid-out page.
#pragma once

#include "CString.h"

#include <cstdint>
#include <vector>

namespace jx {

class CLnfReader;
class CLnfWriter;

class CPageFormat {
public:
    // US Letter with margins of 4572 on every side.
    CPageFormat() = default;

    bool operator==(const CPageFormat& other) const = default;

    // The record inside the page-format list record.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    std::int32_t m_nWidth = 77724;
    std::int32_t m_nHeight = 100584;
    std::int32_t m_nMarginTop = 4572;
    std::int32_t m_nMarginBottom = 4572;
    std::int32_t m_nMarginLeft = 4572;
    std::int32_t m_nMarginRight = 4572;
    std::uint8_t m_nLayout1 = 4;
    std::uint8_t m_nLayout2 = 2;
    std::uint8_t m_nLayout3 = 5;
    CString m_strName;
    std::int32_t m_nExtra[4] = {};
};

constexpr int kDefaultPageFormatCount = 4;

class CPageFormatList {
public:
    // Mode 1, US Letter, portrait; the defaults four fresh formats.
    CPageFormatList() = default;

    bool operator==(const CPageFormatList& other) const = default;

    std::uint16_t GetMode() const { return m_nMode; }
    void SetMode(std::uint16_t mode) { m_nMode = mode; }
    CPageFormat& DefaultFormat(int index) { return m_defaults[index]; }
    const CPageFormat& DefaultFormat(int index) const { return m_defaults[index]; }
    std::size_t GetPageFormatCount() const { return m_pages.size(); }
    const CPageFormat& GetPageFormat(std::size_t index) const { return m_pages.at(index); }
    // Appends a per-page format named "Recognized page %i", counted from 1.
    void AddFormat(const CPageFormat& format);
    // The per-page formats of another list, appended.
    void AppendFormats(const CPageFormatList& other);

    // Mode, paper size, orientation, the four defaults, then the 32-bit
    // count of per-page formats and each of them. Reading keeps the list as
    // it was when the record is damaged.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

private:
    std::uint16_t m_nMode = 1;
    std::uint16_t m_nPaperSize = 0;
    std::uint16_t m_nOrientation = 0;
    CPageFormat m_defaults[kDefaultPageFormatCount];
    std::vector<CPageFormat> m_pages;
};

} // namespace jx
