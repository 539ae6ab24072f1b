/*
 * Checks page formats and the list that picks one for each page: default papers and margins,
 * selection modes, centring, scaling, texts and the stored records of several versions.
 * PageFormatOptionsScope installs the paper options that a list reads when it is built or when
 * FillDefaults runs, so the scope has to come first. Recognized pages are then added and adjusted,
 * and GetFormatForPage or NextFormat returns the result. Lengths are in units of 360 to the
 * millimetre, or 9144 to the inch.
 */
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Options/IPropertiesOwner.h"
#include "Tables/CPageFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

// The program's paper options for one test: page type, orientation and
// display units, restored when it ends.
class PageFormatOptionsScope {
public:
    // Replaces the global settings pointer with this object's own options: 48 holds the units, 50
    // the paper and 51 the orientation. The options live inside the scope, so it must outlast
    // whatever reads them.
    PageFormatOptionsScope(int paper, int orientation, int units = 0)
    {
        m_options.CreatePrefSet(false);
        m_options.AddInt(48, false, units);
        m_options.AddInt(50, false, paper);
        m_options.AddInt(51, false, orientation);
        m_pPrevious = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
    }
    // Puts back the pointer found at construction, so nested scopes have to end in reverse order.
    ~PageFormatOptionsScope() { *GetSettingsApp() = m_pPrevious; }

private:
    IPropertiesOwner m_options;
    // Borrowed, not owned; it is only kept to be put back.
    IPropertiesOwner* m_pPrevious = nullptr;
};

// The cases fill this by position: top and bottom come before left and right.
struct PageFormatBox {
    int width, height, top, bottom, left, right;
};

// Uses non-fatal checks, so one call reports each field that differs; the text passed in names the
// failing case.
void ExpectPageFormatBox(const CPageFormat& format, const PageFormatBox& box, const std::string& what)
{
    EXPECT_EQ(format.m_nWidth, box.width) << what;
    EXPECT_EQ(format.m_nHeight, box.height) << what;
    EXPECT_EQ(format.m_nTopMargin, box.top) << what;
    EXPECT_EQ(format.m_nBottomMargin, box.bottom) << what;
    EXPECT_EQ(format.m_nLeftMargin, box.left) << what;
    EXPECT_EQ(format.m_nRightMargin, box.right) << what;
}

// One value serves top and bottom and another serves left and right. Fields not set here keep the
// values of a new CPageFormat, among them zero adjustments.
CPageFormat PageFormatSized(int width, int height, int vertical, int horizontal)
{
    CPageFormat format;
    format.m_nWidth = width;
    format.m_nHeight = height;
    format.m_nTopMargin = format.m_nBottomMargin = vertical;
    format.m_nLeftMargin = format.m_nRightMargin = horizontal;
    return format;
}

TEST(PageFormats, DefaultsFollowThePaperOptions)
{
    // In inches these are 0.75, 2.5 and 1.5. An A4 width of 75600 is 210 mm times 360, and a
    // Letter width of 77724 is 8.5 inches times 9144.
    constexpr int M = 6858, H = 22860, B = 13716;
    struct Case {
        int paper, orientation, kind;
        PageFormatBox centred, header, left, right;
    };
    const Case cases[] = {
        {0, 0, 0, {77724, 100584, M, M, M, M}, {77724, 100584, H, M, M, M}, {77724, 100584, M, M, M, B},
         {77724, 100584, M, M, B, M}},
        {1, 0, 1, {75600, 106920, M, M, M, M}, {75600, 106920, H, M, M, M}, {75600, 106920, M, M, M, B},
         {75600, 106920, M, M, B, M}},
        // Legal keeps the wide margin on the other side.
        {2, 0, 2, {77724, 128016, M, M, M, M}, {77724, 128016, H, M, M, M}, {77724, 128016, M, M, B, M},
         {77724, 128016, M, M, M, B}},
        {0, 1, 0, {100584, 77724, M, M, M, M}, {100584, 77724, H, M, M, M}, {100584, 77724, M, M, M, B},
         {100584, 77724, M, M, B, M}},
        {1, 1, 1, {106920, 75600, M, M, M, M}, {106920, 75600, H, M, M, M}, {106920, 75600, M, M, M, B},
         {106920, 75600, M, M, B, M}},
        {2, 1, 2, {128016, 77724, M, M, M, M}, {128016, 77724, H, M, M, M}, {128016, 77724, M, M, B, M},
         {128016, 77724, M, M, M, B}},
    };
    const char* const names[] = {"Default Centered", "Default Header Page", "Default Left", "Default Right"};
    for (const Case& c : cases) {
        PageFormatOptionsScope options(c.paper, c.orientation);
        // The list takes the options in its constructor, so it is made inside the scope.
        CPageFormatList list;
        const std::string what = std::to_string(c.paper) + "/" + std::to_string(c.orientation);
        EXPECT_EQ(list.GetMode(), 1) << what;
        EXPECT_EQ(list.GetPaperKind(), c.paper) << what;
        const PageFormatBox* boxes[] = {&c.centred, &c.header, &c.left, &c.right};
        for (int i = 0; i < kDefaultPageFormatCount; ++i) {
            const CPageFormat& format = list.GetDefaultFormat(i);
            ExpectPageFormatBox(format, *boxes[i], what + " default " + std::to_string(i));
            EXPECT_EQ(format.m_nPaperKind, c.kind) << what;
            EXPECT_EQ(format.m_nOrientation, c.orientation) << what;
            EXPECT_EQ(std::string(format.m_strName), names[i]) << what;
            // Slot 5 marks a format that was not placed in a slot; SetDefaultFormat replaces it
            // with the index.
            EXPECT_EQ(format.m_nTemplateSlot, 5) << what;
        }
    }
}

TEST(PageFormats, UnknownPaperOptionsKeepTheDefaults)
{
    // The first fill sets A4 portrait. Papers 3 and -1 are recorded as the list's paper kind and
    // the mode returns to 1, but the formats themselves stay, so the width is still 75600 although
    // landscape is asked for.
    CPageFormatList list;
    {
        PageFormatOptionsScope options(1, 0);
        list.FillDefaults();
    }
    list.SetMode(3);
    for (int paper : {3, -1}) {
        PageFormatOptionsScope options(paper, 1);
        list.FillDefaults();
        EXPECT_EQ(list.GetMode(), 1);
        EXPECT_EQ(list.GetPaperKind(), paper);
        EXPECT_EQ(list.GetDefaultFormat(0).m_nWidth, 75600);
    }
}

TEST(PageFormats, EveryModeChoosesItsFormatPerPage)
{
    PageFormatOptionsScope options(0, 0);
    CPageFormatList list;
    for (int i = 0; i < kDefaultPageFormatCount; ++i) {
        CPageFormat slot = list.GetDefaultFormat(i);
        // Distinct names let the table below tell which slot a page received.
        slot.m_strName.Format("slot %d", i);
        list.SetDefaultFormat(i, slot);
        EXPECT_EQ(list.GetDefaultFormat(i).m_nTemplateSlot, i);
    }
    list.AddRecognizedPage(PageFormatSized(1000, 2000, 0, 0));
    list.AddRecognizedPage(PageFormatSized(3000, 4000, 0, 0));
    // The names of the formats given to pages 0, 1, 2, 3 and 5.
    struct Case {
        int mode;
        const char* pages[5];
    };
    // Modes 0 and 5 give pages beyond the recognized ones the last of them. Mode 3 alternates
    // slots 2 and 3 from page 0. Mode 4 starts with slot 1 and then alternates, with odd pages on
    // slot 2, so page 5 gets slot 2. Mode 6 matches no rule and gives an unnamed format.
    const Case cases[] = {
        {0, {"Recognized page 1", "Recognized page 2", "Recognized page 2", "Recognized page 2", "Recognized page 2"}},
        {1, {"slot 0", "slot 0", "slot 0", "slot 0", "slot 0"}},
        {2, {"slot 1", "slot 0", "slot 0", "slot 0", "slot 0"}},
        {3, {"slot 2", "slot 3", "slot 2", "slot 3", "slot 3"}},
        {4, {"slot 1", "slot 2", "slot 3", "slot 2", "slot 2"}},
        {5, {"Recognized page 1", "Recognized page 2", "Recognized page 2", "Recognized page 2", "Recognized page 2"}},
        {6, {"", "", "", "", ""}},
    };
    const int pages[] = {0, 1, 2, 3, 5};
    for (const Case& c : cases) {
        list.SetMode(c.mode);
        // NextFormat counts pages on its own, and without the reset it would go on from where the
        // previous mode stopped. GetFormatForPage leaves that counter alone, so the two can be
        // mixed below.
        list.ResetPageCounter();
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(std::string(list.GetFormatForPage(pages[p]).m_strName), c.pages[p])
                << "mode " << c.mode << " page " << pages[p];
        }
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(list.NextFormat(), list.GetFormatForPage(p)) << "mode " << c.mode << " next " << p;
    }
    EXPECT_EQ(list.GetFormatForPage(7).m_nWidth, 77724);   // mode 6: a fresh format
}

TEST(PageFormats, ModesWithoutRecognizedPagesUseTheCentredDefault)
{
    PageFormatOptionsScope options(1, 1);
    CPageFormatList list;
    // These two modes depend on recognized pages, and with none in the list page 0 and page 3
    // alike fall back to slot 0.
    for (int mode : {0, 5}) {
        list.SetMode(mode);
        for (int page : {0, 3})
            EXPECT_EQ(list.GetFormatForPage(page), list.GetDefaultFormat(0)) << mode << " " << page;
    }
}

TEST(PageFormats, CenterOnPageFitsTheListsPaper)
{
    struct Case {
        int paper, orientation;
        PageFormatBox expected;
        int kind;
    };
    // A recognized 100000 x 70000 page with margins 5000 above and below and
    // 4000 beside; the adjustments 10, 20, 30, 40 come on top.
    const Case cases[] = {
        {1, 1, {106920, 75600, 7800 + 10, 7800 + 20, 7460 + 30, 7460 + 40}, 1},
        {1, 0, {75600, 106920, (106920 + 10000 - 70000) / 2 + 10, (106920 + 10000 - 70000) / 2 + 20,
                (75600 + 8000 - 100000) / 2 + 30, (75600 + 8000 - 100000) / 2 + 40}, 1},
        {2, 0, {77724, 128016, (128016 + 10000 - 70000) / 2 + 10, (128016 + 10000 - 70000) / 2 + 20,
                (77724 + 8000 - 100000) / 2 + 30, (77724 + 8000 - 100000) / 2 + 40}, 2},
    };
    for (const Case& c : cases) {
        PageFormatOptionsScope options(c.paper, c.orientation);
        CPageFormatList list;
        list.SetMode(5);
        list.AddRecognizedPage(PageFormatSized(100000, 70000, 5000, 4000));
        list.AdjustTopMargin(0, 10);
        list.AdjustBottomMargin(0, 20);
        list.AdjustLeftMargin(0, 30);
        list.AdjustRightMargin(0, 40);
        // Page 2 has no recognized page of its own, so it takes the only one together with its
        // adjustments.
        const CPageFormat format = list.GetFormatForPage(2);
        const std::string what = std::to_string(c.paper) + "/" + std::to_string(c.orientation);
        ExpectPageFormatBox(format, c.expected, what);
        EXPECT_EQ(format.m_nPaperKind, c.kind) << what;
        EXPECT_EQ(format.m_nOrientation, c.orientation) << what;
    }
}

TEST(PageFormats, MarginAdjustersExtendTheList)
{
    CPageFormatList list;
    list.AdjustLeftMargin(3, 100);
    EXPECT_EQ(list.GetPageFormatCount(), 0u);   // nothing to adjust

    list.AddRecognizedPage(PageFormatSized(1000, 2000, 10, 20));
    // Index 3 lies beyond the single page, so copies of the last page fill the list up to four
    // entries. Only entry 3 receives the adjustment, and the copies keep the name of the page they
    // came from.
    list.AdjustLeftMargin(3, 100);
    list.AdjustTopMargin(3, -5);
    ASSERT_EQ(list.GetPageFormatCount(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetPageFormat(i).m_nWidth, 1000);
        EXPECT_EQ(list.GetPageFormat(i).m_nLeftAdjust, 0);
    }
    EXPECT_EQ(list.GetPageFormat(3).m_nLeftAdjust, 100);
    EXPECT_EQ(list.GetPageFormat(3).m_nTopAdjust, -5);
    EXPECT_EQ(std::string(list.GetPageFormat(3).m_strName), "Recognized page 1");
    // Entry 1 exists by now, so the list does not grow.
    list.AdjustRightMargin(1, 7);
    list.AdjustBottomMargin(1, 8);
    EXPECT_EQ(list.GetPageFormatCount(), 4u);
    EXPECT_EQ(list.GetPageFormat(1).m_nRightAdjust, 7);
    EXPECT_EQ(list.GetPageFormat(1).m_nBottomAdjust, 8);
}

TEST(PageFormats, ScaleShrinksEveryLengthToACustomPaper)
{
    PageFormatOptionsScope options(0, 0);
    CPageFormat letter;
    letter.m_nPaperKind = 0;
    letter.m_nLeftAdjust = 101;
    letter.Scale(50);
    ExpectPageFormatBox(letter, {38862, 50292, 2286, 2286, 2286, 2286}, "format");
    // 101 at 50 percent is 50.5, and the fraction is dropped.
    EXPECT_EQ(letter.m_nLeftAdjust, 50);   // truncated
    // A scaled Letter page no longer has Letter's size, so its paper kind becomes 3, custom.
    EXPECT_EQ(letter.m_nPaperKind, 3);

    CPageFormatList list;
    list.AddRecognizedPage(PageFormatSized(1000, 2000, 10, 20));
    // The list scales its default slots along with the recognized pages: the header's top margin
    // goes from 22860 to 11430.
    list.Scale(50);
    ExpectPageFormatBox(list.GetPageFormat(0), {500, 1000, 5, 5, 10, 10}, "page");
    ExpectPageFormatBox(list.GetDefaultFormat(1), {38862, 50292, 11430, 3429, 3429, 3429}, "header");
}

TEST(PageFormats, PaperAndCentringChangeOnlyTheirFields)
{
    CPageFormat format = PageFormatSized(1000, 2000, 100, 50);
    // Half of the growth goes to each side: (2400 + 200 - 2000) / 2 = 300.
    format.SetHeightCentered(2400);
    // The margins join the sum before it is halved: (901 + 100 - 1000) / 2 is 0 after truncation.
    // Halving the difference of -99 first would give 50 - 49 = 1.
    format.SetWidthCentered(901);
    ExpectPageFormatBox(format, {901, 2400, 300, 300, 0, 0}, "centred");
    format.SetPaper(1, 1);
    ExpectPageFormatBox(format, {106920, 75600, 300, 300, 0, 0}, "A4 landscape");
    format.SetPaper(2, 2);
    EXPECT_EQ(format.m_nWidth, 106920);   // no orientation: the size stays
    EXPECT_EQ(format.m_nPaperKind, 2);
    format.SetPaper(3, 0);
    EXPECT_EQ(format.m_nWidth, 77724);
    // 2550 pixels at 300 per inch are 8.5 inches, or 77724 units; 3300 pixels are 11 inches, or
    // 100584.
    format.SetSizeFromPixels(2550, 3300, 300);
    EXPECT_EQ(format.m_nWidth, 77724);
    EXPECT_EQ(format.m_nHeight, 100584);

    format.m_strName = "kept";
    format.m_nTopAdjust = 9;
    format.m_nTemplateSlot = 1;
    // Restores size and margins and sets the slot back to 5, while the name and the adjustments
    // survive.
    format.Reset();
    ExpectPageFormatBox(format, {77724, 100584, 4572, 4572, 4572, 4572}, "reset");
    EXPECT_EQ(std::string(format.m_strName), "kept");
    EXPECT_EQ(format.m_nTopAdjust, 9);
    EXPECT_EQ(format.m_nTemplateSlot, 5);

    // Damaged lengths from a file wrap instead of overflowing.
    CPageFormat damaged = PageFormatSized(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
    damaged.m_nTopAdjust = 1;
    damaged.SetWidthCentered(0x7FFFFFFF);
    damaged.ApplyAdjustments();
    // The sum 6442450941 has to be formed in a wider type and halved to 3221225470 before it
    // wraps; wrapping the sum first would give 1073741822 instead.
    EXPECT_EQ(damaged.m_nLeftMargin, -1073741826);   // 3 x 0x7FFFFFFF / 2, wrapped
    EXPECT_EQ(damaged.m_nTopMargin, static_cast<std::int32_t>(0x80000000u));

    // Equality ignores the template slot but includes the adjustments, so tests that care about
    // the slot check it separately.
    CPageFormat other = format;
    other.m_nTemplateSlot = 2;
    EXPECT_EQ(other, format);
    other.m_nRightAdjust = 1;
    EXPECT_FALSE(other == format);
}

TEST(PageFormats, DisplayAndSizeTexts)
{
    struct Case {
        int kind, orientation, units;
        const char* display;
        const char* size;
    };
    // A 360 x 720 page named "P".
    const Case cases[] = {
        {0, 0, 0, "P (Letter, Portrait)", "0.0 x 0.1 in. (Letter, Portrait)"},
        {1, 1, 0, "P (A4, Landscape)", "0.0 x 0.1 in. (A4, Landscape)"},
        {2, 2, 0, "P (Legal)", "0.0 x 0.1 in. (Legal, )"},
        {3, 0, 1, "P (1 x 2 mm, Portrait)", "1.0 x 2.0 mm (Portrait)"},
        {3, 2, 1, "P (1 x 2 mm)", "1.0 x 2.0 mm"},
        {3, 1, 0, "P (0.0 x 0.1 in., Landscape)", "0.0 x 0.1 in. (Landscape)"},
        // An unspecified paper shows its orientation alone, or nothing.
        {4, 0, 0, "P (Portrait)", "0.0 x 0.1 in. (Portrait)"},
        {4, 2, 0, "P", "0.0 x 0.1 in."},
        {9, 1, 1, "P (Landscape)", "1.0 x 2.0 mm (Landscape)"},
    };
    for (const Case& c : cases) {
        PageFormatOptionsScope options(0, 0, c.units);
        CPageFormat format = PageFormatSized(360, 720, 0, 0);
        format.m_strName = "P";
        format.m_nPaperKind = c.kind;
        format.m_nOrientation = c.orientation;
        EXPECT_EQ(std::string(format.GetDisplayName()), c.display) << c.kind << "/" << c.orientation;
        EXPECT_EQ(std::string(format.GetSizeText()), c.size) << c.kind << "/" << c.orientation;
    }
}

// A page-format record as the writer makes it, margins 1..4 and adjustments
// 5..8, read back as the given version.
CPageFormat PageFormatReadAsVersion(std::uint16_t version, bool legacyMargins, bool sixteenBitMargins)
{
    CLnfWriter writer;
    writer.WriteI32(1000);
    writer.WriteI32(2000);
    for (int margin = 1; margin <= 4; ++margin) {
        // The margin width must agree with what the reader expects for this version and flag, or
        // the fields after it would be read from the wrong bytes.
        if (sixteenBitMargins)
            writer.WriteU16(static_cast<std::uint16_t>(margin));
        else
            writer.WriteI32(margin);
    }
    writer.WriteU8(1);
    writer.WriteU8(0);
    if (version < kLnfVersionEncodingByte) {   // a counted string without its encoding byte
        writer.WriteU16(4);
        writer.WriteRaw("Page", 4);
    } else {
        writer.WriteString("Page", kLnfEncodingUtf8);
    }
    writer.WriteU8(2);
    for (int adjust = 5; adjust <= 8; ++adjust)
        writer.WriteI32(adjust);
    CLnfReader reader(writer, nullptr);
    reader.SetVersion(version);
    CPageFormat format;
    // Marks the adjustments with -1, so one that the reader skipped can be told from one that it
    // read.
    format.m_nTopAdjust = format.m_nBottomAdjust = format.m_nLeftAdjust = format.m_nRightAdjust = -1;
    format.Read(reader, legacyMargins);
    return format;
}

TEST(PageFormats, RecordVersionsReadTheirMarginsAndAdjustments)
{
    struct Case {
        std::uint16_t version;
        bool legacy, sixteenBit;
        int adjusts[4];
    };
    // At 517 the legacy flag selects 16-bit margins and no adjustments; at 577 the same flag reads
    // 32-bit margins and the top and bottom adjustments. The left and right ones are read from 578
    // on.
    const Case cases[] = {
        {517, true, true, {-1, -1, -1, -1}},
        {517, false, false, {5, 6, -1, -1}},
        {577, true, false, {5, 6, -1, -1}},
        {578, true, false, {5, 6, 7, 8}},
        {600, false, false, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        const CPageFormat format = PageFormatReadAsVersion(c.version, c.legacy, c.sixteenBit);
        ExpectPageFormatBox(format, {1000, 2000, 1, 2, 3, 4}, std::to_string(c.version));
        EXPECT_EQ(format.m_nPaperKind, 1);
        EXPECT_EQ(format.m_nOrientation, 0);
        EXPECT_EQ(std::string(format.m_strName), "Page");
        EXPECT_EQ(format.m_nTemplateSlot, 2);
        const int read[] = {format.m_nTopAdjust, format.m_nBottomAdjust, format.m_nLeftAdjust, format.m_nRightAdjust};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read[i], c.adjusts[i]) << c.version << " adjustment " << i;
    }
}

// A page far larger than any paper, or a margin or adjustment as long, is a
// damaged record: refused, so that the page's sums of them fit an int.
TEST(PageFormats, LengthsBeyondAnyPaperAreRefused)
{
    // Each pass damages one field: 0 to 5 are the size and margins, 6 to 9 the adjustments.
    // 0x78000000 still fits an int, but twice that does not. The adjustments get the negative
    // value, so their lower side is checked too.
    for (int field = 0; field < 10; ++field) {
        CLnfWriter writer;
        for (int k = 0; k < 6; ++k)
            writer.WriteI32(k == field ? 0x78000000 : 1000);
        writer.WriteU8(1);
        writer.WriteU8(0);
        writer.WriteString("Page", kLnfEncodingUtf8);
        writer.WriteU8(2);
        for (int k = 6; k < 10; ++k)
            writer.WriteI32(k == field ? -0x78000000 : 0);
        CLnfReader reader(writer, nullptr);
        CPageFormat format;
        try {
            format.Read(reader, false);
            ADD_FAILURE() << "field " << field << " was read";
        } catch (CLnfFormatException* e) {
            EXPECT_EQ(e->m_cause, CLnfFormatException::badValue) << field;
            // The exception is thrown as a pointer, so the handler has to free it through its own
            // Delete.
            e->Delete();
        }
    }
}

TEST(PageFormats, ListRecordRoundTrips)
{
    PageFormatOptionsScope options(2, 1);
    CPageFormatList list;
    list.SetMode(4);
    list.SetDefaultFormat(3, PageFormatSized(5, 6, 7, 8));
    list.AddRecognizedPage(PageFormatSized(1000, 2000, 10, 20));
    list.AdjustRightMargin(1, 33);
    CLnfWriter writer;
    list.Write(writer);
    CLnfReader reader(writer, nullptr);
    CPageFormatList back;
    back.Read(reader);
    // Reading must consume the whole record; equal contents alone would not show bytes left
    // behind.
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    EXPECT_EQ(back, list);
    // Checked separately because comparing formats ignores the slot.
    EXPECT_EQ(back.GetDefaultFormat(3).m_nTemplateSlot, 3);
    EXPECT_EQ(back.GetOrientation(), 1);
}

TEST(PageFormats, OldFormatRecordScalesByItsResolution)
{
    CLnfWriter writer;
    // The second word is the orientation, the fourth the resolution, the sixth and seventh the
    // size, and the last four the margins. A value v becomes v * 9144 / 300, so 150 gives 4572 and
    // 30 gives 914.4, cut to 914.
    const std::uint16_t words[] = {9, 1, 9, 300, 9, 2550, 3300, 150, 300, 75, 30};
    for (std::uint16_t word : words)
        writer.WriteU16(word);
    // Follows the first record in the same stream, so the 0 falls on the resolution only if the
    // first read consumed exactly eleven words.
    for (int i = 0; i < 11; ++i)
        writer.WriteU16(i == 3 ? 0 : 100);   // a record without a resolution
    CLnfReader reader(writer, nullptr);
    CPageFormat format;
    int dpi = 0;
    format.ReadOldFormat(reader, dpi);
    EXPECT_EQ(dpi, 300);
    ExpectPageFormatBox(format, {77724, 100584, 4572, 9144, 2286, 914}, "old");
    EXPECT_EQ(format.m_nOrientation, 1);

    const CPageFormat before = format;
    try {
        format.ReadOldFormat(reader, dpi);
        ADD_FAILURE() << "a resolution of 0 was read";
    } catch (CLnfFormatException* e) {
        EXPECT_EQ(e->m_cause, CLnfFormatException::badValue);
        e->Delete();
    }
    // A refused record leaves both the format and the caller's resolution as they were, so the
    // resolution has to be checked before anything is stored.
    EXPECT_EQ(format, before);
    EXPECT_EQ(dpi, 300);
}

} // namespace
} // namespace jx
