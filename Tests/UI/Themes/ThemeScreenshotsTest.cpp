// Pictures for a person to look at, written only when MELVANE_SCREENSHOT_DIR
// names a folder: every command icon set in its four states in both themes,
// and a styled combo box in each of its states.
#include "Themes/CDarkTheme.h"
#include "Themes/CLightTheme.h"
#include "Themes/CommandIconTable.h"
#include "Themes/CurrentTheme.h"
#include "Themes/JXQtStyledComboBox.h"
#include "Themes/ThemeIds.h"

#include "CResourcePaths.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Puts the application into a fixed look for the pictures, Fusion style, one font and the
// installed theme, and afterwards restores the palette and font it found. Without the environment
// variable nothing is changed and the tests are skipped.
class ThemeScreenshotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (m_folder.isEmpty())
            GTEST_SKIP() << "MELVANE_SCREENSHOT_DIR is not set";
        // Saved before anything below changes them.
        m_palette = QGuiApplication::palette();
        m_font = QApplication::font();
        if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
            QApplication::setStyle("Fusion");
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        // Comes after the style is chosen, because installing the theme sets the application
        // palette and that should be the last word.
        InstallApplicationTheme();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp has skipped the test. The saved palette and
        // font are then still default objects and must not be applied.
        if (m_folder.isEmpty())
            return;
        ReleaseApplicationTheme();
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    QString m_folder;
    QPalette m_palette;
    QFont m_font;
};

// One entry of the icon sheet. Of the eight picture ids, 0 to 3 are drawn as the light theme's
// states and 4 to 7 as the dark theme's.
struct ScreenshotIconSet {
    QString label;
    CommandIconSet ids;
};

TEST_F(ThemeScreenshotsTest, EveryCommandIconSetInBothThemes)
{
    std::vector<ScreenshotIconSet> sets;
    int lastKey = -1;
    int variant = 0;
    for (const auto& [key, ids] : CommandIconTable()) {
        // Counts entries that share a key, which works because equal keys follow each other in the
        // table. Keys 100, 100, 200 would be labelled 100, 100 v1 and 200.
        variant = key == lastKey ? variant + 1 : 0;
        lastKey = key;
        sets.push_back({variant == 0 ? QString::number(key) : QStringLiteral("%1 v%2").arg(key).arg(variant), ids});
    }
    for (const auto& [key, ids] : LargeCommandIconTable())
        sets.push_back({QStringLiteral("%1 large").arg(key), ids});

    const CLightTheme light;
    const CDarkTheme dark;
    constexpr int kCell = 22;
    constexpr int kLabel = 78;
    constexpr int kColumns = 5;
    // An entry is 78 + 8 * 22 + 12 = 266 pixels wide, so the five columns make a sheet of 1330.
    constexpr int kEntry = kLabel + 8 * kCell + 12;
    // Rounds up so that a last, partly filled row still gets its space: 11 sets give 15 / 5 = 3
    // rows.
    const int rows = static_cast<int>((sets.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * kEntry, rows * (kCell + 2) + 4, QImage::Format_ARGB32);
    sheet.fill(light.GetColor(THEME_COLOR_BASE));
    QPainter painter(&sheet);
    painter.setFont(QApplication::font());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Entries run left to right, then down. Entry 7 stands in column 2 of row 1, at x = 2 *
        // 266 + 4 = 536 and y = 24 + 2 = 26.
        const int x = static_cast<int>(i % kColumns) * kEntry + 4;
        const int y = static_cast<int>(i / kColumns) * (kCell + 2) + 2;
        painter.setPen(light.GetColor(THEME_COLOR_TEXT));
        painter.drawText(QRect(x, y, kLabel - 4, kCell), Qt::AlignLeft | Qt::AlignVCenter, sets[i].label);
        for (int slot = 0; slot < 8; ++slot) {
            const QRect cell(x + kLabel + slot * kCell, y, kCell, kCell);
            const CTheme& theme = slot < 4 ? static_cast<const CTheme&>(light) : static_cast<const CTheme&>(dark);
            // Each icon is judged on the window colour of its own theme, so the right half of an
            // entry is dark.
            painter.fillRect(cell, theme.GetColor(THEME_COLOR_WINDOW));
            const char* path = g_resourcePaths.GetIconPath(static_cast<std::int32_t>(sets[i].ids[slot]));
            // An id without a picture leaves its cell as plain background, which makes the gap
            // visible on the sheet.
            if (path != nullptr)
                QIcon(QString::fromUtf8(path)).paint(&painter, cell.adjusted(1, 1, -1, -1));
        }
    }
    painter.end();
    // Saving does not create the folder; if it is missing, save returns false and the test fails.
    EXPECT_TRUE(sheet.save(m_folder + QStringLiteral("/command-icon-sets.png"), "PNG"));
}

// The option of a real box, with the state a test gives it.
class ScreenshotComboBox : public JXQtStyledComboBox {
public:
    using JXQtStyledComboBox::initStyleOption;
};

TEST_F(ThemeScreenshotsTest, StyledComboBoxInEachState)
{
    const struct {
        const char* caption;
        QStyle::State state;
        bool arrow;
    } cases[] = {
        {"normal", QStyle::State_Enabled, true},
        {"hover", QStyle::State_Enabled | QStyle::State_MouseOver, true},
        {"pressed", QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken, true},
        {"disabled", QStyle::State_None, true},
        {"no arrow", QStyle::State_Enabled, false},
    };
    constexpr int kWidth = 90;
    constexpr int kGap = 12;
    const int count = static_cast<int>(std::size(cases));
    // Five boxes need 5 * 102 + 12 = 522 by 64 units; doubled, the image has 1044 by 128 pixels.
    QImage sheet(QSize(count * (kWidth + kGap) + kGap, 64) * 2, QImage::Format_ARGB32);
    // Must be set before the painter starts. From then on all coordinates are in the undoubled
    // units.
    sheet.setDevicePixelRatio(2);
    const CTheme* theme = GetCurrentTheme();
    sheet.fill(theme->GetColor(THEME_COLOR_WINDOW));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < count; ++i) {
        ScreenshotComboBox box;
        box.addItems({QStringLiteral("4/4"), QStringLiteral("3/4")});
        box.resize(kWidth, 24);
        box.SetShowArrow(cases[i].arrow);
        QStyleOptionComboBox option;
        box.initStyleOption(&option);
        // Replaces the state that initStyleOption has just read from the box, so it has to come
        // after that call. The box is never shown and could not be hovered or pressed by itself.
        option.state = cases[i].state;
        if (!cases[i].arrow)
            option.subControls &= ~QStyle::SC_ComboBoxArrow;
        // The box itself stays enabled, so its option carries the enabled colours; the state flag
        // alone does not switch the palette group.
        if (!(cases[i].state & QStyle::State_Enabled))
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        const QPoint at(kGap + i * (kWidth + kGap), 10);
        // The box itself paints no frame: an outline shows where it stands.
        painter.setPen(theme->GetColor(THEME_COLOR_BUTTON_BORDER));
        // drawRect paints one pixel beyond the rectangle's width and height, so this outline lies
        // just outside the box on all four sides.
        painter.drawRect(QRect(at, box.size()).adjusted(-1, -1, 0, 0));
        painter.save();
        // The option's rectangle starts at 0,0 of the box. Moving the origin puts the box in its
        // place, and restore keeps the caption from moving along.
        painter.translate(at);
        box.style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &box);
        painter.restore();
        painter.setPen(theme->GetColor(THEME_COLOR_TEXT));
        painter.drawText(QRect(at.x(), 40, kWidth, 18), Qt::AlignCenter, QString::fromLatin1(cases[i].caption));
    }
    painter.end();
    EXPECT_TRUE(sheet.save(m_folder + QStringLiteral("/styled-combo-box.png"), "PNG"));
}

} // namespace
} // namespace jx
