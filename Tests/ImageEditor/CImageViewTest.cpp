// The image view in its frame, driven through its window with the mouse, the
// keys and the wheel: zoom limits, selection, cut, erase and paste, pen
// strokes, deskew, the floating image placed on the page, the conversion
// offer and the status panes.
#include "CImageView.h"

#include "CImageDoc.h"
#include "CThresholdDlg.h"
#include "GDI/ImageBuffer.h"

#include "AfxState.h"
#include "CMDIFrameWnd.h"
#include "CCursor.h"
#include "CStatusBarMac.h"
#include "CWinApp.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/CScrollBar.h"
#include "Controls/JXQtMdiArea.h"
#include "Document/CDocManager.h"
#include "Document/CDocTemplate.h"
#include "GDI/ImageOperations.h"
#include "MenuTables.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

namespace jx::test {
namespace {

// The main window: an MDI area, and a record of the commands sent to it.
class ImageViewMainWindow : public CMDIFrameWnd {
public:
    ImageViewMainWindow()
    {
        // A plain QMainWindow stands in for the window the framework would create. Both the handle
        // and the widget pointer are set before BindHandle is called to tie them to this object.
        m_window = new QMainWindow;
        m_area = new JXQtMdiArea;
        m_window->setCentralWidget(m_area);
        m_hWnd = m_window;
        m_pWindowWidget = m_window;
        BindHandle();
    }
    ~ImageViewMainWindow() override
    {
        // The handle is released first, so the base class destructor does not find a widget that
        // is already deleted. The MDI area needs no delete of its own, because the central widget
        // belongs to the main window.
        Detach();
        delete m_window;
    }
    QMdiArea* GetMdiClient() override { return m_area; }
    QMdiArea* GetMdiArea() override { return m_area; }
    // An MFC frame deletes itself at this point. This one is held by a unique_ptr, so the empty
    // override prevents a second delete.
    void PostNcDestroy() override {}

    QMainWindow* m_window;
    JXQtMdiArea* m_area;
};

// The conversion's threshold dialog, answered with Cancel and counted.
int g_viewConversionOffers = 0;
INT_PTR ViewCountConversion(CThresholdDlg& /*dialog*/)
{
    ++g_viewConversionOffers;
    return IDCANCEL;
}

// Pages as the document holds them: a set bit is ink.
ImageBuffer* ViewPage(int width, int height, bool black = false)
{
    // ImageNew takes the height before the width, the reverse of this helper's own parameters.
    ImageBuffer* page = ImageNew(height, width);
    // The fill covers the full stride of each row, so any padding bits past the width get the same
    // value as the pixels.
    std::memset(ImageGetBits(page), black ? 0xFF : 0, static_cast<std::size_t>(ImageGetStride(page)) * height);
    ImageSetXDpi(page, 300);
    ImageSetYDpi(page, 300);
    return page;
}

// Pixels are packed eight to a byte with the leftmost in the highest bit: x = 10 reads byte 1 and
// shifts right by 5, which tests mask 0x20. There is no range check, so x and y must lie on the
// page.
bool ViewInk(const ImageBuffer* page, int x, int y)
{
    return ((ImageGetRow(page, y)[x >> 3] >> (7 - (x & 7))) & 1) != 0;
}

// Sets or clears the pixels from x to x + width - 1 and from y to y + height - 1, using the same
// bit order as ViewInk. Nothing is clipped, so the rectangle must fit the page.
void ViewInkRect(ImageBuffer* page, int x, int y, int width, int height, bool ink = true)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) {
            BYTE& byte = ImageGetRow(page, j)[i >> 3];
            const BYTE bit = static_cast<BYTE>(0x80 >> (i & 7));
            byte = ink ? static_cast<BYTE>(byte | bit) : static_cast<BYTE>(byte & ~bit);
        }
}

// Builds an eight-bit page, one byte per pixel, with light values running from 200 to 249 along
// the diagonals.
ImageBuffer* ViewGreyPage(int width, int height)
{
    ImageBuffer* page = ImageAlloc();
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(ImageCreate(page, height, width, kImageGrey), kImageOk);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ImageGetRow(page, y)[x] = static_cast<BYTE>(200 + (x + y) % 50);
    ImageSetXDpi(page, 300);
    ImageSetYDpi(page, 300);
    return page;
}

// Gives each test its own main window and document template. The main window pointers, the
// clipboard and the threshold runner are shared by the whole process, so SetUp puts them in a
// known state and TearDown undoes the pointers and the runner.
class ImageViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A document is made and destroyed, and the action manager asked for, while no main window
        // is set, whatever an earlier suite left there. The previous pointer goes back afterwards.
        CWnd* const previous = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = nullptr;
        { CImageDoc registering; }
        JXQtActionManager::Instance();
        AfxGetModuleState()->m_pMainWnd = previous;
    }
    void SetUp() override
    {
        previousMain = AfxGetModuleState()->m_pMainWnd;
        main = std::make_unique<ImageViewMainWindow>();
        // The module state and the application object each hold a main window pointer, and both
        // must name this test's frame.
        AfxGetModuleState()->m_pMainWnd = main.get();
        if (CWinApp* app = AfxGetApp()) {
            app->m_pMainWnd = main.get();
            // The manager is created only when the application has none; it is left in place, so
            // later tests find and reuse it.
            if (app->m_pDocManager == nullptr)
                app->m_pDocManager = new CDocManager;
        }
        // How much of a page fits decides whether it scrolls, so the area gets a fixed size and
        // not one chosen by the platform.
        main->m_area->setFixedSize(900, 700);
        main->m_window->show();
        docTemplate = std::make_unique<CMultiDocTemplate>(130, RUNTIME_CLASS(CImageDoc), RUNTIME_CLASS(CImageFrame),
                                                          RUNTIME_CLASS(CImageView));
        // The clipboard outlives a test, and a picture left in it would make the check for an
        // empty copy fail.
        QApplication::clipboard()->clear();
        g_viewConversionOffers = 0;
        // Installed before a test opens its first document, so an offer made as soon as a grey
        // page appears is already counted and cancelled.
        CImageDoc::SetThresholdRunner(&ViewCountConversion);
    }
    void TearDown() override
    {
        CImageDoc::SetThresholdRunner(nullptr);
        // Documents are closed while their template and the main window still exist, since their
        // frames live inside that window.
        docTemplate->CloseAllDocuments(FALSE);
        // Objects released with deleteLater wait for an event loop that does not come round
        // between tests, and processEvents alone may leave them. Sending the deferred deletions
        // here removes them before the template and main window go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        docTemplate.reset();
        if (CWinApp* app = AfxGetApp())
            app->m_pMainWnd = nullptr;
        // Both global pointers are changed before the frame is destroyed, so neither is left
        // naming a dead window.
        AfxGetModuleState()->m_pMainWnd = previousMain;
        main.reset();
    }
    static void Settle()
    {
        // Handling one event can post another, for instance a resize that leads to a layout and
        // then a repaint, so one pass might stop halfway.
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    }
    // A new document in its frame showing the page (taken over).
    CImageView* Open(ImageBuffer* page, int zoomIndex = CImageView::kStartZoomIndex)
    {
        // A null path makes the template create a new, empty document with its frame and view; the
        // page is added to it afterwards.
        auto* document = dynamic_cast<CImageDoc*>(docTemplate->OpenDocumentFile(nullptr));
        EXPECT_NE(document, nullptr);
        document->AddPage(page);
        POSITION pos = document->GetFirstViewPosition();
        auto* view = dynamic_cast<CImageView*>(document->GetNextView(pos));
        // Zoom commands are numbered in the order of the zoom table, so a table index is added to
        // the first command's id.
        view->OnZoomLevel(CImageView::kCommandZoomFirst + static_cast<UINT>(zoomIndex));
        Settle();
        return view;
    }
    static QWidget* Viewport(CImageView* view)
    {
        // In a scroll area the mouse and wheel events go to the viewport child, while the tests
        // send keys to the outer widget. A view that is no scroll area receives both itself.
        auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
        return area != nullptr ? area->viewport() : view->HandleWidget();
    }
    static void Drag(CImageView* view, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* viewport = Viewport(view);
        QTest::mousePress(viewport, button, Qt::NoModifier, from);
        // Stopping halfway gives the view two separate moves between press and release, as a real
        // drag would. From (40, 50) to (160, 50) the first move goes to (100, 50).
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, button, Qt::NoModifier, to);
        Settle();
    }
    static void Click(CImageView* view, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Viewport(view), button, Qt::NoModifier, at);
        Settle();
    }
    static QString Pane(CImageView* view, int pane)
    {
        // A missing bar or pane gives an empty string, so the comparison in the test fails without
        // a crash.
        CStatusBarMac* bar = view->GetParentFrame()->m_pStatusBar;
        return bar != nullptr && bar->GetPane(pane) != nullptr ? bar->GetPane(pane)->text() : QString();
    }

    CWnd* previousMain = nullptr;
    std::unique_ptr<ImageViewMainWindow> main;
    std::unique_ptr<CMultiDocTemplate> docTemplate;
};

// An index into the zoom table, not a percentage; the status pane test checks that it shows as
// 100%.
constexpr int kZoom100 = 9;

bool ClipboardHoldsImage()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasImage();
}

TEST_F(ImageViewTest, ClicksKeysAndTheWheelStopAtTheEndsOfTheZoomTable)
{
    CImageView* view = Open(ViewPage(400, 300));
    view->GetDocument()->SetToolMode(CImageDoc::kToolZoom);
    for (int i = 0; i < 6; ++i)
        Click(view, QPoint(20, 20));
    EXPECT_EQ(view->GetZoom(), 400);
    // The mouse and the keys have different lower ends: right clicks stop at 10 percent, while the
    // keypad's minus goes one step further to 8.
    for (int i = 0; i < 14; ++i)
        Click(view, QPoint(20, 20), Qt::RightButton);
    EXPECT_EQ(view->GetZoom(), 10) << "right clicks stop at 10 percent";
    QTest::keyClick(view->HandleWidget(), Qt::Key_Minus, Qt::KeypadModifier);
    Settle();
    EXPECT_EQ(view->GetZoom(), 8);
    // Two steps up from 8 pass through 10 and reach 12, which shows the neighbouring entries of
    // the table.
    QTest::keyClick(view->HandleWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(view->HandleWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    Settle();
    EXPECT_EQ(view->GetZoom(), 12);
    // Each event is one notch down with Ctrl held. From 12 the first two give 10 and 8, and the
    // last two must change nothing because 8 is the lowest entry.
    for (int i = 0; i < 4; ++i) {
        QWidget* viewport = Viewport(view);
        QWheelEvent event(QPointF(20, 20), QPointF(viewport->mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        Settle();
    }
    EXPECT_EQ(view->GetZoom(), 8);
    EXPECT_EQ(Pane(view, CImageView::kPaneZoom), "8%");
}

TEST_F(ImageViewTest, StatusPanesShowPageCursorSizeAndZoom)
{
    CImageView* view = Open(ViewPage(400, 300), kZoom100);
    EXPECT_EQ(Pane(view, CImageView::kPanePage), " Page 1 / 1");
    EXPECT_EQ(Pane(view, CImageView::kPaneSize), "400x300");
    EXPECT_EQ(Pane(view, CImageView::kPaneZoom), "100%");
    // At 100 percent and unscrolled, a viewport point is also the page pixel, so the pane repeats
    // the mouse position.
    QTest::mouseMove(Viewport(view), QPoint(37, 21));
    Settle();
    EXPECT_EQ(Pane(view, CImageView::kPaneCursor), "37,21");
    view->GetDocument()->SetToolMode(CImageDoc::kToolSelect);
    Drag(view, QPoint(10, 10), QPoint(60, 40));
    // While something is selected the size pane shows the selection in place of the page: 60 - 10
    // by 40 - 10.
    EXPECT_EQ(Pane(view, CImageView::kPaneSize), "50x30");
}

TEST_F(ImageViewTest, TheCursorFollowsTheHitPartAndTheTool)
{
    CImageView* view = Open(ViewPage(400, 300), kZoom100);
    CImageDoc* document = view->GetDocument();
    document->SetToolMode(CImageDoc::kToolSelect);
    Drag(view, QPoint(100, 100), QPoint(200, 200));
    struct Case { int x, y; UINT cursor; };
    // The selection runs from 100 to 200 both ways. The middle moves it, points one pixel inside a
    // side or corner resize it, and a point well outside gets the plain arrow.
    const Case cases[] = {{150, 150, IDC_SIZEALL}, {101, 150, IDC_SIZEWE}, {150, 199, IDC_SIZENS},
                          {101, 101, IDC_SIZENWSE}, {199, 101, IDC_SIZENESW}, {20, 20, IDC_ARROW}};
    for (const Case& c : cases)
        EXPECT_EQ(view->CursorAt(CPoint(c.x, c.y)), c.cursor) << c.x << "," << c.y;
    for (const int mode : {CImageDoc::kToolLine, CImageDoc::kToolBrush, CImageDoc::kToolDeskew}) {
        document->SetToolMode(mode);
        EXPECT_EQ(view->CursorAt(CPoint(20, 20)), CImageView::kCursorPen);
    }
    document->SetToolMode(CImageDoc::kToolZoom);
    EXPECT_EQ(view->CursorAt(CPoint(20, 20)), CImageView::kCursorZoom);
    EXPECT_NE(CNamedPixMapCursor::Create(CImageView::kCursorZoom), nullptr) << "the zoom cursor's file";
}

TEST_F(ImageViewTest, CopyOfAnEmptySelectionCopiesNothingAndCutAndEraseUndo)
{
    CImageView* view = Open(ViewPage(200, 200, true), kZoom100);
    CImageDoc* document = view->GetDocument();
    document->SetToolMode(CImageDoc::kToolSelect);
    // The drag goes straight down, so the selection has a height of 60 but no width, and copying
    // it must leave the clipboard empty.
    Drag(view, QPoint(50, 20), QPoint(50, 80));   // no width
    view->OnCopy();
    EXPECT_FALSE(ClipboardHoldsImage());

    for (const bool cut : {true, false}) {
        // The selection encloses (50, 50) but not (10, 10), so the two probes tell clearing the
        // selection from clearing the page.
        Drag(view, QPoint(20, 20), QPoint(81, 81));
        cut ? view->OnCut() : view->OnErase();
        Settle();
        EXPECT_FALSE(ViewInk(document->GetCurrentPage(), 50, 50)) << cut;
        EXPECT_TRUE(ViewInk(document->GetCurrentPage(), 10, 10)) << cut;
        // Cut and erase change the page alike; only cut also leaves a picture on the clipboard.
        EXPECT_EQ(ClipboardHoldsImage(), cut);
        // Undo also restores the black page that the second round starts from.
        document->OnUndo();
        EXPECT_TRUE(ViewInk(document->GetCurrentPage(), 50, 50)) << cut;
        // Without this the picture from the cut would still be there when the erase round checks
        // that nothing was copied.
        QApplication::clipboard()->clear();
        g_viewConversionOffers = 0;
        CImageDoc::SetThresholdRunner(&ViewCountConversion);
    }
}

TEST_F(ImageViewTest, AGreyPageOffersTheConversionOncePerView)
{
    CImageView* view = Open(ViewGreyPage(120, 80));
    Settle();
    // A second update of the same view gives it another chance to ask, and the count must still be
    // 1.
    view->GetDocument()->UpdateAllViews(nullptr);
    Settle();
    EXPECT_EQ(g_viewConversionOffers, 1);
    Open(ViewPage(120, 80));
    EXPECT_EQ(g_viewConversionOffers, 1) << "a one-bit page is not offered";
}

TEST_F(ImageViewTest, ADeskewLineGivesTheSameTurnInEitherDirection)
{
    ImageBuffer* pages[2] = {ViewPage(400, 300), ViewPage(400, 300)};
    // Both pages get the same slightly sloping line. The integer division x / 30 lowers it by one
    // pixel every 30 columns, from y = 101 at x = 40 to y = 111 at x = 358.
    for (ImageBuffer* page : pages)
        for (int x = 40; x < 360; x += 2)
            ViewInkRect(page, x, 100 + x / 30, 2, 2);
    CImageView* forward = Open(pages[0], kZoom100);
    CImageView* backward = Open(pages[1], kZoom100);
    for (CImageView* view : {forward, backward})
        view->GetDocument()->SetToolMode(CImageDoc::kToolDeskew);
    // The two drags join the same points, a rise of 10 over 300 or about 1.9 degrees. Their
    // directions differ by 180 degrees, which must not enter into the turn.
    Drag(forward, QPoint(50, 120), QPoint(350, 110));
    Drag(backward, QPoint(350, 110), QPoint(50, 120));
    const ImageBuffer* a = forward->GetDocument()->GetCurrentPage();
    const ImageBuffer* b = backward->GetDocument()->GetCurrentPage();
    // Two pages that were never turned would also be identical, so the undo image has to show that
    // the deskew took place.
    ASSERT_NE(forward->GetDocument()->GetUndoImage(), nullptr) << "the page was turned";
    // The loops below take their limits from the first page and read the second with the same x,
    // so the widths must agree first.
    ASSERT_EQ(ImageGetWidth(a), ImageGetWidth(b));
    int differing = 0;
    for (int y = 0; y < ImageGetHeight(a); ++y)
        for (int x = 0; x < ImageGetWidth(a); ++x)
            differing += ViewInk(a, x, y) != ViewInk(b, x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(ImageViewTest, APasteWhileScrolledFloatsAtTheVisibleTopLeft)
{
    CImageView* view = Open(ViewPage(3000, 3000), kZoom100);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QApplication::clipboard()->setImage(picture);
    view->ScrollToDevicePosition(CPoint(500, 700));
    Settle();
    view->OnPaste();
    Settle();
    // The 40 by 30 picture starts at the scrolled position (500, 700), and the tracker lies one
    // pixel outside it on each side: 500 - 1, 700 - 1, 540 + 1 and 730 + 1.
    EXPECT_EQ(view->GetTracker().rect, CRect(499, 699, 541, 731));
    EXPECT_NE(view->GetFloatingBitmap(), nullptr);
    EXPECT_NE(view->GetDocument()->GetSelectionImage(), nullptr);
}

// Ink along a horizontal stroke at y = 50 from x = 40 to 160, pen width 5,
// and nowhere else.
void ExpectStroke(const ImageBuffer* page, bool ink, const char* what)
{
    // A pen of 5 centred on y = 50 covers rows 48 to 52, so row 52 is painted while 44 and 56 are
    // not. For a white pen on a black page ink is false, and the same probes then expect the
    // opposite values.
    EXPECT_EQ(ViewInk(page, 100, 50), ink) << what;
    EXPECT_EQ(ViewInk(page, 100, 52), ink) << what;
    EXPECT_EQ(ViewInk(page, 45, 50), ink) << what;
    EXPECT_EQ(ViewInk(page, 100, 56), !ink) << what;
    EXPECT_EQ(ViewInk(page, 100, 44), !ink) << what;
    EXPECT_EQ(ViewInk(page, 10, 50), !ink) << what;
    EXPECT_EQ(ViewInk(page, 175, 50), !ink) << what;
}

TEST_F(ImageViewTest, LineAndBrushInkTheirPathAtThePenWidthInBlackAndWhite)
{
    for (const int mode : {CImageDoc::kToolLine, CImageDoc::kToolBrush})
        for (const bool black : {true, false}) {
            // The page has the opposite colour to the pen, since a stroke in the page's own colour
            // could not be seen.
            CImageView* view = Open(ViewPage(200, 100, !black), kZoom100);
            CImageDoc* document = view->GetDocument();
            document->SetToolMode(mode);
            // The width commands start at 950 in the order of the menu's entries, so 954 is the
            // fifth, 5 pixels.
            document->OnPenWidth(954);   // 5 pixels
            ASSERT_EQ(document->GetPenWidth(), 5);
            black ? document->OnBlackPen() : document->OnWhitePen();
            Drag(view, QPoint(40, 50), QPoint(160, 50));
            ExpectStroke(document->GetCurrentPage(), black, mode == CImageDoc::kToolLine ? "line" : "brush");
        }
}

TEST_F(ImageViewTest, ATransparentFloatKeepsThePagesInkAndAnOpaqueOneReplacesIt)
{
    for (const bool transparent : {true, false}) {
        ImageBuffer* page = ViewPage(300, 200);
        ViewInkRect(page, 200, 100, 60, 60);   // ink under where the float lands
        ViewInkRect(page, 30, 30, 4, 4);       // a mark in the lifted area
        CImageView* view = Open(page, kZoom100);
        CImageDoc* document = view->GetDocument();
        document->SetToolMode(CImageDoc::kToolSelect);
        transparent ? document->OnTransparent() : document->OnOpaque();
        Drag(view, QPoint(10, 10), QPoint(71, 71));   // select
        // The press at (40, 40) is inside the selection, so this drag moves it and does not select
        // anew. Its corner goes from (10, 10) to (200, 100), over the ink block, and the mark from
        // (30, 30) to (220, 120).
        Drag(view, QPoint(40, 40), QPoint(230, 130)); // lift and move by (190, 90)
        ASSERT_NE(view->GetFloatingBitmap(), nullptr);
        // A click away from the float sets it down; until then it is separate from the page's
        // pixels.
        Click(view, QPoint(5, 190));                  // place
        const ImageBuffer* placed = document->GetCurrentPage();
        EXPECT_EQ(document->GetSelectionImage(), nullptr);
        EXPECT_FALSE(ViewInk(placed, 31, 31)) << "the lifted area was cut";
        EXPECT_TRUE(ViewInk(placed, 221, 121)) << "the float's own ink";
        // This point came from (50, 60) in the lifted area, which was white, and it falls on the
        // ink block. A transparent float lets that ink through, while an opaque one covers it with
        // white.
        EXPECT_EQ(ViewInk(placed, 240, 150), transparent) << "the page's ink under white";
    }
}

// Line Width pops the widths under the toolbox button that shows the
// command, the button pressed while the menu is open; the chosen row becomes
// the document's pen width.
TEST_F(ImageViewTest, LineWidthPopsTheWidthsUnderItsButton)
{
    CImageView* view = Open(ViewPage(200, 100));
    auto* document = dynamic_cast<CImageDoc*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    QAction* lineWidth = JXQtActionManager::Instance()->FindAction(33194);
    ASSERT_NE(lineWidth, nullptr);
    // The program's line-width menu, as its menu tables give it.
    MenuTable tables;
    MenuDescription widths;
    widths.kind = MenuDescription::kSubMenu;
    const char* const texts[] = {"1", "2", "3", "4", "5", "7", "10", "15", "20", "30", "50"};
    // The ids run without gaps beside the texts, so id - 950 finds the label: 954 has the text 5,
    // the row chosen below.
    for (UINT id = 950; id <= 960; ++id) {
        MenuDescription item;
        item.text = CString(texts[id - 950]);
        item.value = id;
        widths.children.push_back(item);
    }
    tables[847] = widths;
    // Only a pointer is handed over, so the local table has to stay alive until the call that
    // resets it to null.
    SetMenuTables(&tables);
    auto* button = new QToolButton(main->m_window);
    // The menu is placed under the button that shows this action, so a button carrying it must be
    // visible before the command runs.
    button->setDefaultAction(lineWidth);
    button->move(40, 30);
    button->show();
    Settle();
    QPoint shownAt;
    bool pressed = false;
    QStringList rows;
    // The timer is started first because OnLineWidth does not return while its menu is open. The
    // menu's own event loop then fires the timer, which looks at the popup and answers it. If no
    // popup is up, the rows stay empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        shownAt = menu->pos();
        pressed = button->isChecked();
        for (QAction* row : menu->actions())
            rows << row->text();
        for (QAction* row : menu->actions())
            if (row->text() == QStringLiteral("5"))
                row->trigger();
        // Triggering an action from code does not close its menu, so it is closed here to let
        // OnLineWidth return.
        menu->close();
    });
    view->OnLineWidth();
    SetMenuTables(nullptr);
    EXPECT_EQ(rows, QStringList({"1", "2", "3", "4", "5", "7", "10", "15", "20", "30", "50"}));
    // Both positions are in screen coordinates: the menu's top left corner meets the button's
    // bottom left corner.
    EXPECT_EQ(shownAt, button->mapToGlobal(button->rect().bottomLeft()));
    EXPECT_TRUE(pressed) << "the button is pressed while its menu is open";
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(document->GetPenWidth(), 5);
}

// The print dialog answered with a PDF file.
QString g_printedPdf;
// The answerer is a plain function with a fixed signature, so the test passes the file name
// through the global above. Returning true counts as accepting the dialog, which itself is not
// shown.
bool ViewPrintToPdf(QPrinter& printer, QPrintDialog& /*dialog*/)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(g_printedPdf);
    return true;
}

// Three pages of other shapes printed through the print command give three
// sheets, each picture kept in its aspect, filling the printable rectangle
// one way and centred in it.
TEST_F(ImageViewTest, PrintingGivesEveryPageCentredInItsAspect)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    g_printedPdf = folder.filePath("pages.pdf");
    // One wide, one tall and one square shape, so that both the width and the height get to be the
    // side that limits the picture.
    const QSize shapes[] = {{600, 300}, {300, 900}, {400, 400}};
    CImageView* view = Open(ViewPage(shapes[0].width(), shapes[0].height(), true));
    auto* document = dynamic_cast<CImageDoc*>(view->GetDocument());
    ASSERT_NE(document, nullptr);
    document->AddPage(ViewPage(shapes[1].width(), shapes[1].height(), true));
    document->AddPage(ViewPage(shapes[2].width(), shapes[2].height(), true));
    const CView::PrintDialogAnswerer previous = CView::SetPrintDialogAnswerer(&ViewPrintToPdf);
    QAction* print = JXQtActionManager::Instance()->FindAction(57607);
    ASSERT_NE(print, nullptr);
    // Triggering a disabled action does nothing, so this check separates a disabled command from a
    // print that failed.
    ASSERT_TRUE(print->isEnabled());
    print->trigger();
    Settle();
    CView::SetPrintDialogAnswerer(previous);
    ASSERT_TRUE(QFile::exists(g_printedPdf));

    // A coarse raster is enough here and keeps the pixel loops short. The tolerance of 2 pixels
    // used below is then a twelfth of an inch on paper.
    constexpr int kDpi = 24;
    QProcess raster;
    // The tool writes one picture per sheet and numbers them from 1, hence the names sheet-1.png
    // to sheet-3.png, and sheet-4.png only if a page too many was printed.
    raster.start("pdftoppm", {"-r", QString::number(kDpi), "-png", g_printedPdf, folder.filePath("sheet")});
    ASSERT_TRUE(raster.waitForFinished(60000)) << "pdftoppm (poppler-utils) must be installed";
    EXPECT_FALSE(QFile::exists(folder.filePath("sheet-4.png"))) << "three pages, no more";
    QPrinter printer;
    // A fresh printer supplies the page layout to measure against: the area inside the margins,
    // and below it the full sheet, both in inches.
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Inch);
    const QRectF sheet(QPointF(0, 0), printer.pageLayout().fullRect(QPageLayout::Inch).size());
    for (int k = 0; k < 3; ++k) {
        const QImage image(folder.filePath(QStringLiteral("sheet-%1.png").arg(k + 1)));
        ASSERT_FALSE(image.isNull()) << "page " << k + 1;
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty()) << "page " << k + 1;
        // The printable rectangle in the sheet's pixels (the printer keeps
        // its margins: a picture drawn from the margin's corner again was
        // off centre by the margin).
        const double scale = image.width() / sheet.width();
        const QRectF area(printable.left() * scale, printable.top() * scale, printable.width() * scale,
                          printable.height() * scale);
        const double aspect = double(shapes[k].width()) / shapes[k].height();
        // The tolerance grows with the aspect: for 600 by 300 it is 2 plus or minus 0.08, to allow
        // for edges rounded to whole pixels.
        EXPECT_NEAR(double(ink.width()) / ink.height(), aspect, aspect * 0.04) << "page " << k + 1;
        // Only one side has to reach the printable area, because with the aspect kept the other is
        // usually shorter.
        EXPECT_TRUE(std::abs(ink.width() - area.width()) <= 2 || std::abs(ink.height() - area.height()) <= 2)
            << "page " << k + 1 << " fills the printable rectangle one way";
        EXPECT_NEAR(ink.center().x(), area.center().x(), 2) << "page " << k + 1;
        EXPECT_NEAR(ink.center().y(), area.center().y(), 2) << "page " << k + 1;
    }
}

// A scanned page at 33 percent: the selection outline is drawn on the page,
// and a lifted selection follows the mouse while it is moved. With
// MELVANE_SCREENSHOT_DIR set, both pictures are saved there.
TEST_F(ImageViewTest, ASelectionAndAMovedFloatAreDrawnOnAScannedPage)
{
    auto* document = dynamic_cast<CImageDoc*>(
        docTemplate->OpenDocumentFile(MELVANE_SOURCE_DIR "/tools/devset/subset/s00001-verovio-bravura-p1-300-bw.tif"));
    ASSERT_NE(document, nullptr);
    POSITION pos = document->GetFirstViewPosition();
    auto* view = dynamic_cast<CImageView*>(document->GetNextView(pos));
    Settle();
    // No zoom command was sent, so this is the zoom the view starts with. The mouse positions
    // below are viewport pixels at that scale.
    ASSERT_EQ(view->GetZoom(), 33);
    document->SetToolMode(CImageDoc::kToolSelect);
    Drag(view, QPoint(60, 80), QPoint(400, 200));
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    QWidget* frame = view->GetParentFrame()->HandleWidget();
    const QImage selected = Viewport(view)->grab().toImage();
    // The top side of the outline runs along y = 80 from x = 60 to 400, so the probe lies on it,
    // well away from the corners.
    EXPECT_LT(qGray(selected.pixel(200, 80)), 128) << "the outline's top side";
    if (!folder.isEmpty())
        frame->grab().save(folder + "/image-editor-selection.png", "PNG");

    QWidget* viewport = Viewport(view);
    // Press and moves are sent singly here, without Drag, because the float has to be examined
    // while the button is still down.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(200, 140));
    QTest::mouseMove(viewport, QPoint(300, 300));
    Settle();
    EXPECT_NE(view->GetFloatingBitmap(), nullptr);
    // The mouse moved by (100, 160), which takes the corner from (60, 80) to (160, 240).
    EXPECT_EQ(view->GetTracker().rect.TopLeft(), CPoint(160, 240));
    if (!folder.isEmpty())
        frame->grab().save(folder + "/image-editor-moving-float.png", "PNG");
    // The drag is ended before the test returns, so the document is not closed with the mouse
    // button still held.
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    Settle();
}

// A page larger than the window shows the frame's two bars along the
// window's edges, and moving a bar scrolls the page; at a zoom that fits
// the page the bars go.
TEST_F(ImageViewTest, APageLargerThanTheWindowHasScrollBarsThatScrollIt)
{
    CImageView* view = Open(ViewGreyPage(2400, 3200), kZoom100);
    // The frame is maximized in the 900 by 700 area, and at 100 percent the page exceeds that in
    // both directions.
    view->GetParentFrame()->ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
    ASSERT_NE(area, nullptr);
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* horizontal = area->horizontalScrollBar();
    // The scroll area must use the frame's own controls as its bars, so the widgets are compared
    // by identity; a second pair would scroll apart from them.
    EXPECT_EQ(static_cast<QWidget*>(vertical), view->GetScrollBarCtrl(SB_VERT)->HandleWidget()) << "the frame's bar";
    EXPECT_EQ(static_cast<QWidget*>(horizontal), view->GetScrollBarCtrl(SB_HORZ)->HandleWidget());
    ASSERT_TRUE(vertical->isVisible());
    ASSERT_TRUE(horizontal->isVisible());
    // The bar's origin is mapped into the area's coordinates, and one pixel is allowed for a
    // border.
    EXPECT_GE(vertical->mapTo(area, QPoint(0, 0)).x(), area->width() - vertical->width() - 1) << "at the right edge";
    EXPECT_GE(horizontal->mapTo(area, QPoint(0, 0)).y(), area->height() - horizontal->height() - 1);
    if (const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR"); !folder.isEmpty())
        view->GetParentFrame()->HandleWidget()->grab().save(folder + "/image-view-scroll-bars.png", "PNG");

    // triggerAction acts as a user's click on the bar would. A page step and a single step are
    // used so that both kinds are seen to scroll the view.
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_GT(view->GetDeviceScrollPosition().y, 0);
    EXPECT_GT(view->GetDeviceScrollPosition().x, 0);
    EXPECT_EQ(vertical->value(), view->GetDeviceScrollPosition().y) << "the bar shows the position";

    view->OnZoomLevel(CImageView::kCommandZoomFirst);
    Settle();
    EXPECT_FALSE(vertical->isVisible()) << "the whole page fits";
    EXPECT_FALSE(horizontal->isVisible());
    // Once the bars are gone the user could not scroll back, so the position has to return to the
    // origin by itself.
    EXPECT_EQ(view->GetDeviceScrollPosition(), CPoint(0, 0));
}

} // namespace
} // namespace jx::test
