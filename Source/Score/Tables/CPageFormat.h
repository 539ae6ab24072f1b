// The page formats of a part: the paper and margins of a page in page units
// (1/360 mm; 9144 per inch). A part keeps four default formats, one format
// per recognized page and a layout mode that decides which format each page
// of the laid-out score receives.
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

    // Every field but the template slot.
    bool operator==(const CPageFormat& other) const;

    // Back to US Letter with half-inch margins; name and adjustments stay.
    void Reset();
    void SetSizeFromPixels(int widthPx, int heightPx, int dpi);
    // The paper's size for orientation 0 or 1; margins stay.
    void SetPaper(int kind, int orientation);
    // A new height (width) with the printable area kept and centred.
    void SetHeightCentered(int h);
    void SetWidthCentered(int w);
    void ApplyAdjustments();
    // Every length scaled; the paper becomes a custom size.
    void Scale(int percent);
    // One of the 24 default templates (0 to 23).
    void LoadTemplate(int index);

    CString GetDisplayName() const;
    CString GetSizeText() const;

    // The record inside the page-format list record; with legacyMargins,
    // files before version 518 hold 16-bit margins and no adjustments.
    void Read(CLnfReader& reader, bool legacyMargins);
    void Write(CLnfWriter& writer) const;
    // The page record of the old score format; dpi is the record's resolution.
    void ReadOldFormat(CLnfReader& reader, int& dpi);

    std::int32_t m_nWidth = 77724;
    std::int32_t m_nHeight = 100584;
    std::int32_t m_nTopMargin = 4572;
    std::int32_t m_nBottomMargin = 4572;
    std::int32_t m_nLeftMargin = 4572;
    std::int32_t m_nRightMargin = 4572;
    // Corrections made with the margin handles, used by "Center on Page".
    std::int32_t m_nTopAdjust = 0;
    std::int32_t m_nBottomAdjust = 0;
    std::int32_t m_nLeftAdjust = 0;
    std::int32_t m_nRightAdjust = 0;
    // 0 Letter, 1 A4, 2 Legal, 3 custom, 4 unspecified.
    std::int32_t m_nPaperKind = 4;
    // 0 portrait, 1 landscape, 2 unspecified.
    std::int32_t m_nOrientation = 2;
    CString m_strName;
    // The default this format was set as (0 to 3); 5 for none.
    std::uint8_t m_nTemplateSlot = 5;
};

constexpr int kDefaultPageFormatCount = 4;
constexpr int kPageFormatTemplateCount = 24;

class CPageFormatList {
public:
    // No per-page formats; the defaults from the program's paper options.
    CPageFormatList();

    // The page counter is not compared.
    bool operator==(const CPageFormatList& other) const;

    // Mode 1 and the four defaults from options 50 and 51 (page type and
    // orientation); other option values keep the defaults as they are.
    void FillDefaults();

    int GetMode() const { return m_nMode; }
    void SetMode(int mode) { m_nMode = mode; }
    int GetPaperKind() const { return m_nPaperKind; }
    int GetOrientation() const { return m_nOrientation; }
    void SetPaperKind(int kind) { m_nPaperKind = kind; }
    void SetOrientation(int orientation) { m_nOrientation = orientation; }
    CPageFormat& GetDefaultFormat(int i) { return m_defaults[i]; }
    const CPageFormat& GetDefaultFormat(int i) const { return m_defaults[i]; }
    void SetDefaultFormat(int i, const CPageFormat& format);
    std::size_t GetPageFormatCount() const { return m_formats.size(); }
    const CPageFormat& GetPageFormat(std::size_t index) const { return m_formats.at(index); }

    // The format of page i under the current mode.
    CPageFormat GetFormatForPage(int i) const;
    CPageFormat NextFormat();
    void ResetPageCounter() { m_nNextPage = 0; }

    // Appends a per-page format named "Recognized page %i", counted from 1.
    void AddRecognizedPage(const CPageFormat& format);
    // The per-page formats of another list, appended.
    void Append(const CPageFormatList& other);

    // Each first extends the per-page formats with copies of the last up to
    // the page; nothing without per-page formats.
    void AdjustTopMargin(int page, int delta);
    void AdjustBottomMargin(int page, int delta);
    void AdjustLeftMargin(int page, int delta);
    void AdjustRightMargin(int page, int delta);

    void Scale(int percent);
    // The four default formats, the mode, the paper kind and the orientation
    // taken from the other list; the per-page formats stay.
    void AdoptSharedSettings(const CPageFormatList& other);

    // Mode, paper kind, orientation, the four defaults, then the 32-bit
    // count of per-page formats and each of them. Reading keeps the list as
    // it was when the record is damaged.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

private:
    // The per-page format adjusted by a margin handle, made to exist first.
    CPageFormat* FormatToAdjust(int page);

    std::vector<CPageFormat> m_formats;
    CPageFormat m_defaults[kDefaultPageFormatCount];
    int m_nNextPage = 0;
    int m_nMode = 1;
    int m_nPaperKind = 0;
    int m_nOrientation = 0;
};

} // namespace jx
