/*
 * Exercises CImageDoc without a user interface: opening and saving files, the page list, undo,
 * rotation, thresholding, the selection and the update rules of its commands. Global hooks stand
 * in for the user; the fixture installs the message box recorder and the save dialog answers,
 * tests add the rotate prompt or threshold runner, and TearDown takes them out again. Test pages
 * depend only on size and seed, so a second page built with the same arguments is the expected
 * result for SamePixels. A page accepted by AddPage belongs to the document, while refused pages
 * and comparison pages are freed by the test.
 */
#include "CImageDoc.h"
#include "CThresholdDlg.h"
#include "PdfConverterTestSupport.h"
#include "ReadOnlyFolder.h"

#include "AfxMessageBox.h"
#include "CCmdUI.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtFileDialog.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffFile.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <utility>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// ---- Pages and files --------------------------------------------------------------------------

ImageBuffer* DocGreyPage(int width, int height, int seed = 0)
{
    ImageBuffer* page = ImageAlloc();
    EXPECT_EQ(ImageCreate(page, height, width, kImageGrey), kImageOk);
    // The value depends on column, row and seed, wrapped to a byte: x = 2, y = 1, seed 0 gives 14
    // + 13 = 27. A turn, a shift or swapped pages therefore changes the pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ImageGetRow(page, y)[x] = static_cast<BYTE>((x * 7 + y * 13 + seed) & 0xFF);
    ImageSetXDpi(page, 300);
    ImageSetYDpi(page, 300);
    return page;
}

ImageBuffer* DocBilevelPage(int width, int height, int seed = 0)
{
    ImageBuffer* page = ImageNew(height, width);
    for (int y = 0; y < height; ++y) {
        BYTE* row = ImageGetRow(page, y);
        // Clears the whole stride, so the unused bits at the end of a row are known too;
        // SamePixels compares whole bytes.
        std::memset(row, 0, static_cast<size_t>(ImageGetStride(page)));
        // Every fifth pixel is set, shifted from row to row: with seed 0, row 0 starts at x = 0
        // and row 1 at x = 3. The leftmost pixel is the highest bit, so x = 10 is bit 0x20 of byte
        // 1. Seeds that differ by 5 give the same page.
        for (int x = 0; x < width; ++x)
            if ((x + 2 * y + seed) % 5 == 0)
                row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
    ImageSetXDpi(page, 300);
    ImageSetYDpi(page, 300);
    return page;
}

bool SamePixels(const ImageBuffer* a, const ImageBuffer* b)
{
    // Two missing pages do not count as equal, so a comparison cannot succeed because neither page
    // exists.
    if (a == nullptr || b == nullptr || ImageGetBitCount(a) != ImageGetBitCount(b) || ImageGetWidth(a) != ImageGetWidth(b)
        || ImageGetHeight(a) != ImageGetHeight(b))
        return false;
    // Rounded up to whole bytes: 37 one-bit pixels take 5 bytes, 37 grey ones take 37. The padding
    // behind them is left out, and so are resolution and palette.
    const int bytes = (ImageGetWidth(a) * ImageGetBitCount(a) + 7) / 8;
    for (int y = 0; y < ImageGetHeight(a); ++y)
        if (std::memcmp(ImageGetRow(a, y), ImageGetRow(b, y), static_cast<size_t>(bytes)) != 0)
            return false;
    return true;
}

// Writes the pages (freed afterwards) as one file of the format.
bool WritePages(const QString& path, std::vector<ImageBuffer*> pages, int format)
{
    const bool written = ImageArraySave(path.toUtf8().constData(), pages.data(), static_cast<int>(pages.size()), format)
                         == kImageOk;
    // The pages are freed whether or not saving worked, so the caller must not use them after this
    // call.
    for (ImageBuffer* page : pages)
        ImageFree(page);
    return written;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // A failed ASSERT leaves only this helper; the calling test runs on, marked as failed. The
    // file is flushed and closed when the QFile goes out of scope.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- Answers to the boxes and the save dialog ---------------------------------------------------

std::vector<UINT> g_boxes;
// The message box handler is a plain function without a fixture to write to, so what it records
// has to be global.
std::vector<std::string> g_boxTexts;

int RecordBox(const char* text, UINT, UINT helpId)
{
    // The help id is what identifies the message: the tests compare it with the document's kText
    // constants.
    g_boxes.push_back(helpId);
    g_boxTexts.emplace_back(text != nullptr ? text : "");
    return IDOK;
}

class ImageDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the ids are cleared here. A test that looks at the texts clears g_boxTexts itself.
        g_boxes.clear();
        m_previousBox = AfxSetMessageBoxHandler(&RecordBox);
        // Takes the place of the file dialog. It notes the preselected filter and then hands out
        // the next queued answer; an empty queue returns no path, which counts as cancelling. The
        // filter is passed back as well, because the document reads the chosen format from it.
        m_previousAnswerer = JXQtFileDialog::SetAnswerer([this](const JXQtFileDialog::Request& request, QString& filter) {
            asked.push_back(request.selectedFilter);
            if (answers.empty())
                return QStringList();
            auto [path, bit] = answers.front();
            answers.pop_front();
            filter = JXQtFileDialog::BuildFilter(bit);
            return QStringList{path};
        });
    }
    // The answerer captures this fixture, so it has to be replaced before the fixture is
    // destroyed. The two prompts are reset for each test, whether it set them or not.
    void TearDown() override
    {
        AfxSetMessageBoxHandler(m_previousBox);
        JXQtFileDialog::SetAnswerer(m_previousAnswerer);
        CImageDoc::SetRotatePrompt(nullptr);
        CImageDoc::SetThresholdRunner(nullptr);
    }
    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }

    QTemporaryDir folder;
    std::deque<std::pair<QString, unsigned>> answers;   // path, filter bit
    std::vector<QString> asked;                         // preselected filters
    AfxMessageBoxHandler m_previousBox = nullptr;
    JXQtFileDialog::Answerer m_previousAnswerer;
};

// ---- Opening ----------------------------------------------------------------------------------

TEST_F(ImageDocTest, OpensAtMost128PagesOfATiffFile)
{
    std::vector<ImageBuffer*> pages;
    for (int i = 0; i < 130; ++i)
        pages.push_back(DocBilevelPage(16, 8, i));
    ASSERT_TRUE(WritePages(Path("many.tif"), pages, kTiffGroup4));
    CImageDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(CString(Path("many.tif"))));
    // The last 2 of the 130 pages are dropped without a message, as the check for boxes at the end
    // shows.
    EXPECT_EQ(doc.GetPageCount(), 128);
    EXPECT_EQ(doc.GetCurrentPageIndex(), 0);
    EXPECT_EQ(doc.GetSaveFormat(), kTiffGroup4);
    ImageBuffer* extra = DocBilevelPage(8, 8);
    // A refused page still belongs to the caller, who therefore frees it.
    EXPECT_FALSE(doc.AddPage(extra)) << "a full document refuses pages";
    ImageFree(extra);
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ImageDocTest, EachFormatOpensSavesAndReopensWithEqualPixels)
{
    struct Case {
        const char* name;
        bool grey;
        int pages;
        int format;
    };
    // A width of 37 fills neither whole bytes of one-bit pixels nor a multiple of four grey bytes,
    // so errors in row padding would show. The BMP cases have one page because that format holds
    // no more.
    for (const Case& c : {Case{"g4.tif", false, 2, kTiffGroup4}, Case{"grey.tif", true, 2, kTiffPackBits},
                          Case{"page.bmp", false, 1, kBmpFormat}, Case{"greypage.bmp", true, 1, kBmpFormat}}) {
        SCOPED_TRACE(c.name);
        std::vector<ImageBuffer*> pages;
        // The page number is the seed, so pages that come back in the wrong order do not compare
        // equal.
        for (int i = 0; i < c.pages; ++i)
            pages.push_back(c.grey ? DocGreyPage(37, 21, i) : DocBilevelPage(37, 21, i));
        ASSERT_TRUE(WritePages(Path(c.name), pages, c.format));
        CImageDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(CString(Path(c.name))));
        ASSERT_EQ(doc.GetPageCount(), c.pages);
        EXPECT_EQ(doc.GetSaveFormat(), c.format);
        const QString copy = Path("copy") + (c.format == kBmpFormat ? ".bmp" : ".tif");
        // No answer is queued in this test, so a save that asked for a name would count as
        // cancelled and fail here.
        ASSERT_TRUE(doc.DoSave(CString(copy), FALSE));
        CImageDoc again;
        ASSERT_TRUE(again.OnOpenDocument(CString(copy)));
        ASSERT_EQ(again.GetPageCount(), c.pages);
        for (int i = 0; i < c.pages; ++i)
            EXPECT_TRUE(SamePixels(doc.GetPage(i), again.GetPage(i))) << "page " << i;
        EXPECT_TRUE(g_boxes.empty());
    }
}

TEST_F(ImageDocTest, FilesThatCannotBeOpenedShowTheirMessageAndOpenNoPage)
{
    ASSERT_TRUE(WritePages(Path("whole.tif"), {DocBilevelPage(64, 64)}, kTiffGroup4));
    // The first 40 bytes keep the TIFF signature but not the whole file, so the failure comes
    // while reading and not from the file type.
    WriteBytes(Path("truncated.tif"), ReadBytes(Path("whole.tif")).left(40));
    WriteBytes(Path("empty.tif"), QByteArray());
    WriteBytes(Path("text.tif"), QByteArray("this is no image at all, only words\n"));
    // A colour page: the editor's operations handle one bit and grey only.
    ImageBuffer* colour = ImageAlloc();
    ASSERT_EQ(ImageCreate(colour, 8, 8, kImageColour), kImageOk);
    std::memset(ImageGetBits(colour), 0x80, static_cast<size_t>(ImageGetStride(colour)) * 8);
    ASSERT_TRUE(WritePages(Path("colour.tif"), {colour}, kTiffPackBits));
    // A run-length coded BMP file: header says compression 1.
    QByteArray rle(62, '\0');
    rle[0] = 'B';
    rle[1] = 'M';
    // Writes a 32-bit value with the lowest byte first, as BMP headers need: 1094 becomes 0x46,
    // 0x04, 0, 0.
    auto put = [&rle](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            rle[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // The sizes agree with the bytes really written: 62 for the headers, 1024 for the palette and
    // 8 for the data make 1094, with the data starting at 1086. The compression is then the thing
    // left to refuse.
    put(2, 62 + 1024 + 8);
    put(10, 62 + 1024);
    put(14, 40);
    put(18, 4);
    put(22, 4);
    rle[26] = 1;
    rle[28] = 8;
    put(30, 1);
    rle.append(QByteArray(1024 + 8, '\0'));
    WriteBytes(Path("rle.bmp"), rle);

    struct Case {
        const char* name;
        UINT message;
    };
    for (const Case& c : {Case{"truncated.tif", CImageDoc::kTextCannotOpen}, Case{"empty.tif", CImageDoc::kTextCannotOpen},
                          Case{"text.tif", CImageDoc::kTextCannotOpen}, Case{"colour.tif", CImageDoc::kTextCannotOpen},
                          Case{"rle.bmp", CImageDoc::kTextCompressedBmp}}) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the comparison below also proves that a failed open shows
        // exactly one box.
        g_boxes.clear();
        CImageDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(CString(Path(c.name))));
        EXPECT_EQ(doc.GetPageCount(), 0);
        EXPECT_EQ(doc.GetCurrentPage(), nullptr);
        EXPECT_EQ(g_boxes, std::vector<UINT>{c.message});
    }

    // A file that is not there is named as missing, not taken for a colour
    // page.
    g_boxTexts.clear();
    CImageDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(CString(Path("missing.tif"))));
    EXPECT_EQ(doc.GetPageCount(), 0);
    // The message gives the file name without its folder.
    EXPECT_EQ(g_boxTexts, std::vector<std::string>{"The file \"missing.tif\" cannot be opened: it does not exist."});
}

TEST_F(ImageDocTest, APdfOpensAsItsConvertedTiff)
{
    FakeConverterFolder converter;
    ASSERT_TRUE(WritePages(Path("made.tif"), {DocGreyPage(20, 10)}, kTiffPackBits));
    // The fake converter copies the ready TIFF file to its sixth argument, whatever the PDF
    // contains.
    converter.Write(("cp '" + Path("made.tif").toStdString() + "' \"$6\"\n").c_str());
    WriteBytes(Path("score.pdf"), QByteArray("%PDF-1.4\n"));
    CImageDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(CString(Path("score.pdf")))) << "the PDF itself opens no document";
    EXPECT_EQ(doc.GetPageCount(), 0);
    CImageDoc tiff;
    // The converted file lies beside the PDF under the same base name, and opening the PDF is what
    // puts it there.
    ASSERT_TRUE(tiff.OnOpenDocument(CString(Path("score.tif"))));
    EXPECT_EQ(tiff.GetPageCount(), 1);
    EXPECT_TRUE(g_boxes.empty());
}

// ---- Saving -----------------------------------------------------------------------------------

TEST_F(ImageDocTest, WrongFormatsAreExplainedAndAskedAgain)
{
    CImageDoc multi;
    ASSERT_TRUE(multi.AddPage(DocBilevelPage(16, 16)));
    ASSERT_TRUE(multi.AddPage(DocBilevelPage(16, 16, 1)));
    // The first answer picks BMP, which cannot hold two pages; that leads to the message and a
    // second dialog, where the G4 answer is accepted. One box and two dialogs are the trace of
    // this.
    answers = {{Path("pages.bmp"), JXQtFileDialog::kBitmap}, {Path("pages.tif"), JXQtFileDialog::kTiffG4}};
    ASSERT_TRUE(multi.DoSave("", TRUE));
    EXPECT_EQ(g_boxes, std::vector<UINT>{CImageDoc::kTextMultiPageBmp});
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.front(), JXQtFileDialog::BuildFilter(JXQtFileDialog::kTiffG4)) << "one-bit pages default to G4";
    EXPECT_EQ(multi.GetPathName(), CString(Path("pages.tif")));

    g_boxes.clear();
    asked.clear();
    CImageDoc grey;
    ASSERT_TRUE(grey.AddPage(DocGreyPage(16, 16)));
    grey.SetSaveFormat(kTiffGroup4);
    answers = {{Path("grey.tif"), JXQtFileDialog::kTiffG4}};
    // The name is given, but G4 does not suit a grey page, so the first box appears before any
    // dialog. The queued answer picks G4 again and causes the second box. The next dialog finds
    // the queue empty, which cancels the save.
    EXPECT_FALSE(grey.DoSave(CString(Path("grey.tif")), TRUE)) << "asked again and cancelled";
    EXPECT_EQ(g_boxes, (std::vector<UINT>{CImageDoc::kTextGreyAsG4, CImageDoc::kTextGreyAsG4}));
    EXPECT_FALSE(QFile::exists(Path("grey.tif")));
}

TEST_F(ImageDocTest, TheChosenNameGetsTheExtensionOfItsFormat)
{
    struct Case {
        const char* chosen;
        bool bitmap;
        const char* result;
    };
    // An extension that already suits the format is kept as typed, in either spelling or case.
    // Otherwise the whole ending is replaced, so "x.tar.gz" becomes "x.tif" and not "x.tar.tif".
    for (const Case& c : {Case{"x.png", false, "x.tif"}, Case{"x.tiff", false, "x.tiff"}, Case{"x.TIF", false, "x.TIF"},
                          Case{"x.tif", true, "x.bmp"}, Case{"x.tar.gz", false, "x.tif"}, Case{"x", true, "x.bmp"}}) {
        EXPECT_EQ(NormalizeImageFileExtension(CString(Path(c.chosen)), c.bitmap), CString(Path(c.result))) << c.chosen;
    }
    CImageDoc doc;
    ASSERT_TRUE(doc.AddPage(DocGreyPage(16, 16)));
    answers = {{Path("x.png"), JXQtFileDialog::kTiffPackbits}};
    CString path;
    ASSERT_TRUE(doc.PromptSaveFileName(path, TRUE));
    EXPECT_EQ(path, CString(Path("x.tif")));
    // The prompt returns more than a path: the filter chosen in the dialog becomes the document's
    // save format.
    EXPECT_EQ(doc.GetSaveFormat(), kTiffPackBits);
}

TEST_F(ImageDocTest, AFailedSaveLeavesTheOldFileWhole)
{
    const QString target = Path("locked/old.tif");
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    // Has to be written before the folder is locked, since nothing can be added to it afterwards.
    WriteBytes(target, QByteArray("the user's own older file"));
    ReadOnlyFolder lock(Path("locked"));
    // Some accounts, such as root, may write despite the permissions. The save would then succeed
    // and the test would prove nothing.
    if (lock.Leaks())
        GTEST_SKIP() << "this user can write into a read-only folder";
    CImageDoc doc;
    ASSERT_TRUE(doc.AddPage(DocGreyPage(16, 16)));
    doc.SetSaveFormat(kTiffPackBits);
    EXPECT_FALSE(doc.DoSave(CString(target), TRUE));
    EXPECT_EQ(g_boxes, std::vector<UINT>{CImageDoc::kTextSaveFailed});
    EXPECT_EQ(ReadBytes(target), QByteArray("the user's own older file"));
    // Lists the folder as well, because a save that goes through a second file could leave that
    // behind even with the old one intact.
    EXPECT_EQ(QDir(Path("locked")).entryList(QDir::Files), QStringList{"old.tif"}) << "no temporary file left";
}

// ---- Pages, undo and image commands -------------------------------------------------------------

TEST_F(ImageDocTest, DeletingPagesMovesTheCurrentPageAndKeepsTheLast)
{
    CImageDoc doc;
    // The pointers are kept to recognise pages by identity. The document owns the pages, so once
    // one is deleted its pointer may no longer be followed.
    ImageBuffer* pages[3] = {DocGreyPage(8, 8, 1), DocGreyPage(8, 8, 2), DocGreyPage(8, 8, 3)};
    for (ImageBuffer* page : pages)
        ASSERT_TRUE(doc.AddPage(page));
    ASSERT_TRUE(doc.SetCurrentPage(2));
    // Three pages have the indexes 0 to 2, so 3 is the first one refused.
    EXPECT_FALSE(doc.SetCurrentPage(3));
    doc.OnDeletePage();
    EXPECT_EQ(doc.GetPageCount(), 2);
    // Deleting the last of three pages makes the first page current, not the neighbour. Deleting
    // page 0 afterwards leaves the page that was second.
    EXPECT_EQ(doc.GetCurrentPageIndex(), 0);
    EXPECT_EQ(doc.GetCurrentPage(), pages[0]);
    doc.SetCurrentPage(0);
    doc.OnDeletePage();
    EXPECT_EQ(doc.GetPageCount(), 1);
    EXPECT_EQ(doc.GetCurrentPage(), pages[1]);
    doc.OnDeletePage();
    EXPECT_EQ(doc.GetPageCount(), 1) << "the only page stays";
    EXPECT_EQ(doc.GetPage(1), nullptr);
}

TEST_F(ImageDocTest, UndoAndRedoSwapImagesAndEndWithAPageChange)
{
    CImageDoc doc;
    ASSERT_TRUE(doc.AddPage(DocGreyPage(8, 8)));
    ASSERT_TRUE(doc.AddPage(DocGreyPage(8, 8, 1)));
    ImageBuffer* original = DocGreyPage(8, 8);
    doc.OnInvert();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(SamePixels(doc.GetCurrentPage(), original));
    doc.OnUndo();
    EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), original));
    // Undo moves the image over to redo, so a second undo would find nothing.
    EXPECT_EQ(doc.GetUndoImage(), nullptr);
    doc.OnRedo();
    EXPECT_FALSE(SamePixels(doc.GetCurrentPage(), original));
    ImageInvert(original);
    EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), original)) << "redo restores the inverted page";

    // Undone once more so that a redo image exists; otherwise the page change below would have
    // nothing to drop.
    doc.OnUndo();
    doc.OnNextPage();
    EXPECT_EQ(doc.GetCurrentPageIndex(), 1);
    EXPECT_EQ(doc.GetUndoImage(), nullptr);
    EXPECT_EQ(doc.GetRedoImage(), nullptr);
    ImageBuffer* second = DocGreyPage(8, 8, 1);
    doc.OnUndo();
    doc.OnRedo();
    EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), second)) << "nothing to undo after a page change";
    ImageFree(original);
    ImageFree(second);
}

// The page turned by the library at the angle, for comparison.
ImageBuffer* LibraryTurned(ImageBuffer* page, double degrees)
{
    // Turns the page in place and returns the same pointer, so the caller still has one page to
    // free.
    EXPECT_EQ(ImageRotateInPlace(page, degrees), 0);
    return page;
}

TEST_F(ImageDocTest, QuarterTurnsReachTheLibraryCounterClockwiseForBothKinds)
{
    struct Case {
        bool grey;
        UINT command;
        double library;
    };
    // Command 142 matches the library's +90 degrees and 143 its -90, for grey as well as one-bit
    // pages. The 30 x 10 page has unequal sides, so its new width of 10 shows that the canvas
    // turned too.
    for (const Case& c : {Case{true, 142, 90}, Case{true, 143, -90}, Case{false, 142, 90}, Case{false, 143, -90}}) {
        SCOPED_TRACE(testing::Message() << (c.grey ? "grey " : "one-bit ") << c.command);
        CImageDoc doc;
        ASSERT_TRUE(doc.AddPage(c.grey ? DocGreyPage(30, 10) : DocBilevelPage(30, 10)));
        doc.OnRotate(c.command);
        ImageBuffer* expected = LibraryTurned(c.grey ? DocGreyPage(30, 10) : DocBilevelPage(30, 10), c.library);
        EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), expected));
        EXPECT_EQ(ImageGetWidth(doc.GetCurrentPage()), 10);
        ImageFree(expected);
    }
}

TEST_F(ImageDocTest, AnyAngleIsTruncatedToWholeDegreesAndBelowOneDoesNothing)
{
    struct Case {
        double angle;
        int mode;
        double turned;   // 0: the page stays
    };
    // The fraction is cut towards zero: 12.7 turns by 12, and -0.9 becomes 0, where rounding down
    // would have turned by -1.
    for (const Case& c : {Case{12.7, 1, 12}, Case{0.5, 1, 0}, Case{-0.9, 0, 0}, Case{30, 1, 30}}) {
        SCOPED_TRACE(c.angle);
        static CImageDoc::RotateAnswer answer;
        // Assigned on each pass, since a static is initialised only once. It is static because the
        // prompt is a lambda without captures.
        answer = {true, c.angle, c.mode};
        CImageDoc::SetRotatePrompt([] { return answer; });
        CImageDoc doc;
        ASSERT_TRUE(doc.AddPage(DocGreyPage(40, 30)));
        doc.OnRotate(141);
        ImageBuffer* expected = DocGreyPage(40, 30);
        // The prompt's angle and the library's run in opposite directions, so 12 in the dialog is
        // -12 for the library.
        if (c.turned != 0)
            LibraryTurned(expected, -c.turned);
        EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), expected));
        EXPECT_EQ(doc.GetUndoImage() != nullptr, c.turned != 0);
        ImageFree(expected);
    }
    // The answer carries an angle of 90, so a document that overlooked the cancel flag would
    // visibly turn the page.
    static CImageDoc::RotateAnswer cancelled{false, 90, 1};
    CImageDoc::SetRotatePrompt([] { return cancelled; });
    CImageDoc doc;
    ASSERT_TRUE(doc.AddPage(DocGreyPage(40, 30)));
    doc.OnRotate(141);
    EXPECT_EQ(doc.GetUndoImage(), nullptr) << "cancel changes nothing";
}

TEST_F(ImageDocTest, DeskewTurnsByTheLineAngleKeepingThePageSize)
{
    CImageDoc doc;
    ASSERT_TRUE(doc.AddPage(DocGreyPage(200, 150)));
    // Both ends have x = 10, so the line has no slope to work out an angle from. The call is
    // refused before an undo image is made.
    EXPECT_FALSE(doc.Deskew(POINT{10, 100}, POINT{10, 120})) << "a vertical line";
    EXPECT_EQ(doc.GetUndoImage(), nullptr);
    // The line rises by 10 over 100 pixels, a slope of 0.1 or about 5.7 degrees.
    ASSERT_TRUE(doc.Deskew(POINT{10, 100}, POINT{110, 110}));
    ImageBuffer* page = doc.GetCurrentPage();
    EXPECT_EQ(ImageGetWidth(page), 200);
    EXPECT_EQ(ImageGetHeight(page), 150);
    // The centre of the library's turn by the negated angle.
    const double angle = std::atan(0.1) * 180.0 / 3.141592653589793 - 360.0;
    ImageBuffer* turned = DocGreyPage(200, 150);
    LibraryTurned(turned, -angle);
    // The library enlarges the canvas when it turns, so the part to compare is cut from its
    // middle: half of the extra width and height is skipped. The size is one less than the page
    // each way, so the last column and row are not compared.
    ImageBuffer* centre = ImageCopyRect(turned, (ImageGetWidth(turned) - 200) / 2, (ImageGetHeight(turned) - 150) / 2,
                                        199, 149);
    ImageBuffer* docPart = ImageCopyRect(page, 0, 0, 199, 149);
    EXPECT_TRUE(SamePixels(docPart, centre));
    ImageFree(turned);
    ImageFree(centre);
    ImageFree(docPart);
    EXPECT_NE(doc.GetUndoImage(), nullptr);
}

TEST_F(ImageDocTest, CancellingTheThresholdDialogAfterAPreviewLeavesThePage)
{
    static std::vector<INT_PTR> results;
    static std::vector<bool> previewShown;
    static CImageDoc* current = nullptr;
    CImageDoc doc;
    current = &doc;
    ASSERT_TRUE(doc.AddPage(DocGreyPage(30, 20)));
    // The runner takes one result per call: first a preview, then a cancel. The document has to
    // open the dialog again after a preview, or the second result would stay unused.
    results = {CThresholdDlg::kPreviewResult, IDCANCEL};
    previewShown.clear();
    CImageDoc::SetThresholdRunner([](CThresholdDlg& dialog) {
        // Notes whether the page is already one-bit at the moment the dialog runs, which is the
        // only time a preview can be seen.
        previewShown.push_back(ImageGetBitCount(current->GetCurrentPage()) == 1);
        dialog.threshold = 100;
        const INT_PTR result = results.front();
        results.erase(results.begin());
        return result;
    });
    ImageBuffer* original = DocGreyPage(30, 20);
    doc.OnConvertToBilevel();
    EXPECT_EQ(previewShown, (std::vector<bool>{false, true})) << "the second dialog runs over the preview";
    EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), original));
    // A preview followed by a cancel must not leave the document marked as changed, although its
    // page was replaced for a while.
    EXPECT_FALSE(doc.IsModified());

    results = {IDOK};
    doc.OnConvertToBilevel();
    ImageBuffer expected{};
    ASSERT_EQ(ImageBinarize(&expected, original, 100), kImageOk);
    EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), &expected));
    EXPECT_TRUE(doc.IsModified());
    // This buffer is a local variable, so only its contents are released; ImageFree is for pages
    // that were allocated.
    ImageRelease(&expected);
    ImageFree(original);
}

TEST_F(ImageDocTest, SelectionCropAndClipboardRoundTrip)
{
    CImageDoc doc;
    ASSERT_TRUE(doc.AddPage(DocBilevelPage(40, 30)));
    // The right and bottom edges are not part of the area: 25 - 5 gives 20 columns and 14 - 4
    // gives 10 rows.
    ASSERT_TRUE(doc.CopyRectToSelection(RECT{5, 4, 25, 14}));
    ASSERT_NE(doc.GetSelectionImage(), nullptr);
    EXPECT_EQ(ImageGetWidth(doc.GetSelectionImage()), 20);
    ASSERT_TRUE(doc.CopyRectToClipboard(RECT{5, 4, 25, 14}));
    // Copied before the selection is discarded, because the selection image is gone after that.
    ImageBuffer* selection = ImageCopyRect(doc.GetSelectionImage(), 0, 0, 20, 10);
    EXPECT_TRUE(doc.DiscardSelection());
    EXPECT_FALSE(doc.DiscardSelection());
    EXPECT_FALSE(doc.PasteFromClipboard(nullptr));
    ASSERT_TRUE(doc.CropToRect(RECT{5, 4, 25, 14}, TRUE));
    EXPECT_TRUE(SamePixels(doc.GetCurrentPage(), selection)) << "the crop is the copied area";
    // Left equals right, so the area is empty and the crop is refused instead of leaving a page
    // without width.
    EXPECT_FALSE(doc.CropToRect(RECT{3, 3, 3, 9}, TRUE));
    ImageFree(selection);
}

TEST_F(ImageDocTest, ToolSettingsFollowTheirCommands)
{
    CImageDoc doc;
    doc.OnToolMode(374);
    EXPECT_EQ(doc.GetToolMode(), CImageDoc::kToolDeskew);
    // Choosing a pen width while a tool without a pen is active also changes the tool. From deskew
    // it leads to selection, while switching the pen from zoom leads to the brush.
    doc.OnPenWidth(957);
    EXPECT_EQ(doc.GetPenWidth(), 15);
    EXPECT_EQ(doc.GetToolMode(), CImageDoc::kToolSelect) << "deskew becomes selection";
    doc.OnToolMode(375);
    doc.OnTogglePen();
    EXPECT_EQ(doc.GetPenColor(), CImageDoc::kPenWhite);
    EXPECT_EQ(doc.GetToolMode(), CImageDoc::kToolBrush) << "zoom becomes brush";
    doc.OnTransparent();
    EXPECT_EQ(doc.GetSelectionRop(), CImageDoc::kRopTransparent);
}

// What an update handler set.
struct ImageDocCmdUI : CCmdUI {
    void Enable(BOOL bOn) override { enabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { check = nCheck; }
    void SetRadio(BOOL bOn) override { check = bOn ? 1 : 0; }
    // The starting values stand for a handler that sets nothing: the command stays enabled, and -1
    // means that it has no check mark at all, as opposed to 0 for an unset one.
    bool enabled = true;
    int check = -1;
};

TEST_F(ImageDocTest, CommandsAreRegisteredForImageDocumentsWithTheirUpdateRules)
{
    CImageDoc doc;
    ASSERT_TRUE(doc.AddPage(DocGreyPage(8, 8)));
    ASSERT_TRUE(doc.AddPage(DocBilevelPage(8, 8)));
    // The tool comes before the pen width. The line tool survives the change of width, as the
    // checked 372 in the table shows.
    doc.OnToolMode(372);
    doc.OnPenWidth(953);
    // Finds the action by its command id, takes its first binding for a document that accepts this
    // one, and runs that binding's update handler if it has one. Without a handler the defaults
    // stand; without a binding the test fails with the id.
    const auto update = [&doc](UINT id) {
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(static_cast<int>(id));
        ImageDocCmdUI ui;
        ui.m_nID = id;
        EXPECT_NE(action, nullptr) << id;
        if (action == nullptr)
            return ui;
        for (const JXQtCommandBinding& binding : action->m_bindings)
            if (binding.m_targetKind == TargetDocument && binding.m_test(&doc)) {
                if (binding.m_update)
                    binding.m_update(&doc, &ui);
                return ui;
            }
        ADD_FAILURE() << "no image document binding for " << id;
        return ui;
    };
    struct Rule {
        UINT id;
        bool enabled;
        int check;
    };
    // Two pages, the first (grey) current, line tool, pen width 4, black pen.
    for (const Rule& rule : {Rule{365, true, -1}, Rule{32808, true, -1}, Rule{32807, false, -1}, Rule{57643, false, -1},
                             Rule{57644, false, -1}, Rule{32771, true, -1}, Rule{141, true, -1}, Rule{142, true, -1},
                             Rule{371, true, 0}, Rule{372, true, 1}, Rule{32798, true, 1}, Rule{32802, true, 0},
                             Rule{33173, true, 0}, Rule{32797, false, 0}, Rule{32801, false, 1}, Rule{34107, true, -1},
                             Rule{952, true, 0}, Rule{953, true, 1}, Rule{32815, true, -1}}) {
        const ImageDocCmdUI ui = update(rule.id);
        EXPECT_EQ(ui.enabled, rule.enabled) << rule.id;
        EXPECT_EQ(ui.check, rule.check) << rule.id;
    }
    // The second page is both the last one and one-bit, so rules that depend on position or depth
    // change over: 32808 goes off and 32797 comes on.
    doc.OnNextPage();
    EXPECT_FALSE(update(34107).enabled) << "a one-bit page needs no conversion";
    EXPECT_TRUE(update(32797).enabled);
    EXPECT_FALSE(update(32808).enabled);
    // A floating selection blocks commands that would change the page under it, while 57643,
    // disabled before, becomes available.
    ASSERT_TRUE(doc.CopyRectToSelection(RECT{0, 0, 6, 6}));
    EXPECT_FALSE(update(32771).enabled) << "no invert while a selection floats";
    EXPECT_FALSE(update(143).enabled);
    EXPECT_TRUE(update(57643).enabled);
}

// ---- The library's threshold confirmation ---------------------------------------------------------

TEST(ImageThresholdConfirm, TheBilevelReaderAsksTheHookOnlyWhenToldTo)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("grey.tif");
    ASSERT_TRUE(WritePages(path, {DocGreyPage(64, 16)}, kTiffPackBits));
    static std::vector<int> offered;
    offered.clear();
    // The hook is global and this test has no fixture to clean up after it, so the previous one is
    // kept and put back at the end.
    const ImageThresholdConfirm previous = SetImageThresholdConfirm([](int level) {
        offered.push_back(level);
        return 0;   // nothing is below 0: a white page
    });
    // The first pass must not reach the hook and uses the computed threshold, so the page keeps
    // some black. In the second the hook's 0 replaces it and the page comes out white.
    for (const bool confirm : {false, true}) {
        TiffHandle* handle = TiffOpenRead(path.toUtf8().constData());
        ASSERT_NE(handle, nullptr);
        ImageList* list = ImageListReadTiffBilevel(handle, confirm);
        TiffClose(handle);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ImageBlackRatio(list->GetAt(0)) == 0.0, confirm);
        ImageListFree(list);
    }
    SetImageThresholdConfirm(previous);
    ImageBuffer* grey = DocGreyPage(64, 16);
    // A single entry proves that the hook ran in one pass only, and its value that the hook was
    // offered the threshold computed from the page.
    EXPECT_EQ(offered, std::vector<int>{ImageComputeThreshold(grey)});
    ImageFree(grey);
}

} // namespace
} // namespace jx::test
