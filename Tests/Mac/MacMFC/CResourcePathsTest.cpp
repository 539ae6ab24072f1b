#include "CResourcePaths.h"

#include "CCursor.h"
#include "GDI/CBitmap.h"
#include "WinApi/WinApiCursors.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace jx {
namespace {

std::string ResourcePathsText(const char* path) { return path != nullptr ? path : "(none)"; }

TEST(CResourcePathsTest, LooksIdsUpInTwoSeparateMaps)
{
    EXPECT_EQ(g_resourcePaths.m_iconPaths.size(), 1358u);
    EXPECT_EQ(g_resourcePaths.m_cursorPaths.size(), 427u);
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetIconPath(41052)), ":/icons/palettes/Notes/nuta15_color.svg");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetCursorPath(16400)), ":/cursors/palettes/1NN000_ins.cur");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetCursorPath(16912)), ":/cursors/palettes/1NN000_del.cur");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetIconPath(1024)), ":/icons/guch/guch_dot_color.svg");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetCursorPath(1024)), ":/cursors/palettes/BUT_D.cur");
    EXPECT_EQ(g_resourcePaths.GetIconPath(0), nullptr);
    EXPECT_EQ(g_resourcePaths.GetCursorPath(0), nullptr);
    // Shared paths and the paths written without the slash after the colon.
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetIconPath(631)), ":/icons/toolbars/tools/Voice 1 Overide_up_over_LM.svg");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetIconPath(629)), ResourcePathsText(g_resourcePaths.GetIconPath(631)));
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetCursorPath(16577)), ":/cursors/palettes/1EText_ins.cur");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetCursorPath(16833)), ":/cursors/palettes/1EText_ins.cur");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetIconPath(64262)), ":icons/midiconsole/arrow_up.svg");
    EXPECT_EQ(ResourcePathsText(g_resourcePaths.GetIconPath(64263)), ":icons/midiconsole/arrow_down.svg");
    QFile withoutSlash(":icons/midiconsole/arrow_up.svg");
    QFile withSlash(":/icons/midiconsole/arrow_up.svg");
    ASSERT_TRUE(withoutSlash.open(QIODevice::ReadOnly));
    ASSERT_TRUE(withSlash.open(QIODevice::ReadOnly));
    EXPECT_EQ(withoutSlash.readAll(), withSlash.readAll());
}

// Every icon row names a picture that loads: SVG through QtSvg (icons at
// 32 by 32), PNG as a real PNG; and a bitmap made from its id holds it.
TEST(CResourcePathsTest, EveryIconRowLoads)
{
    for (const auto& [id, path] : g_resourcePaths.m_iconPaths) {
        const QString name = QString::fromUtf8(path);
        ASSERT_TRUE(QFile::exists(name)) << id << " " << path;
        if (name.endsWith(".svg")) {
            QSvgRenderer renderer(name);
            EXPECT_TRUE(renderer.isValid()) << id << " " << path;
            // Slider tracks are drawn wide, to be stretched along the slider.
            const QSize size = name.contains("/faderBar") ? QSize(200, 20) : QSize(32, 32);
            EXPECT_EQ(renderer.defaultSize(), size) << id << " " << path;
        } else {
            QImageReader reader(name);
            EXPECT_EQ(reader.format(), "png") << id << " " << path;
            EXPECT_FALSE(reader.read().isNull()) << id << " " << path;
        }
        CBitmap bitmap(id, CBitmap::kIconResource);
        ASSERT_NE(bitmap.GetPixmap(), nullptr) << id;
        EXPECT_FALSE(bitmap.GetPixmap()->isNull()) << id << " " << path;
    }
}

class CResourceCursorsTest : public ::testing::Test {
protected:
    void TearDown() override { ClearCursorRegistry(); }
};

int ResourceCursorWord(const QByteArray& bytes, int offset)
{
    return static_cast<qint16>(static_cast<quint8>(bytes[offset]) | static_cast<quint8>(bytes[offset + 1]) << 8);
}

// Every cursor row is a 32 x 32 Windows cursor; LoadCursorA makes a cursor
// of its picture with the file's hot spot, and the hot spot lies on ink.
TEST_F(CResourceCursorsTest, EveryCursorRowLoadsWithItsHotSpot)
{
    for (const auto& [id, path] : g_resourcePaths.m_cursorPaths) {
        QFile file(QString::fromUtf8(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << id << " " << path;
        const QByteArray bytes = file.readAll();
        ASSERT_GE(bytes.size(), 70) << path;
        EXPECT_EQ(bytes.size() % 4, 2) << path;
        EXPECT_EQ(ResourceCursorWord(bytes, 2), 2) << path;   // a cursor, not an icon
        const QPoint hotSpot(ResourceCursorWord(bytes, 10), ResourceCursorWord(bytes, 12));

        CCursor* cursor = LoadCursorA(nullptr, id);
        ASSERT_NE(cursor, nullptr) << id << " " << path;
        EXPECT_EQ(cursor->GetQCursor().hotSpot(), hotSpot) << id << " " << path;
        const QImage picture = cursor->GetQCursor().pixmap().toImage();
        ASSERT_EQ(picture.size(), QSize(32, 32)) << path;
        EXPECT_EQ(LoadCursorA(nullptr, id), cursor) << id;   // from the registry

        CBitmap bitmap(id, CBitmap::kCursorResource);
        ASSERT_NE(bitmap.GetPixmap(), nullptr) << id;
        EXPECT_FALSE(bitmap.GetPixmap()->isNull()) << id;
    }
}

TEST_F(CResourceCursorsTest, NoteAndPointerHotSpotsLieOnTheirInk)
{
    // A note's hot spot is the centre of its head (black for the filled heads
    // here), a pointer's its tip.
    for (UINT id : {16403u, 16404u, 16915u, 18451u, 219u, 165u, 20603u}) {
        CCursor* cursor = LoadCursorA(nullptr, id);
        ASSERT_NE(cursor, nullptr) << id;
        const QImage picture = cursor->GetQCursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        const QPoint hot = cursor->GetQCursor().hotSpot();
        if (id == 20603u) {   // the magnifier's lens is open in the middle
            EXPECT_EQ(qAlpha(picture.pixel(hot)), 0) << id;
            continue;
        }
        EXPECT_EQ(qAlpha(picture.pixel(hot)), 255) << id;
        EXPECT_EQ(qGray(picture.pixel(hot)), 0) << id;
    }
}

TEST_F(CResourceCursorsTest, IdsWithoutACursorRowGiveNoCursor)
{
    EXPECT_EQ(LoadCursorA(nullptr, 0), nullptr);
    EXPECT_EQ(LoadCursorA(nullptr, 41052), nullptr);   // an icon, not a cursor
    EXPECT_EQ(CNamedPixMapCursor::Create(IDC_ARROW), nullptr);
}

TEST(CResourcePathsTest, BitmapsOfMissingIdsAndKindsFail)
{
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(0, CBitmap::kIconResource));
    EXPECT_EQ(missing.GetPixmap(), nullptr);
    CBitmap otherKind;
    EXPECT_FALSE(otherKind.LoadBitmap(41052, 2));
    CBitmap cursorMap;
    EXPECT_FALSE(cursorMap.LoadBitmap(41052, CBitmap::kCursorResource));
    CBitmap icon;
    EXPECT_TRUE(icon.LoadBitmap(41052));
    EXPECT_EQ(icon.GetSafeHandle(), &icon);
}

// A sheet of a few hundred icons for a person to look at, written only when
// MELVANE_CONTACT_SHEET names a PNG file.
TEST(CResourcePathsTest, ContactSheetOnRequest)
{
    const char* target = std::getenv("MELVANE_CONTACT_SHEET");
    if (target == nullptr)
        GTEST_SKIP() << "MELVANE_CONTACT_SHEET is not set";
    constexpr int kColumns = 24;
    constexpr int kCell = 40;
    std::vector<const char*> paths;
    for (const auto& [id, path] : g_resourcePaths.m_iconPaths) {
        const std::string name = path;
        const bool palette = name.find("/palettes/") != std::string::npos && name.find("_ls_") == std::string::npos;
        if (palette || id % 3 == 0)
            paths.push_back(path);
    }
    if (paths.size() > 480)
        paths.resize(480);
    const int rows = static_cast<int>((paths.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kCell, rows * kCell, QImage::Format_ARGB32);
    sheet.fill(QColor("#fafafa"));
    QPainter painter(&sheet);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const QRectF cell((i % kColumns) * kCell + 4, (i / kColumns) * kCell + 4, 32, 32);
        const QString name = QString::fromUtf8(paths[i]);
        if (name.endsWith(".svg"))
            QSvgRenderer(name).render(&painter, cell);
        else
            painter.drawImage(cell, QImage(name));
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QString::fromUtf8(target)));
}

} // namespace
} // namespace jx
