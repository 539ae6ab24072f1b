/*
 * Reads and writes numbers and rectangles in the profile by the id of a text line that gives
 * section, entry and default. A second, direct view of the same profile is used to check the
 * stored form and to plant a malformed value.
 */
#include "ProfileTextEntries.h"

#include "CMacPreferences.h"
#include "Geometry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace jx {
namespace {

constexpr int kZoomFlags = 296;   // "Settings\nZoomWndFlags\n65796"
constexpr int kZoomRect = 297;    // "Settings\nZoomWndRect\n0"

class ProfileTextEntriesTest : public ::testing::Test {
protected:
    // The profile lives under the organisation's name, which the test
    // program does not set on its own.
    void SetUp() override
    {
        m_organisation = QCoreApplication::organizationName();
        // Set before clearing, because Profile() uses whatever organisation name is current.
        QCoreApplication::setOrganizationName("MelvaneTests");
        Clear();
    }
    void TearDown() override
    {
        // Clears while the name is still the test's own; after restoring it, the entries would be
        // removed from another profile.
        Clear();
        QCoreApplication::setOrganizationName(m_organisation);
    }

    static CMacPreferences Profile()
    {
        return CMacPreferences(QCoreApplication::organizationName().toUtf8().constData(),
            QCoreApplication::applicationName().toUtf8().constData());
    }
    static void Clear()
    {
        Profile().RemoveEntry("Settings", "ZoomWndFlags");
        Profile().RemoveEntry("Settings", "ZoomWndRect");
    }

    QString m_organisation;
};

TEST_F(ProfileTextEntriesTest, IntegerFallsBackToTheDefaultLine)
{
    // With no entry stored, the number comes from the line's third part.
    EXPECT_EQ(GetProfileIntById(kZoomFlags), 65796);
    EXPECT_TRUE(WriteProfileIntById(kZoomFlags, -42));
    EXPECT_EQ(GetProfileIntById(kZoomFlags), -42);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "ZoomWndFlags", 0), -42);
}

TEST_F(ProfileTextEntriesTest, RectangleRoundTripsIn16Bits)
{
    CRect out(1, 2, 3, 4);
    // The default "0" is no rectangle, so the call fails and leaves the output untouched.
    EXPECT_FALSE(GetProfileRectById(kZoomRect, &out));
    EXPECT_EQ(out, CRect(1, 2, 3, 4));

    ASSERT_TRUE(WriteProfileRectById(kZoomRect, CRect(-5, 10, 32767, -32768)));
    EXPECT_TRUE(GetProfileRectById(kZoomRect, &out));
    EXPECT_EQ(out, CRect(-5, 10, 32767, -32768));

    // Stored little-endian, as the profile has always held it.
    BYTE* data = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(Profile().GetProfileBinary("Settings", "ZoomWndRect", &data, &bytes));
    // Four coordinates of two bytes each. The first, -5, is 0xFFFB and is stored as FB, FF; the 10
    // follows.
    ASSERT_EQ(bytes, 8u);
    EXPECT_EQ(data[0], 0xFB);
    EXPECT_EQ(data[1], 0xFF);
    EXPECT_EQ(data[2], 10);
    // The buffer belongs to the caller.
    delete[] data;

    // Only the low 16 bits survive, so 70000 comes back as 4464.
    ASSERT_TRUE(WriteProfileRectById(kZoomRect, CRect(70000, 0, 0, 0)));
    EXPECT_TRUE(GetProfileRectById(kZoomRect, &out));
    EXPECT_EQ(out.left, 70000 - 65536);
}

TEST_F(ProfileTextEntriesTest, ValueTooShortForARectangleIsNone)
{
    const BYTE shortValue[4] = {1, 0, 2, 0};
    ASSERT_TRUE(Profile().WriteProfileBinary("Settings", "ZoomWndRect", shortValue, 4));
    CRect out(1, 2, 3, 4);
    EXPECT_FALSE(GetProfileRectById(kZoomRect, &out));
    EXPECT_EQ(out, CRect(1, 2, 3, 4));
}

} // namespace
} // namespace jx
