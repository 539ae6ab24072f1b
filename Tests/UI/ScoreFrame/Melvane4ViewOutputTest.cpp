// What the score view writes out: Save as PDF through its printing steps
// (the name offered, the pages written, page 1 as the render tool draws it)
// and the MusicXML export.
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "Items/CDurationChunk.h"
#include "Options/CPropertySet.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Tables/CPageFormat.h"
#include "Threads/CMacProgressThread.h"
#include "ScoreFrameTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace jx::test {
namespace {

// "Print colors": pages keep the screen's colours.
constexpr UINT kOptionPrintColours = 1539;

const QString kPrintTestSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

// Ink of a page image, one bool per pixel.
std::vector<bool> PrintTestInk(const QImage& image, int width, int height)
{
    // Stored row by row, so pixel (x, y) is at y * width + x. The factor is widened before the
    // multiplication so that a large page can't overflow int. The size is the caller's and must
    // not exceed the image's.
    std::vector<bool> ink(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ink[static_cast<std::size_t>(y) * width + x] = qGray(image.pixel(x, y)) < 128;
    return ink;
}

// The share of pixels inked in one image with no ink within one pixel in the
// other, both ways.
double PrintTestDifference(const QImage& a, const QImage& b)
{
    // The two rasters may differ by a pixel in size, so only the area common to both is compared.
    const int width = std::min(a.width(), b.width());
    const int height = std::min(a.height(), b.height());
    const std::vector<bool> inkA = PrintTestInk(a, width, height);
    const std::vector<bool> inkB = PrintTestInk(b, width, height);
    // Looks at the pixel and its eight neighbours, leaving out those beyond the edge. Ink at (10,
    // 10) is matched by ink at (11, 9) but not by ink at (12, 10), so rounding by one pixel is
    // forgiven and a shifted or absent sign is not.
    const auto near = [&](const std::vector<bool>& ink, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < width && ny < height && ink[static_cast<std::size_t>(ny) * width + nx])
                    return true;
            }
        return false;
    };
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * width + x;
            // Both directions are needed: the first finds ink that only a has, the second ink that
            // only b has. A pixel counts at most once.
            if ((inkA[k] && !near(inkB, x, y)) || (inkB[k] && !near(inkA, x, y)))
                ++differing;
        }
    // The share is of the whole area, not of the ink. For a page of 918 x 1188 pixels, a limit of
    // 0.01 allows about 10900 differing pixels.
    return static_cast<double>(differing) / (static_cast<double>(width) * height);
}

// Page 1 of the PDF against the render tool's drawing of the score file, at
// 108 dpi: the render tool rounds staff spaces and line widths to whole
// pixels as the screen does, and the sample's fall on whole pixels there, so
// the printer's exact geometry and the tool's drawing can be compared.
void ExpectRenderMatchesPdfPage(const QString& pdf, const QString& scoreFile, const QTemporaryDir& folder)
{
    constexpr int kDpi = 108;
    QProcess raster;
    raster.start("pdftoppm", {"-r", QString::number(kDpi), "-f", "1", "-l", "1", "-png", pdf, folder.filePath("pdf")});
    // An ASSERT in a helper leaves only the helper, not the test that called it. Both callers make
    // this their last step, so nothing runs on after a failure here.
    ASSERT_TRUE(raster.waitForFinished(60000)) << "pdftoppm (poppler-utils) must be installed";
    ASSERT_EQ(raster.exitCode(), 0);
    QProcess render;
    render.start(MELVANE_RENDER_TOOL,
                 {scoreFile, folder.filePath("render"), "--page", "1", "--dpi", QString::number(kDpi)});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    // pdftoppm pads the page number to the number of digits in the page count, so "pdf-1.png" is
    // the name only for a PDF of up to nine pages.
    const QImage printed(folder.filePath("pdf-1.png"));
    const QImage rendered(folder.filePath("render/page-001.png"));
    ASSERT_FALSE(printed.isNull());
    ASSERT_FALSE(rendered.isNull());
    // The page size in pixels is rounded separately by the two programs, hence the allowance of
    // one pixel.
    EXPECT_LE(std::abs(printed.width() - rendered.width()), 1);
    EXPECT_LE(std::abs(printed.height() - rendered.height()), 1);
    EXPECT_LT(PrintTestDifference(printed, rendered), 0.01);
}

class Melvane4ViewOutputTest : public ScoreFrameTest {};

TEST_F(Melvane4ViewOutputTest, ThePdfNameEndsInPdfAndKeepsDotsOfFolders)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // The third case has a dot in a folder but none in the file name: cutting at the last dot of
    // the whole path would give "/scores/v1.pdf".
    const Case cases[] = {
        {"/scores/minuet.lnf", "/scores/minuet.pdf"},
        {"/scores/minuet", "/scores/minuet.pdf"},
        {"/scores/v1.2/minuet", "/scores/v1.2/minuet.pdf"},
        {"", "Unnamed.pdf"},
    };
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    // With the title emptied as well, the case with the empty path has nothing to take a name from
    // and must fall back to "Unnamed".
    document->GetScore()->SetTitle("");
    CMelvane4View* view = ScorePane(FrameOf(document));
    for (const Case& c : cases) {
        document->m_strPathName = c.path;
        EXPECT_EQ(view->ProposePdfName(), CString(c.expected)) << c.path;
    }
}

TEST_F(Melvane4ViewOutputTest, SaveAsPdfWritesEveryPageAsTheRenderToolDrawsThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("minuet.pdf");
    QString offered;
    // Keeps the path the view proposes, then answers with one in the temporary folder, so the PDF
    // isn't written beside the sample.
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request& request, QString&) {
        offered = request.folder;
        return QStringList{pdf};
    });
    CMelvane4Doc* document = OpenDocument(kPrintTestSample);
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    const std::uint32_t mode = CPaletteManager::Instance().GetMode();
    // From the image pane: the editing pane prints.
    Pane(frame, 0, 0)->OnSaveAsPdf();
    EXPECT_TRUE(offered.endsWith("minuet.pdf")) << offered.toStdString();
    EXPECT_EQ(CPaletteManager::Instance().GetMode(), mode) << "the mode word comes back";

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Counts page objects. The character after "Page" must not be an "s", or the "/Pages" nodes of
    // the page tree would be counted too. Latin-1 turns each byte into one character, so the
    // binary parts of the file do no harm.
    const int pages = static_cast<int>(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page[^s]")));
    EXPECT_EQ(pages, document->GetLayout()->GetPageCount());

    ExpectRenderMatchesPdfPage(pdf, kPrintTestSample, folder);
}

// A score the program saved renders as the program prints it: the saved
// file carries everything its drawing needs.
TEST_F(Melvane4ViewOutputTest, TheRenderToolDrawsASavedScoreAsTheProgramPrintsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("saved.pdf");
    const QString saved = folder.filePath("saved.lnf");
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString&) { return QStringList{pdf}; });
    CMelvane4Doc* document = OpenDocument(kPrintTestSample);
    ASSERT_NE(document, nullptr);
    // The document in memory is then printed, while the render tool reads the file written here.
    // Anything the saving lost would show as a difference between the two.
    ASSERT_TRUE(document->SaveAsType(CString(saved.toUtf8().constData()), CMelvane4Doc::saveLnf, false));
    ScorePane(FrameOf(document))->OnSaveAsPdf();
    ExpectRenderMatchesPdfPage(pdf, saved, folder);
}

// Pixels whose channels differ: coloured rather than black, grey or white.
int PrintTestColouredPixels(const QImage& image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // The gap between the strongest and weakest channel measures colour: (204, 0, 0) has a
            // gap of 204 and counts, while (120, 130, 125) has one of 10 and passes as grey.
            const int high = std::max({c.red(), c.green(), c.blue()});
            const int low = std::min({c.red(), c.green(), c.blue()});
            if (high - low > 48)
                ++coloured;
        }
    return coloured;
}

// Coloured pixels of every page of a PDF, rasterised.
int PrintTestColouredPdfPixels(const QString& pdf, const QString& prefix)
{
    QProcess raster;
    raster.start("pdftoppm", {"-r", "72", "-png", pdf, prefix});
    // -1 stands for "could not be measured". It fails both uses in the test below, the one that
    // wants more than 0 and the one that wants exactly 0, so a failed run can't pass for a page
    // without colour.
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0)
        return -1;
    const QFileInfo base(prefix);
    int coloured = 0;
    // Finds the pages by the prefix, whatever their numbers look like. Each call needs a prefix of
    // its own, or it would also count pages left by an earlier one.
    for (const QString& page : QDir(base.path()).entryList({base.fileName() + "-*.png"})) {
        const QImage image(base.dir().filePath(page));
        if (image.isNull())
            return -1;
        coloured += PrintTestColouredPixels(image);
    }
    return coloured;
}

TEST_F(Melvane4ViewOutputTest, APdfOfTwoVoicesIsInkOnPaperAndTitledAsTheScore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("voices.pdf");
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString&) { return QStringList{pdf}; });
    // Added only when the preference set has no such option yet; the test then switches it both
    // ways through SetProgramOption.
    if (options.GetPrefSet()->Find(kOptionPrintColours, 'b') == nullptr)
        options.AddBool(kOptionPrintColours, false, false);
    CMelvane4Doc* document = OpenDocument(kPrintTestSample);
    ASSERT_NE(document, nullptr);
    // Every other note goes to the second voice, which has a colour of its own.
    std::vector<CScoreObject*> objects;
    document->GetScore()->GetPart(0)->Collect(objects);
    int moved = 0;
    // moved goes up for each note met, so the notes numbered 0, 2, 4 and so on change voice, and
    // at the end it holds the number of all notes, not of those changed.
    for (CScoreObject* object : objects)
        if (auto* note = dynamic_cast<CDurationChunk*>(object); note != nullptr && (moved++ % 2) == 0) {
            note->SetVoiceRaw(1);
            note->SetParamRaw(durationParamDisplayVoice, 2);   // shown as voice 2
        }
    // More than two notes means that at least two were changed, numbers 0 and 2. Without any, the
    // check for coloured pixels would have nothing to find.
    ASSERT_GT(moved, 2);
    CMelvane4View* view = ScorePane(FrameOf(document));

    // With "Print colors" the voices keep their colours; without, the
    // pages are ink on paper.
    SetProgramOption(kOptionPrintColours, 1);
    view->OnSaveAsPdf();
    EXPECT_GT(PrintTestColouredPdfPixels(pdf, folder.filePath("colours")), 0);
    SetProgramOption(kOptionPrintColours, 0);
    // Overwrites the same PDF, so the title read below is that of the second, black printing.
    view->OnSaveAsPdf();
    EXPECT_EQ(PrintTestColouredPdfPixels(pdf, folder.filePath("black")), 0) << "pdftoppm (poppler-utils) must be installed";

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString fields = QString::fromUtf8(info.readAllStandardOutput());
    // The file is called voices.pdf, so this title can only have come from the score.
    EXPECT_TRUE(fields.contains(QRegularExpression("Title:\\s+Minuet for Practice\\n"))) << fields.toStdString();
}

// The page size pdfinfo reads, in points.
QString PrintTestPageSize(const QString& pdf)
{
    QProcess info;
    info.start("pdfinfo", {pdf});
    if (!info.waitForFinished(60000))
        return QString();
    const QRegularExpressionMatch size =
        QRegularExpression("Page size:\\s+([0-9.]+ x [0-9.]+) pts").match(QString::fromUtf8(info.readAllStandardOutput()));
    // From a line such as "Page size: 612 x 792 pts (letter)" this takes "612 x 792". With no
    // match it is an empty string, which equals no expected size.
    return size.captured(1);
}

// "Center music on page": recognized pages of their scan's odd size print
// centred on the list's Letter paper, and the document is left as it was.
TEST_F(Melvane4ViewOutputTest, CentredPrintingPutsRecognizedPagesOnTheirPaperAndTakesTheChangeBack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath("centred.pdf");
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString&) { return QStringList{pdf}; });
    constexpr UINT kOptionCenterMusic = 52;
    if (options.GetPrefSet()->Find(kOptionCenterMusic, 'b') == nullptr)
        options.AddBool(kOptionCenterMusic, false, true);
    CMelvane4Doc* document = OpenDocument(kPrintTestSample);
    ASSERT_NE(document, nullptr);
    // A reference to the score's own list, so the changes below alter the document itself; the
    // copy taken later is what the list is compared with.
    CPageFormatList& formats = document->GetScore()->GetPart(0)->PageFormats();
    CPageFormat scanned;
    // There are 9144 units to the inch: 8.75 * 9144 = 80010 and 12 * 9144 = 109728. In points, at
    // 72 to the inch, the page is 630 x 864, the size expected with centring off.
    scanned.m_nWidth = 80010;    // 8.75 x 12 inches
    scanned.m_nHeight = 109728;
    scanned.m_nPaperKind = 3;
    for (int page = 0; page < 3; ++page)
        formats.AddRecognizedPage(scanned);
    formats.SetMode(0);
    formats.SetPaperKind(0);
    // The formats were changed behind the layout's back, so it has to be worked out again before
    // the pages can be printed at their new size.
    document->GetLayout()->RelayoutAll();
    CMelvane4View* view = ScorePane(FrameOf(document));
    view->GetContext()->SyncCursor();
    // Copied only after all preparation is done. The number of undo steps is noted and the
    // modified flag cleared here too, so any later difference comes from the printing or the
    // export.
    const CPageFormatList before = formats;
    const int steps = document->GetHistory().GetUndoCount();
    document->SetModifiedFlag(FALSE);

    SetProgramOption(kOptionCenterMusic, 1);
    view->OnSaveAsPdf();
    EXPECT_EQ(PrintTestPageSize(pdf), QStringLiteral("612 x 792")) << "Letter, pdfinfo (poppler-utils) must be installed";
    EXPECT_TRUE(document->GetScore()->GetPart(0)->PageFormats() == before) << "the centring is taken back";
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
    // Taking back a change by undo would normally leave a step to redo; a user who then chose Redo
    // would bring the centring back into the score.
    EXPECT_EQ(document->GetHistory().GetRedoCount(), 0) << "and leaves no step to redo";
    EXPECT_FALSE(document->IsModified());
    EXPECT_FALSE(view->IsPrintPreview());

    SetProgramOption(kOptionCenterMusic, 0);
    view->OnSaveAsPdf();
    EXPECT_EQ(PrintTestPageSize(pdf), QStringLiteral("630 x 864")) << "the scan's own size";

    // The MusicXML export writes the pages as centring leaves them.
    const QString xml = folder.filePath("centred.xml");
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString&) { return QStringList{xml}; });
    const bool progressInline = g_bProgressInline;
    // The export's file is read as soon as the command returns, so the work has to be finished
    // within the call. The flag is global, so its old value is kept and put back after the second
    // export.
    g_bProgressInline = true;
    const auto exportedPageWidth = [&] {
        view->OnExportMusicXml();
        QFile file(xml);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Takes the first page width in the file. Without a match the result is 0, and the ratio
        // checked below then can't come near its expected value.
        const QRegularExpressionMatch width =
            QRegularExpression("<page-width>([0-9.]+)</page-width>").match(QString::fromUtf8(file.readAll()));
        return width.captured(1).toDouble();
    };
    // The option is still off from the printing above, so this is the width of the scan's page.
    const double own = exportedPageWidth();
    SetProgramOption(kOptionCenterMusic, 1);
    const double centred = exportedPageWidth();
    g_bProgressInline = progressInline;
    // A ratio is compared because the export's unit of length depends on its scaling, which
    // cancels out. Letter is 8.5 * 9144 = 77724 units wide, so the result should be about 0.971.
    EXPECT_NEAR(centred / own, 77724.0 / 80010.0, 0.001) << "Letter, not the scan's width";
    EXPECT_TRUE(document->GetScore()->GetPart(0)->PageFormats() == before);
    EXPECT_EQ(document->GetHistory().GetRedoCount(), 0);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(Melvane4ViewOutputTest, ACancelledPdfDialogWritesNothing)
{
    QString offered;
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request& request, QString&) {
        offered = request.folder;
        return QStringList();
    });
    CMelvane4Doc* document = OpenDocument(kPrintTestSample);
    ASSERT_NE(document, nullptr);
    ScorePane(FrameOf(document))->OnSaveAsPdf();
    // An empty path would never exist as a file, and the check after it would pass without showing
    // anything.
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_FALSE(QFile::exists(offered));
}

TEST_F(Melvane4ViewOutputTest, TheMusicXmlNameIsThePathOrTitleWithoutExtension)
{
    struct Case {
        const char* path;
        const char* title;
        const char* expected;
    };
    // The path comes before the title, and the title before "Unnamed". Unlike the PDF name, the
    // result gets no extension; the dot in the folder "v1.2" must survive here too.
    const Case cases[] = {
        {"/scores/minuet.lnf", "Minuet", "/scores/minuet"},
        {"/scores/v1.2/minuet", "Minuet", "/scores/v1.2/minuet"},
        {"", "Minuet", "Minuet"},
        {"", "", "Unnamed"},
    };
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CMelvane4View* view = ScorePane(FrameOf(document));
    for (const Case& c : cases) {
        document->m_strPathName = c.path;
        document->GetScore()->SetTitle(c.title);
        EXPECT_EQ(view->ProposeMusicXmlName(), CString(c.expected)) << c.path << " " << c.title;
    }
}

TEST_F(Melvane4ViewOutputTest, MusicXmlExportWritesTheChosenFileOrSaysWhyNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString answer = folder.filePath("minuet");
    // answer is captured by reference, so giving it a new value further down changes what the next
    // dialog returns.
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString&) { return QStringList{answer}; });
    const bool progressInline = g_bProgressInline;
    g_bProgressInline = true;
    CMelvane4Doc* document = OpenDocument(kPrintTestSample);
    ASSERT_NE(document, nullptr);
    CMelvane4View* view = ScorePane(FrameOf(document));
    view->OnExportMusicXml();
    QFile file(folder.filePath("minuet.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a name without extension gets \".xml\"";
    EXPECT_TRUE(file.readAll().contains("<score-partwise"));
    // No box after the successful export means that the single one counted at the end belongs to
    // the failed one.
    EXPECT_TRUE(ScoreFrameBoxes::Texts().empty());
    EXPECT_FALSE(document->IsModified());

    // The parent folders don't exist in the fresh temporary folder, so opening the file for
    // writing fails and the command has to report it.
    answer = folder.filePath("missing/folder/minuet.xml");
    view->OnExportMusicXml();
    g_bProgressInline = progressInline;
    ASSERT_EQ(ScoreFrameBoxes::Texts().size(), 1u);
    EXPECT_NE(ScoreFrameBoxes::Texts()[0].find("could not be written"), std::string::npos);
}

} // namespace
} // namespace jx::test
