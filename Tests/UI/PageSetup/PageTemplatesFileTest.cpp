// The page-template file: its header and count, records of 46 bytes plus
// the name, the built-in set for a missing or foreign file, and files cut
// short or too full for their count byte.
#include "PageTemplatesFile.h"
#include "TextTable.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

QString PageTemplatesTestPath() { return QString::fromUtf8(static_cast<const char*>(GetPageTemplatesPath(true))); }

QByteArray PageTemplatesRead()
{
    QFile file(PageTemplatesTestPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void PageTemplatesWrite(const QByteArray& bytes)
{
    QFile file(PageTemplatesTestPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The header string with its encoding byte and length, then the count.
QByteArray PageTemplatesHeader(const QByteArray& text, int count)
{
    QByteArray bytes;
    bytes.append(char(3)).append(char(text.size() >> 8)).append(char(text.size() & 0xFF)).append(text);
    bytes.append(char(count));
    return bytes;
}

class PageTemplatesFileTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(PageTemplatesTestPath()); }
    void TearDown() override { QFile::remove(PageTemplatesTestPath()); }
};

TEST_F(PageTemplatesFileTest, BuiltInsAreTheTwentyFourRowsNamedFromTheTextTableAndSaveAsElevenBytesPlusRecords)
{
    CPageTemplates templates;
    LoadPageTemplates(templates);   // no file yet
    ASSERT_EQ(templates.size(), 24u);
    EXPECT_FALSE(QFile::exists(PageTemplatesTestPath())) << "loading writes nothing";
    for (std::size_t row = 0; row < templates.size(); ++row) {
        EXPECT_EQ(templates[row].m_strName, GetTextTableEntry(46028 + static_cast<UINT>(row % 4))) << row;
        EXPECT_EQ(templates[row].m_nTemplateSlot, 5) << row;
        EXPECT_EQ(templates[row].m_nTopAdjust, 0) << row;
    }
    // Row 10: Legal keeps the wide margin of a left page on its left.
    EXPECT_EQ(templates[10].m_nLeftMargin, 13716);
    EXPECT_EQ(templates[16].m_nWidth, 100584);
    EXPECT_EQ(templates[16].m_nOrientation, 1);

    ASSERT_TRUE(SavePageTemplates(templates));
    std::size_t records = 0;
    for (const CPageFormat& format : templates)
        records += 46 + static_cast<std::size_t>(format.m_strName.GetLength());
    const QByteArray bytes = PageTemplatesRead();
    EXPECT_EQ(static_cast<std::size_t>(bytes.size()), 11 + records);
    EXPECT_EQ(bytes.left(11), PageTemplatesHeader("VER 008", 24));
}

TEST_F(PageTemplatesFileTest, EmptyNameGivesA46ByteRecordAndACountOfZeroLoadsNothing)
{
    CPageTemplates one(1);
    one[0].m_strName = "";
    ASSERT_TRUE(SavePageTemplates(one));
    EXPECT_EQ(PageTemplatesRead().size(), 11 + 46);

    PageTemplatesWrite(PageTemplatesHeader("VER 008", 0));
    CPageTemplates loaded(3);
    LoadPageTemplates(loaded);
    EXPECT_TRUE(loaded.empty()) << "the built-ins come back only for a missing or damaged file";
}

TEST_F(PageTemplatesFileTest, AnotherHeaderGivesTheBuiltIns)
{
    for (const char* header : {"VER 009", "ver 008", "VER 00", "VER 0088", "", "XER 008"}) {
        PageTemplatesWrite(PageTemplatesHeader(header, 0));
        CPageTemplates loaded;
        LoadPageTemplates(loaded);
        EXPECT_EQ(loaded.size(), 24u) << header;
    }
}

TEST_F(PageTemplatesFileTest, TemplatesWithAdjustmentsSurviveARestartInOrder)
{
    CPageTemplates templates;
    SetBuiltInPageTemplates(templates);
    CPageFormat custom;
    custom.m_strName = "Wide \xC3\xA9tude";
    custom.m_nPaperKind = 3;
    custom.m_nOrientation = 1;
    custom.m_nWidth = 60000;
    custom.m_nHeight = 50000;
    custom.m_nTopAdjust = -120;
    custom.m_nBottomAdjust = 7;
    custom.m_nLeftAdjust = 9144;
    custom.m_nRightAdjust = -1;
    templates.insert(templates.begin() + 3, custom);
    ASSERT_TRUE(SavePageTemplates(templates));

    // What the next start of the program reads.
    CPageTemplates loaded;
    LoadPageTemplates(loaded);
    ASSERT_EQ(loaded.size(), templates.size());
    for (std::size_t n = 0; n < loaded.size(); ++n)
        EXPECT_TRUE(loaded[n] == templates[n]) << n;
    EXPECT_EQ(loaded[3].m_nLeftAdjust, 9144);
    EXPECT_EQ(loaded[3].m_nRightAdjust, -1);
}

// A file cut short must never be read past its end: the complete records
// before the cut stay, a cut header gives the built-ins.
TEST_F(PageTemplatesFileTest, FileCutAtEveryLengthLoadsTheCompleteRecords)
{
    CPageTemplates templates(3);
    templates[0].m_strName = "One";
    templates[1].m_strName = "";
    templates[2].m_strName = "Three";
    ASSERT_TRUE(SavePageTemplates(templates));
    const QByteArray whole = PageTemplatesRead();
    const int ends[] = {11 + 46 + 3, 11 + 46 + 3 + 46, static_cast<int>(whole.size())};
    for (int length = 0; length < static_cast<int>(whole.size()); ++length) {
        PageTemplatesWrite(whole.left(length));
        CPageTemplates loaded;
        LoadPageTemplates(loaded);
        std::size_t expected = 0;
        if (length < 11)
            expected = 24;
        else
            for (int end : ends)
                expected += length >= end ? 1 : 0;
        ASSERT_EQ(loaded.size(), expected) << "cut at " << length;
    }
}

// The count is one byte: 256 templates would be written as 0 and every one
// of them lost at the next load, so such a save is refused and the file
// kept.
TEST_F(PageTemplatesFileTest, ACollectionBeyondTheCountByteIsNotSavedAndTheOldFileStays)
{
    CPageTemplates templates(kPageTemplatesMax);
    ASSERT_TRUE(SavePageTemplates(templates));
    const QByteArray saved = PageTemplatesRead();
    templates.emplace_back();
    EXPECT_FALSE(SavePageTemplates(templates));
    EXPECT_EQ(PageTemplatesRead(), saved);
    CPageTemplates loaded;
    LoadPageTemplates(loaded);
    EXPECT_EQ(loaded.size(), kPageTemplatesMax);
}

} // namespace
} // namespace jx::test
