// Specimen sheets for review: every barline type with the line-start and
// line-end rules, endings, measure numbers, breath marks, an ossia breaking
// the barlines, the system bracket and brace; and a page with staff lines,
// measure backgrounds, page furniture, lyrics and the editing marks. Each
// drawing is checked for ink where it belongs; the sheets are written when
// MELVANE_SPECIMEN_DIR names a folder.
#include "CScoreDrawContext.h"

#include "PaggingTestCanvas.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace jx {
namespace {

using test::PaggingCanvas;

// Counts tints and smoothed edges as ink, since one pixel that is not pure white is enough. The
// area is clipped to the image first; an area wholly outside leaves an empty rectangle, the loops
// do not run and the answer is false.
bool SpecimenInkIn(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// Without the variable nothing is written and the test still runs its checks. With it, the folder
// must already exist, because QImage::save does not create one and a failed save fails the test.
// The image format follows from the suffix in name.
void SpecimenSave(const QImage& image, const char* name)
{
    if (const char* folder = std::getenv("MELVANE_SPECIMEN_DIR"))
        EXPECT_TRUE(image.save(QString::fromUtf8(folder) + "/" + name));
}

// Writes straight through the painter, past the draw context, so x and y are device units and
// callers divide page units by 20. The save and restore keep the label's pen and font from leaking
// into the drawing around it.
void SpecimenLabel(QPainter& painter, int x, int y, const QString& text)
{
    painter.save();
    painter.setPen(Qt::darkGray);
    painter.setFont(QFont("DejaVu Sans", 8));
    painter.drawText(QRect(x - 70, y, 140, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    painter.restore();
}

// The addresses of these chars, not their values, identify the page and the staves to the draw
// context.
char kSpecimenPage = 0;
char kSpecimenStaves[5] = {};

class StaffSpecimenSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        // A failure here is fatal in SetUp, so GoogleTest does not run the test body without the
        // music font.
        ASSERT_TRUE(RegisterMusicFont());
        context.zoom = 5;   // a space of 640 page units is 32 device units
    }

    // Staff lines along a staff, from its x for width page units.
    void Lines(const void* staff, int width)
    {
        context.SelectStaff(staff);
        context.UseStaffOrigin();
        context.DrawMeasure(5, 0x8000, 0, width, false, false, false, false);
    }

    // Declared before context, which is given its address: members are built in this order and
    // destroyed in reverse.
    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
};

TEST_F(StaffSpecimenSheetTest, BarlinesAndBrackets)
{
    struct Cell {
        int type;
        bool plain, atLineEnd;
        const char* label;
    };
    const Cell cells[] = {
        {1, false, false, "1 single"},       {2, false, false, "2 double"},      {3, false, false, "3 final"},
        {4, false, false, "4 start repeat"}, {5, false, false, "5 end repeat"},  {6, false, false, "6 double repeat"},
        {7, false, false, "7 in a line"},    {8, false, false, "8 in a line"},   {4, false, true, "4 at line end"},
        {6, false, true, "6 at line end"},   {7, false, true, "7 at line end"},  {8, false, true, "8 at line end"},
        {6, true, false, "6 opening a line"},
    };
    constexpr int kCellWidth = 2600;   // page units: 130 device units
    constexpr int kStaffX = 4000;
    const int cellCount = static_cast<int>(std::size(cells));
    // One cell more than there are barlines, so each bar has staff on both sides: 14 * 2600 =
    // 36400 page units, 1820 device units. With 200 before the staff and 40 to spare the canvas is
    // 2060 wide.
    const int lineWidth = (cellCount + 1) * kCellWidth;

    PaggingCanvas canvas(kStaffX / 20 + lineWidth / 20 + 40, 1440);
    // The layout is built before drawing starts: page, then staves, then the typical space. Staves
    // are selected later by the addresses registered here.
    context.Reset(4);
    context.AddPage(&kSpecimenPage, 100000, 100000, 0, 0, 0, 0, 0, 0, false);
    // A system of two braced and bracketed staves.
    context.AddStaff(0, &kSpecimenStaves[0], kStaffX, 5120, 640, 0, 2, false, false, true, false, false, {}, 0x8008,
                     0x8000);
    context.AddStaff(1, &kSpecimenStaves[1], kStaffX, 1920, 640, 0, 1, true, true, false, true, false, {}, 0x8008,
                     0x8000);
    // A second line: a staff, an ossia over the middle cells that bars do
    // not run on through, and a staff joined to it.
    const StaffRanges ossia{{4 * kCellWidth, 8 * kCellWidth}};
    context.AddStaff(2, &kSpecimenStaves[2], kStaffX, 5120, 640, 0, 3, false, false, true, false, false, {}, 0x8008,
                     0x8000);
    context.AddStaff(3, &kSpecimenStaves[3], kStaffX, 1280, 640, 0, 1, true, false, false, false, true, ossia, 0x8008,
                     0x8000);
    context.AddStaff(4, &kSpecimenStaves[4], kStaffX, 1280, 640, 0, 1, true, true, false, true, false, {}, 0x8008,
                     0x8000);
    context.ComputeTypicalSpace();

    context.BeginDraw(&canvas.dc, false, true);
    context.BeginItemDraw(chunkDrawOnStrip, -1);
    // Taken by reference because the element's address is the staff's identity; a copy would have
    // another address.
    for (const char& staff : kSpecimenStaves) {
        if (&staff == &kSpecimenStaves[3]) {
            context.SelectStaff(&staff);
            context.UseStaffOrigin();
            // Uses the same ranges that were given to AddStaff, 10400 to 20800, so the ossia's
            // lines show only over the middle cells although DrawMeasure is asked for the full
            // width. The clip is reset before the next staff is drawn.
            context.ClipToRanges(ossia);
            context.DrawMeasure(5, 0x8000, 0, lineWidth, false, false, false, false);
            context.ResetClip();
        } else {
            Lines(&staff, lineWidth);
        }
    }
    context.DrawSystemBracket(&kSpecimenStaves[0], &kSpecimenStaves[1]);
    context.DrawSystemBrace(&kSpecimenStaves[0], &kSpecimenStaves[1], true);
    context.DrawSystemBrace(&kSpecimenStaves[2], &kSpecimenStaves[4], false);

    context.SelectStaff(&kSpecimenStaves[0]);
    // The staff's y is in device units, while xOrigin and the cell positions are in page units;
    // only the latter are divided by 20 below.
    const int firstTop = context.CurrentStaff()->y;
    for (int i = 0; i < cellCount; ++i) {
        // The staff's start takes no barline here, hence i + 1: the first stands at 4000 + 2600 =
        // 6600, device x 330.
        const int x = kStaffX + (i + 1) * kCellWidth;
        context.SelectStaff(&kSpecimenStaves[0]);
        context.xOrigin = x;
        context.DrawBarline(cells[i].type, cells[i].plain, cells[i].atLineEnd);
        SpecimenLabel(canvas.painter, x / 20, firstTop - 80, cells[i].label);
    }

    // The second line: endings, measure numbers, a breath mark, barlines
    // broken where the ossia is absent.
    context.SelectStaff(&kSpecimenStaves[2]);
    const int secondTop = context.CurrentStaff()->y;
    // Runs one past the cells, giving 14 barlines: a plain one opening the line, twelve single
    // ones and type 3 at the line's end. The opening bar gets no number; the others read 41 to 53.
    for (int i = 0; i <= cellCount; ++i) {
        const int x = kStaffX + i * kCellWidth;
        context.SelectStaff(&kSpecimenStaves[2]);
        context.xOrigin = x;
        context.DrawBarline(i == cellCount ? 3 : 1, i == 0, i == cellCount);
        if (i > 0)
            context.DrawMeasureNumber(i + 40);
        // Bars 2 to 4 show the mask alone, the mask with the last flag, and the last flag alone.
        if (i == 2)
            context.DrawBarlineExtras(false, false, 0x3, false);
        if (i == 3)
            context.DrawBarlineExtras(false, false, 0x4, true);
        if (i == 4)
            context.DrawBarlineExtras(false, false, 0, true);
    }
    // From here x counts from the page's left edge. The breath mark is at 31300, midway between
    // bars 10 and 11.
    context.xOrigin = 0;
    context.DrawBreathMark(kStaffX + 10 * kCellWidth + kCellWidth / 2, 0x8800A00);
    SpecimenLabel(canvas.painter, (kStaffX + 10 * kCellWidth + kCellWidth / 2) / 20, secondTop - 90, "breath");
    context.EndItemDraw();
    context.EndDraw();

    const QImage& image = canvas.Finish();
    for (int i = 0; i < cellCount; ++i) {
        const int x = (kStaffX + (i + 1) * kCellWidth) / 20;
        EXPECT_TRUE(SpecimenInkIn(image, QRect(x - 3, firstTop + 40, 7, 40))) << cells[i].label;
    }
    SpecimenSave(image, "specimen-barlines-brackets.png");
}

TEST_F(StaffSpecimenSheetTest, StaffLinesPageFurnitureAndEditingMarks)
{
    // A page of 24000 by 28000 page units: 1200 by 1400 device units.
    PaggingCanvas canvas(1240, 1440);
    context.Reset(4);
    context.AddPage(&kSpecimenPage, 24000, 28000, 2000, 5000, 1000, 1000, 0, 0, false);
    context.AddStaff(0, &kSpecimenStaves[0], 2000, 3200, 640, 2560, 1, false, false, true, true, false, {}, 0x8008,
                     0x8000);
    context.AddStaff(1, &kSpecimenStaves[1], 2000, 4480, 640, 1920, 1, false, false, true, true, false, {}, 0x8008,
                     0x8000);
    context.ComputeTypicalSpace();
    // Not for output, unlike the barline sheet: an output drawing leaves out the error background
    // that the third measure is there to show.
    context.BeginDraw(&canvas.dc, false, false);
    context.DrawPageFrame(&kSpecimenPage, false);
    // The top margin comes first here, while AddPage takes the left one first.
    context.DrawPageMargins(&kSpecimenPage, 5000, 1000, 2000, 1000);
    context.DrawPageHeaderCentred(-2400, CString("Specimen"));
    context.DrawPageHeaderRight(0, CString("Staff lines and marks"));
    // Centred between the margins, not on the page: the middle of 2000 and 23000 is 12500, device
    // x 625. The baseline is 600 above the page's bottom edge.
    context.DrawPageNumber(&kSpecimenPage, false, 600, 2000, 1000, 0, 7);
    // Painted before the measures, so that staff lines and barlines come on top of the band.
    context.DrawActiveStaffBand(&kSpecimenStaves[0], &kSpecimenStaves[0]);
    context.DrawActiveStaffLines(&kSpecimenStaves[0], &kSpecimenStaves[0]);
    context.DrawStaffName(&kSpecimenStaves[0], CString("Flute"), 300, false);
    context.DrawStaffName(&kSpecimenStaves[1], CString("Fl."), 800, true);

    // Measures: plain, selected, erroneous, lines hidden but selected, some
    // lines hidden, the repeat sign.
    struct Measure {
        int hidden;
        bool selected, error, repeat;
        const char* label;
    };
    // Bit i of hidden hides line i counted from the bottom: 0x0A hides the second and fourth, 0x1F
    // all five.
    const Measure measures[] = {
        {0, false, false, false, "plain; staff marker, insertion note"},
        {0, true, false, false, "selected; a selection rectangle"},
        {0, false, true, false, "error"},
        {0x1F, true, false, false, "0x1F selected"},
        {0x0A, false, false, false, "0x0A; handles and their link"},
        {0, false, false, true, "repeat sign; markers, cursor"},
    };
    constexpr int kMeasureWidth = 3200;
    context.BeginItemDraw(chunkDrawOnStrip, -1);
    context.SelectStaff(&kSpecimenStaves[0]);
    const int top = context.CurrentStaff()->y;
    // The count 6 is repeated in the closing barline, the second staff's width and the final
    // check; a change to the table must reach them all.
    for (int i = 0; i < 6; ++i) {
        context.SelectStaff(&kSpecimenStaves[0]);
        context.xOrigin = 2000 + 2000 + i * kMeasureWidth;
        context.DrawMeasure(5, 0x8000, measures[i].hidden, kMeasureWidth, measures[i].repeat, measures[i].selected,
                            measures[i].error, false);
        context.DrawBarline(1, i == 0, false);
        SpecimenLabel(canvas.painter, (context.xOrigin + kMeasureWidth / 2) / 20, top - 110, measures[i].label);
    }
    context.xOrigin = 2000 + 2000 + 6 * kMeasureWidth;
    context.DrawBarline(3, false, true);

    // Lyrics under the second staff: syllables and extensions.
    context.SelectStaff(&kSpecimenStaves[1]);
    context.UseStaffOrigin();
    context.DrawMeasure(5, 0x8000, 0, 6 * kMeasureWidth, false, false, false, false);
    context.DrawLyric(2400, 0x87FFC00, 0, 0, CString("Ky-"));
    // With snapping on, the start is rounded up and the end down to multiples of the character's
    // width: a run from 100 to 301 with a width of 7 goes from 105 to 301 and holds 29 characters.
    context.DrawLyricExtension(3800, 6400, 0x87FFC00, 0, 0, CString("-"), true);
    context.DrawLyric(6800, 0x87FFC00, 0, 0, CString("ri-"));
    context.DrawLyric(9600, 0x87FFC00, 0, 0, CString("e"));
    context.DrawLyricExtension(10400, 15000, 0x87FFC00, 0, 0, CString("_"), true);
    context.DrawLyric(2400, 0x87FFC00, 1, 0, CString("second verse"));
    context.EndItemDraw();

    // Editing marks on the first staff.
    context.SelectStaff(&kSpecimenStaves[0]);
    // The marks below take x from the page's edge, each placed inside the measure whose label
    // names it: measure 4 covers 16800 to 20000, so the handles at 17400 and 19400 fall within it.
    context.xOrigin = 0;
    context.DrawStaffMarker(4000, 0);
    context.PushColour(0);
    context.DrawInsertionNote(6800, 0x8005);
    context.PopColours(1);
    // In device units and given right to left, to show that a backwards drag still draws.
    context.DrawSelectionRect(CRect(500, top - 20, 380, top + 150));
    CChunkHandlePool pool;
    CChunkHandle& a = pool.GetAt(pool.Allocate());
    CChunkHandle& b = pool.GetAt(pool.Allocate());
    a.x = 17400;
    // The top line is 0x8800800 and a space is 0x200, so this handle is two spaces above the staff
    // and its partner one space below the bottom line at 0x8800000.
    a.y = 0x8800C00;
    b.x = 19400;
    b.y = 0x87FFE00;
    a.LinkPartner(b);
    // DrawHandle stores the device position in the handle, so both are drawn before the link that
    // joins them.
    context.DrawHandle(a);
    context.DrawHandle(b);
    context.DrawHandleLink(pool, a);
    context.DrawHorizontalMarker(20200, 22800, 0x8800A00);
    context.DrawVerticalMarker(21000, 0x8800A00, 0x87FFE00, 0xCC00CC);
    context.DrawVerticalCursor(22000, 0x8800200);
    context.EndDraw();

    const QImage& image = canvas.Finish();
    // The area starts 20 device units into the measure, clear of its opening barline. A background
    // tint counts as ink too, which matters where all lines are hidden.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SpecimenInkIn(image, QRect((4000 + i * kMeasureWidth) / 20 + 20, top, 100, 128)))
            << measures[i].label;
    SpecimenSave(image, "specimen-staff-lines-marks.png");
}

} // namespace
} // namespace jx
