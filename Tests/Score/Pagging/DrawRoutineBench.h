// A bench for the drawing routines: one page with hand-placed five-line
// staves at zoom 5 (20 page units to a device unit, so that line widths
// are those of the screen), a device context that
// records every text it writes, and the ink of the image it draws on.
#pragma once

#include "CScoreDrawContext.h"

#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "Tables/ETextStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace jx::test {

struct RecordedText {
    int x = 0, y = 0;
    std::string text;
    UINT align = 0;
    std::string face;
    int height = 0;
    COLORREF colour = 0;
};

// A device context that keeps a record of its text output.
class CTextRecordingDC : public CDC {
public:
    BOOL TextOut(int x, int y, LPCTSTR text, int count) override
    {
        RecordedText r{x, y, std::string(text, static_cast<std::size_t>(std::max(count, 0))), m_nTextAlign, "", 0,
                       m_crText};
        if (m_pFont != nullptr) {
            r.face = m_pFont->m_logFont.lfFaceName;
            r.height = m_pFont->m_logFont.lfHeight;
        }
        texts.push_back(r);
        return CDC::TextOut(x, y, text, count);
    }
    std::vector<RecordedText> texts;
};

// Rows and columns with ink darker than a threshold.
struct BenchInk {
    int top = -1, bottom = -1, left = -1, right = -1;
    int count = 0;
    bool Any() const { return count > 0; }
    double MiddleY() const { return (top + bottom) / 2.0; }
};

inline BenchInk BenchInkIn(const QImage& image, const QRect& area, int threshold = 128)
{
    BenchInk ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) >= threshold)
                continue;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ++ink.count;
        }
    return ink;
}

// Page units of a device distance on the bench (zoom 5).
constexpr int P(int device) { return device * 20; }

// The pitch word of a step on the item's own staff, with a fraction.
constexpr int BenchPitch(int step, int fraction = 0) { return 0x08000000 | (step << 8) | fraction; }

class DrawRoutineBench {
public:
    static constexpr int kPagePerDevice = P(1);

    // staffTops: where each staff's top line lies (device units); all share
    // the device space s and start at page x 0.
    DrawRoutineBench(int width, int height, int s, const std::vector<int>& staffTops) : space(s)
    {
        context.zoom = 100.0 / kPagePerDevice;
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        EXPECT_TRUE(RegisterMusicFont());
        image = QImage(width, height, QImage::Format_ARGB32);
        strips.resize(staffTops.size());
        context.Reset(4);
        context.AddPage(&page, P(width), P(height), 0, 0, 0, 0, 0, 0, false);
        int cursor = 0;
        for (std::size_t i = 0; i < staffTops.size(); ++i) {
            context.AddStaff(static_cast<int>(i), &strips[i], 0, P(staffTops[i] - cursor), P(s), 0,
                             static_cast<int>(staffTops.size()), false, false, i == 0, i + 1 == staffTops.size(),
                             false, {}, 0x8008, 0x8000);
            cursor = staffTops[i] + 4 * s;
        }
        context.ComputeTypicalSpace();
        context.SelectStaff(&strips[0]);
    }

    void Select(std::size_t staff) { context.SelectStaff(&strips[staff]); }

    // Draws on a fresh white image as an active item; staff lines in light
    // grey first when asked.
    const QImage& Draw(const std::function<void()>& draw, bool printing = false, bool lines = false)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        CTextRecordingDC dc;
        dc.Attach(&painter);
        dc.m_bPrinting = printing;
        context.BeginDraw(&dc, false, printing);
        if (lines)
            DrawStaffLines(dc);
        context.PushStateColour(drawActive, -1, 0);
        draw();
        context.PopColours(1);
        context.EndDraw();
        dc.Detach();
        painter.end();
        texts = dc.texts;
        return image;
    }

    BenchInk Ink(const QRect& area, int threshold = 128) const { return BenchInkIn(image, area, threshold); }
    BenchInk Ink(int threshold = 128) const { return BenchInkIn(image, image.rect(), threshold); }

    // Saves the image as a specimen sheet when the environment names a folder.
    void SaveSpecimen(const char* name) const
    {
        if (const char* folder = std::getenv("MELVANE_SPECIMEN_DIR"))
            EXPECT_TRUE(image.save(QString::fromUtf8(folder) + "/" + name));
    }

    CETextStyleMgr styles;
    CScoreDrawContext context{&styles};
    QImage image;
    std::vector<RecordedText> texts;
    int space;

private:
    void DrawStaffLines(CDC& dc)
    {
        context.PushColour(0xC8C8C8);
        const void* current = context.CurrentObject();
        for (const char& strip : strips) {
            context.SelectStaff(&strip);
            for (int step = 0x8000; step <= 0x8008; step += 2) {
                dc.MoveTo(0, context.StepToY(0x80000 | step));
                dc.LineTo(image.width(), context.StepToY(0x80000 | step));
            }
        }
        context.SelectStaff(current);
        context.PopColours(1);
    }

    char page = 0;
    std::vector<char> strips;
};

} // namespace jx::test
