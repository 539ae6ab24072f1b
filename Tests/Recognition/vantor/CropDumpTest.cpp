#include "vantor/CropDump.h"
#include "vantor/Vantor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vantor {
namespace {

std::shared_ptr<Image> CropDumpPage()
{
    auto page = std::make_shared<Image>(120, 80, 1, 1, 255);
    page->FillRect(20, 30, 12, 9, 0);
    page->FillRect(70, 10, 2, 60, 0);
    return page;
}

bool CropDumpSamePicture(const Image& a, const Image& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height()
        && std::memcmp(a.Data(), b.Data(), a.SampleCount()) == 0;
}

TEST(CropDumpTest, AnAttachedDumpRecordsEachClassifiedCropAsTheNetSawIt)
{
    Vantor front;
    const auto page = CropDumpPage();
    front.SetImage(page);
    front.LoadAll();
    const Rect head{14, 22, 25, 25};
    const Rect stem{60, 20, 29, 29};
    front.ClassifyRest(head);                      // no dump yet: nothing recorded anywhere

    CropDump dump;
    dump.SetPage("s00001-p1-300.json");
    front.SetCropDump(&dump);
    const SymbolData withDump = front.ClassifyNotehead(head);
    front.ClassifyStemMiddle(stem);
    front.SetCropDump(nullptr);
    front.ClassifyDot(head);

    ASSERT_EQ(dump.Crops().size(), 2u);
    EXPECT_EQ(dump.Crops()[0].consumer, "noteheadsNet");
    EXPECT_EQ(dump.Crops()[0].page, "s00001-p1-300.json");
    EXPECT_EQ(dump.Crops()[0].rect, head);
    EXPECT_TRUE(CropDumpSamePicture(dump.Crops()[0].picture, LearnedNet::PrepareInput(*page, head)));
    EXPECT_EQ(dump.Crops()[1].consumer, "stemMiddlesNet");
    EXPECT_EQ(dump.Crops()[1].rect, stem);
    // Recording changes nothing about the answer.
    EXPECT_EQ(withDump.code, front.ClassifyNotehead(head).code);
    EXPECT_EQ(withDump.margin, front.ClassifyNotehead(head).margin);
}

// The page drawn at twice the scale, every pixel a square of four.
std::shared_ptr<Image> DoubledPage(const Image& page)
{
    auto doubled = std::make_shared<Image>(2 * page.Width(), 2 * page.Height(), 1, 1, 255);
    for (int y = 0; y < doubled->Height(); ++y)
        for (int x = 0; x < doubled->Width(); ++x)
            doubled->At(x, y) = page.At(x / 2, y / 2);
    return doubled;
}

TEST(CropDumpTest, ReducedPagesShowTheGlyphNetsTheCutsOfThePageAtItsOwnScale)
{
    const auto page = CropDumpPage();
    const auto doubled = DoubledPage(*page);
    const Rect glyph{14, 22, 25, 25};
    // A cut of the doubled page in odd pixels: its squares still lie on
    // the page's grid, so it is the page's own cut.
    for (const Rect& scaled : {Rect{28, 44, 50, 50}, Rect{29, 45, 49, 49}}) {
        SCOPED_TRACE(scaled.x);
        EXPECT_TRUE(CropDumpSamePicture(LearnedNet::PrepareInput(*doubled, scaled, 2),
                                        LearnedNet::PrepareInput(*page, glyph)));
    }
    // Each sample is the mean of its square: one black pixel of four.
    Image speck(58, 58, 1, 1, 255);
    speck.At(3, 5) = 0;
    const Image reduced = LearnedNet::PrepareInput(speck, {0, 0, 58, 58}, 2);
    EXPECT_EQ(reduced.At(1, 2), 191);
    EXPECT_EQ(reduced.At(2, 2), 255);

    // The front reduces the cuts of the glyph nets only: heads, stems and
    // dots are cut on the page's own grid.
    Vantor front;
    front.SetImage(doubled, 2);
    front.LoadAll();
    CropDump dump;
    front.SetCropDump(&dump);
    front.ClassifyRest({28, 44, 50, 50});
    front.ClassifyNotehead({28, 44, 50, 50});
    front.SetCropDump(nullptr);
    ASSERT_EQ(dump.Crops().size(), 2u);
    EXPECT_EQ(dump.Crops()[0].consumer, "restsNet");
    EXPECT_TRUE(CropDumpSamePicture(dump.Crops()[0].picture, LearnedNet::PrepareInput(*page, glyph)));
    EXPECT_EQ(dump.Crops()[1].consumer, "noteheadsNet");
    EXPECT_TRUE(CropDumpSamePicture(dump.Crops()[1].picture, LearnedNet::PrepareInput(*doubled, {28, 44, 50, 50})));
}

TEST(CropDumpTest, SavedDumpsReadBackAndDamagedOnesAreRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("crops.dump")).toStdString();
    CropDump dump;
    dump.SetPage("page one");
    const auto page = CropDumpPage();
    dump.Record("restsNet", {1, 2, 30, 31}, LearnedNet::PrepareInput(*page, {1, 2, 30, 31}));
    dump.SetPage("page two");
    dump.Record("dotNet", {-3, 70, 29, 29}, LearnedNet::PrepareInput(*page, {-3, 70, 29, 29}));
    dump.Save(path);

    const std::vector<DumpedCrop> read = CropDump::Load(path);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].consumer, dump.Crops()[i].consumer);
        EXPECT_EQ(read[i].page, dump.Crops()[i].page);
        EXPECT_EQ(read[i].rect, dump.Crops()[i].rect);
        EXPECT_TRUE(CropDumpSamePicture(read[i].picture, dump.Crops()[i].picture));
    }

    // A dump cut short inside its last crop, and a file that is no dump.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cut = folder.filePath(QStringLiteral("cut.dump")).toStdString();
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 10);
    EXPECT_THROW(CropDump::Load(cut), std::runtime_error);
    const std::string other = folder.filePath(QStringLiteral("other.dump")).toStdString();
    std::ofstream(other, std::ios::binary) << "not a dump at all";
    EXPECT_THROW(CropDump::Load(other), std::runtime_error);
    EXPECT_THROW(CropDump::Load(folder.filePath(QStringLiteral("missing")).toStdString()), std::runtime_error);

    // A picture of the wrong size refuses the dump and leaves no file.
    const std::string refused = folder.filePath(QStringLiteral("refused.dump")).toStdString();
    dump.Record("dotNet", {0, 0, 10, 10}, Image(10, 10));
    EXPECT_THROW(dump.Save(refused), std::runtime_error);
    EXPECT_FALSE(std::ifstream(refused).good());
    EXPECT_FALSE(std::ifstream(refused + ".tmp").good());
}

} // namespace
} // namespace vantor
