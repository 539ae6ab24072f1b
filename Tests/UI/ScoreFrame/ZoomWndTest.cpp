// The Scan View Window on its own: the page it holds and loads, its flags
// word with zoom, modes and the skip flag, and where it is placed on screen.
#include "CZoomWnd.h"

#include "CMacPreferences.h"
#include "GDI/CBitmap.h"
#include "GDI/ImageBuffer.h"
#include "GDI/TiffImageSave.h"
#include "ProfileTextEntries.h"
#include "ScreenArea.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>

#include <gtest/gtest.h>

namespace jx {
namespace {

// A file of two one-bit pages, 40 x 30 pixels, the second with ink on its
// top half; the path, empty when it could not be written.
std::string ZoomWndPages(const QString& path)
{
    ImageBuffer* pages[2] = {ImageNew(30, 40), ImageNew(30, 40)};
    for (int page = 0; page < 2; ++page) {
        std::memset(ImageGetBits(pages[page]), 0, static_cast<std::size_t>(ImageGetStride(pages[page])) * 30);
        if (page == 1)
            for (int y = 15; y < 30; ++y)
                std::memset(ImageGetRow(pages[page], y), 0xFF, static_cast<std::size_t>(ImageGetStride(pages[page])));
        ImageSetXDpi(pages[page], 300);
        ImageSetYDpi(pages[page], 300);
    }
    const std::string file = path.toStdString();
    const int written = ImageArraySave(file.c_str(), pages, 2, kTiffGroup4);
    for (ImageBuffer* page : pages)
        ImageFree(page);
    return written == 0 ? file : std::string();
}

class ZoomWndTest : public ::testing::Test {
protected:
    void SetUp() override { ClearProfile(); }
    void TearDown() override { ClearProfile(); }
    static void ClearProfile()
    {
        CMacPreferences profile(QCoreApplication::organizationName().toUtf8().constData(),
                                QCoreApplication::applicationName().toUtf8().constData());
        profile.RemoveEntry("Settings", "ZoomWndFlags");
        profile.RemoveEntry("Settings", "ZoomWndRect");
    }
    QTemporaryDir m_folder;
};

TEST_F(ZoomWndTest, ThePageLoadsOnceWhateverTheLetterCaseAndALongPathLoadsItsOwnFile)
{
    // A folder path of 300 characters: a name cut at 259 bytes names
    // another file, or none.
    QString folder = m_folder.path();
    while (folder.size() < 300)
        folder += QStringLiteral("/long-folder-name-of-a-user");
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string path = ZoomWndPages(folder + QStringLiteral("/Score.TIF"));
    ASSERT_FALSE(path.empty());
    ASSERT_GT(path.size(), 300u);

    CZoomWnd window;
    EXPECT_TRUE(window.SetImage(path.c_str(), 2));
    ASSERT_NE(window.GetImage(), nullptr);
    EXPECT_EQ(window.GetFileName(), path);
    std::string other = path;
    for (char& c : other)
        c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
    EXPECT_FALSE(window.SetImage(other.c_str(), 2)) << "the same page in another letter case";
    EXPECT_EQ(window.GetLoadCount(), 1);
    // The second page's ink is on its top half.
    CBitmap* half = window.GetScaledBitmap(50);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetSize().cx, 20);
    EXPECT_EQ(half->GetSize().cy, 15);
    EXPECT_EQ(window.GetScaledBitmap(50), half) << "kept for the same zoom";
    EXPECT_EQ(window.GetScaledBitmap(100)->GetSize().cx, 40);

    // Another page loads; no name drops the image, and the same page then
    // loads again.
    EXPECT_TRUE(window.SetImage(path.c_str(), 1));
    EXPECT_EQ(window.GetLoadCount(), 2);
    EXPECT_FALSE(window.SetImage(nullptr, 0));
    EXPECT_EQ(window.GetImage(), nullptr);
    EXPECT_EQ(window.GetScaledBitmap(100), nullptr);
    EXPECT_TRUE(window.SetImage(path.c_str(), 1));
    EXPECT_EQ(window.GetLoadCount(), 3);
    // A missing file holds nothing.
    EXPECT_FALSE(window.SetImage((path + ".gone").c_str(), 1));
    EXPECT_EQ(window.GetImage(), nullptr);
}

TEST_F(ZoomWndTest, FlagsWordZoomRowsModesAndTheSkipFlag)
{
    CZoomWnd window;
    EXPECT_EQ(window.GetFlags(), 0x10102u);
    EXPECT_EQ(window.GetZoomPercent(), 50);
    EXPECT_EQ(window.GetModeBits(), CZoomWnd::kImageMode);
    EXPECT_EQ(window.GetTrackingBits(), CZoomWnd::kTracking);
    const struct {
        std::uint32_t step;
        int percent;
    } steps[] = {{1, 100}, {2, 50}, {3, 100}, {4, 25}, {0, 100}, {8, 100}};
    for (const auto& s : steps) {
        window.SetFlags((window.GetFlags() & ~CZoomWnd::kZoomMask) | s.step);
        EXPECT_EQ(window.GetZoomPercent(), s.percent) << s.step;
    }
    EXPECT_EQ(CZoomWnd::ZoomRowOfCommand(285), 0);
    EXPECT_EQ(CZoomWnd::ZoomRowOfCommand(286), 1);
    EXPECT_EQ(CZoomWnd::ZoomRowOfCommand(287), 2);
    EXPECT_EQ(CZoomWnd::ZoomRowOfCommand(0), 3);
    EXPECT_EQ(CZoomWnd::ZoomRowOfCommand(288), -1);
    EXPECT_EQ(window.SetZoomRow(4), -1);
    EXPECT_EQ(window.SetZoomRow(2), 2);
    EXPECT_EQ(window.GetZoomPercent(), 25);
    EXPECT_NE(window.GetZoomRowBit(2), 0u);
    EXPECT_EQ(window.GetZoomRowBit(0), 0u);
    EXPECT_EQ(window.GetZoomRowBit(7), 0u);

    window.SetModeBits(CZoomWnd::kImageMode, CZoomWnd::kScoreMode);
    EXPECT_EQ(window.GetModeBits(), CZoomWnd::kScoreMode);
    EXPECT_EQ(window.GetTrackingBits(), CZoomWnd::kTracking) << "only bits 8 to 15 change";

    // The skip flag swallows one follow, which keeps the point...
    const CPoint first(10, 20), second(30, 40);
    EXPECT_TRUE(window.Follow(&first, 7));
    window.SetFlags(window.GetFlags() | CZoomWnd::kSkip);
    EXPECT_FALSE(window.Follow(&second, 9));
    EXPECT_EQ(window.GetTrackPoint(), first);
    EXPECT_EQ(window.GetTrackValue(), 7);
    EXPECT_EQ(window.GetFlags() & CZoomWnd::kSkip, 0u);
    // ...and a zoom request still changes the step, clears the flag and
    // leaves the track value.
    window.SetFlags(window.GetFlags() | CZoomWnd::kSkip);
    EXPECT_EQ(window.SetZoomRow(0), 0);
    EXPECT_EQ(window.GetZoomPercent(), 100);
    EXPECT_EQ(window.GetFlags() & CZoomWnd::kSkip, 0u);
    EXPECT_EQ(window.GetTrackValue(), 7);
    EXPECT_EQ(window.SetZoomRow(1), 1);
    EXPECT_EQ(window.GetTrackValue(), 0) << "a zoom change without skip";
}

TEST_F(ZoomWndTest, ARectanglePartlyOffScreenMovesBackInsideWithItsSize)
{
    const CRect work(0, 0, 1000, 700);
    const struct {
        CRect stored, placed;
    } cases[] = {
        {CRect(100, 100, 356, 356), CRect(100, 100, 356, 356)},        // inside: kept
        {CRect(900, 600, 1156, 856), CRect(744, 444, 1000, 700)},      // off right and bottom
        {CRect(-50, -30, 206, 226), CRect(0, 0, 256, 226 + 30)},       // off left and top
        {CRect(-100, 10, 1100, 266), CRect(0, 10, 1200, 266)},         // wider: left edge wins
    };
    for (const auto& c : cases) {
        const CRect placed = CZoomWnd::PlaceInside(c.stored, work);
        EXPECT_EQ(placed, c.placed) << c.stored.left << "," << c.stored.top;
        EXPECT_EQ(placed.Width(), c.stored.Width());
        EXPECT_EQ(placed.Height(), c.stored.Height());
    }
}

TEST_F(ZoomWndTest, TheFirstShowLoadsTheStoredFlagsAndPlacesTheWindowInsideTheWorkArea)
{
    const CRect work = GetPrimaryScreenWorkArea();
    if (work.IsRectEmpty())
        GTEST_SKIP() << "no screen";
    // Stored partly below and right of the work area.
    WriteProfileRectById(CZoomWnd::kProfileRect,
                         CRect(work.right - 100, work.bottom - 100, work.right + 200, work.bottom + 200));
    CZoomWnd window;
    ASSERT_TRUE(window.Create(0U, nullptr));
    EXPECT_EQ(window.GetZoomPercent(), 50) << "as constructed";
    window.ShowWindow(SW_SHOW);
    EXPECT_EQ(window.GetZoomPercent(), 25) << "the stored default";
    EXPECT_EQ(window.GetFlags(), 65796u);
    const QWidget* widget = window.HandleWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Scan View Window"));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(widget->pos(), QPoint(work.right - 300, work.bottom - 300));
    window.SetZoomRow(0);
    window.ShowWindow(SW_HIDE);
    EXPECT_EQ(GetProfileIntById(CZoomWnd::kProfileFlags), 65793) << "written back on hiding";
    CRect stored;
    ASSERT_TRUE(GetProfileRectById(CZoomWnd::kProfileRect, &stored));
    EXPECT_EQ(stored.TopLeft(), CPoint(work.right - 300, work.bottom - 300));
}

} // namespace
} // namespace jx
