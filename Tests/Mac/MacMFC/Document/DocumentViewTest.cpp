// Documents, templates, views and child frames working together in the MDI
// area of a test main frame: titles and frame numbers, the close and save
// prompts, opening and saving through archives, matching paths, routing
// commands, scrolling and printing.
#include <gtest/gtest.h>

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CChildFrame.h"
#include "CFileException.h"
#include "CPrintInfo.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/CScrollBar.h"
#include "Controls/CSplitterWnd.h"
#include "Controls/JXQtFileDialog.h"
#include "Document/CCreateContext.h"
#include "Document/CDocManager.h"
#include "Document/CDocTemplate.h"
#include "Document/CDocument.h"
#include "Document/CFormView.h"
#include "Document/CMultiExtDocTemplate.h"
#include "Document/CScrollView.h"
#include "../FrameTestSupport.h"
#include "FrameLayout.h"
#include "GDI/CDC.h"
#include "IO/CArchive.h"
#include "IO/CFile.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace jx::test {

namespace {

// Each id is handled by one level fewer than the id before it. The level that reports a command
// thus shows the order in which the levels are asked: if the frame came before the view, the first
// id would report "frame".
constexpr UINT kDvAllLevels = 33101;      // view, document, template and frame handle it
constexpr UINT kDvDocumentLevel = 33102;  // document, template and frame
constexpr UINT kDvTemplateLevel = 33103;  // template and frame
constexpr UINT kDvFrameLevel = 33104;     // the frame only
constexpr UINT kDvAppLevel = 33105;       // the application only

// The parts are separated by line feeds and found by position, so the empty first part must stay.
// The tests rely on "LNF" for titles such as LNF1, on the fourth part as the file dialog's filter
// and on the fifth as the extension.
const char* const kDvDocStrings = "\nLNF\nLNF\nLNF Files (*.lnf)\n.lnf\nlnffile\nLayered Notation Format";

} // namespace

// A document of one string whose saving can be made to fail at two points. With beforeWriting the
// disk is left untouched; with afterWriting a file holding "half" remains, as after a write that
// broke off.
class DvDocument : public CDocument {
    // The template creates its document, frame and view from their runtime classes, which is why
    // each of these test classes is declared for dynamic creation and can be made without
    // arguments.
    DECLARE_DYNCREATE(DvDocument)
    DECLARE_MESSAGE_MAP()

public:
    enum class SaveFault { none, beforeWriting, afterWriting };

    void Serialize(CArchive& ar) override
    {
        ++m_serializeCalls;
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override
    {
        if (m_fault == SaveFault::beforeWriting)
            return FALSE;
        if (m_fault == SaveFault::afterWriting) {
            QFile partial(QString::fromUtf8(lpszPathName));
            partial.open(QIODevice::WriteOnly);
            partial.write("half");
            return FALSE;
        }
        CFileException error;
        CFile* file = GetFile(lpszPathName, CFile::modeCreate | CFile::modeWrite, &error);
        if (file == nullptr)
            return FALSE;
        CArchive archive(file, CArchive::store);
        Serialize(archive);
        // Closing the archive writes out what it still buffers, so it has to come before the file
        // is released.
        archive.Close();
        ReleaseFile(file, FALSE);
        // The flag is cleared only here, after the data is written; the failing paths return
        // earlier and leave the document modified.
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    void OnLevelCommand() { FrameTestReceivers().push_back("document"); }

    CString m_text;
    // Counts loads and saves alike. It stays at 0 when opening a file skips Serialize altogether.
    int m_serializeCalls = 0;
    SaveFault m_fault = SaveFault::none;
};

IMPLEMENT_DYNCREATE(DvDocument, CDocument)

BEGIN_MESSAGE_MAP(DvDocument, CDocument)
    ON_COMMAND(kDvAllLevels, OnLevelCommand)
    ON_COMMAND(kDvDocumentLevel, OnLevelCommand)
END_MESSAGE_MAP()

class DvView : public CScrollView {
    DECLARE_DYNCREATE(DvView)
    DECLARE_MESSAGE_MAP()

public:
    // CScrollView leaves OnDraw pure, so the view needs one to be created at all, even though the
    // tests look at no drawing.
    void OnDraw(CDC* /*pDC*/) override {}
    void OnInitialUpdate() override
    {
        ++m_initialUpdates;
        CScrollView::OnInitialUpdate();
    }
    void OnLevelCommand() { FrameTestReceivers().push_back("view"); }

    // Together with the file name below, this sends the print run to a file, so it can finish in a
    // test without a printer.
    BOOL IsPrintToFile() const override { return TRUE; }
    CString GetPrintFileName() const override { return m_printFile; }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // 0 stands for a view that does not know its page count: the print info is then passed on
        // as it came.
        if (m_maxPage != 0)
            pInfo->SetMaxPage(m_maxPage);
        return DoPreparePrinting(pInfo);
    }
    // A device context that is not yet in printing mode would leave "?" in the list and so fail
    // the comparison of events.
    void OnBeginPrinting(CDC* pDC, CPrintInfo* /*pInfo*/) override { m_events.push_back(pDC->IsPrinting() ? "begin" : "?"); }
    void OnPrint(CDC* /*pDC*/, CPrintInfo* pInfo) override
    {
        m_events.push_back("page " + std::to_string(pInfo->m_nCurPage));
    }
    void OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) override { m_events.push_back("end"); }

    int m_initialUpdates = 0;
    CString m_printFile;
    UINT m_maxPage = 0;
    std::vector<std::string> m_events;
};

IMPLEMENT_DYNCREATE(DvView, CScrollView)

BEGIN_MESSAGE_MAP(DvView, CScrollView)
    ON_COMMAND(kDvAllLevels, OnLevelCommand)
END_MESSAGE_MAP()

class DvForm : public CFormView {
    DECLARE_DYNCREATE(DvForm)

public:
    // Dynamic creation passes no arguments, so the base's id has to be supplied here.
    DvForm() : CFormView(0) {}
    // The exchange is replaced by a counter, which shows how often a form asks for its controls to
    // be filled.
    void DoDataExchange(CDataExchange* /*pDX*/) override { ++m_exchanges; }

    int m_exchanges = 0;
};

IMPLEMENT_DYNCREATE(DvForm, CFormView)

class DvFrame : public CChildFrame {
    DECLARE_DYNCREATE(DvFrame)
    DECLARE_MESSAGE_MAP()

public:
    void OnLevelCommand() { FrameTestReceivers().push_back("frame"); }
};

IMPLEMENT_DYNCREATE(DvFrame, CChildFrame)

BEGIN_MESSAGE_MAP(DvFrame, CChildFrame)
    ON_COMMAND(kDvAllLevels, OnLevelCommand)
    ON_COMMAND(kDvDocumentLevel, OnLevelCommand)
    ON_COMMAND(kDvTemplateLevel, OnLevelCommand)
    ON_COMMAND(kDvFrameLevel, OnLevelCommand)
END_MESSAGE_MAP()

class DvTemplate : public CMultiDocTemplate {
    DECLARE_MESSAGE_MAP()

public:
    DvTemplate()
        : CMultiDocTemplate(0, RUNTIME_CLASS(DvDocument), RUNTIME_CLASS(DvFrame), RUNTIME_CLASS(DvView))
    {
        // The strings are set by hand instead of being loaded for an id, so titles and extension
        // do not depend on a resource.
        m_strDocStrings = kDvDocStrings;
    }
    void OnLevelCommand() { FrameTestReceivers().push_back("template"); }
};

BEGIN_MESSAGE_MAP(DvTemplate, CMultiDocTemplate)
    ON_COMMAND(kDvAllLevels, OnLevelCommand)
    ON_COMMAND(kDvDocumentLevel, OnLevelCommand)
    ON_COMMAND(kDvTemplateLevel, OnLevelCommand)
END_MESSAGE_MAP()

namespace {

// The message box handler is a plain function, so its record and its answer live outside the
// fixture. A test sets the answer before the step that may ask.
std::vector<std::string> g_dvBoxes;
int g_dvBoxAnswer = IDNO;

int DvMessageBox(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    g_dvBoxes.emplace_back(text != nullptr ? text : "");
    return g_dvBoxAnswer;
}

QString DvCaption(CFrameWnd* frame) { return frame->HandleWidget()->windowTitle(); }

// A file that cannot be opened gives the same empty result as an empty one, so callers that need
// the difference must test for existence.
QByteArray DvReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentViewTest : public ::testing::Test {
protected:
    // Views refresh the command actions after they go; the registry those
    // refreshes make must not belong to a test's main window.
    static void SetUpTestSuite()
    {
        CWnd* const main = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = nullptr;
        // The first call creates the registry, so the main window is taken away just around it and
        // put back at once.
        JXQtActionManager::Instance();
        AfxGetModuleState()->m_pMainWnd = main;
    }

    void SetUp() override
    {
        g_dvBoxes.clear();
        g_dvBoxAnswer = IDNO;
        FrameTestReceivers().clear();
        previousBox = AfxSetMessageBoxHandler(DvMessageBox);
        docTemplate = new DvTemplate;
        // The save prompt is the document manager's.
        if (TestApp()->m_pDocManager == nullptr)
            TestApp()->m_pDocManager = new CDocManager;
    }
    void TearDown() override
    {
        // A test may have left Cancel as the answer, and a prompt during the clean-up could then
        // keep a document open.
        g_dvBoxAnswer = IDNO;
        docTemplate->CloseAllDocuments(FALSE);
        // No event loop runs between tests, so widgets waiting for a deferred delete are removed
        // by hand. This comes after the documents close and before the template they were made by
        // is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete docTemplate;
        // The answerers capture local variables of the test by reference. Those are gone by now,
        // so the answerer must not stay in place for the next test.
        JXQtFileDialog::SetAnswerer(nullptr);
        AfxSetMessageBoxHandler(previousBox);
        TestApp()->m_handledCommands.clear();
        TestApp()->m_receivedCommands.clear();
    }

    // A null path asks the template for a new document instead of one from a file. The cast holds
    // because DvTemplate names DvDocument as its document class.
    DvDocument* NewDocument() { return static_cast<DvDocument*>(docTemplate->OpenDocumentFile(nullptr)); }
    // The document must have at least one view, and that view must be a DvView, as nothing is
    // checked here. The form test uses another view class and walks the views itself.
    static DvView* FirstView(CDocument* document)
    {
        POSITION pos = document->GetFirstViewPosition();
        return static_cast<DvView*>(document->GetNextView(pos));
    }
    static CFrameWnd* FrameOf(CDocument* document) { return FirstView(document)->GetViewFrame(); }
    // OnWindowNew works on the active child window, so tests make the frame active before calling
    // it. The cast rests on a child frame's widget being an MDI sub-window.
    void Activate(CFrameWnd* frame)
    {
        frames.m_main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
    }

    FrameTestMain frames;
    DvTemplate* docTemplate = nullptr;
    AfxMessageBoxHandler previousBox = nullptr;
    QTemporaryDir folder;
};

} // namespace

TEST_F(DocumentViewTest, NewDocumentGetsANumberedTitleAFrameAndAnInitialisedView)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->GetTitle(), "LNF1");
    EXPECT_FALSE(document->IsModified());
    DvView* view = FirstView(document);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), document);
    EXPECT_EQ(view->m_initialUpdates, 1);
    CFrameWnd* frame = FrameOf(document);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(DvCaption(frame), "LNF1");

    // The counter never goes back, also after the first document closed.
    document->OnCloseDocument();
    // The template has no document left, so the pointers to the document, its view and its frame
    // must not be used from here on.
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr);
    DvDocument* second = NewDocument();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetTitle(), "LNF2");
}

TEST_F(DocumentViewTest, SecondWindowNumbersBothFramesAndClosingThemAsksOnlyForTheLast)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CFrameWnd* first = FrameOf(document);
    Activate(first);
    frames.m_main->OnWindowNew();

    std::vector<CFrameWnd*> shown;
    POSITION pos = document->GetFirstViewPosition();
    // GetNextView moves the position on as it returns a view, and the position is null once the
    // last one has been handed out.
    while (pos != nullptr)
        shown.push_back(document->GetNextView(pos)->GetViewFrame());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(DvCaption(shown[0]), "LNF1:1");
    EXPECT_EQ(DvCaption(shown[1]), "LNF1:2");

    document->SetModifiedFlag();
    // The first frame still shows the changes, so closing this one loses nothing and raises no
    // prompt. With a single frame left, its caption also drops the ":1".
    shown[1]->OnClose();
    EXPECT_TRUE(g_dvBoxes.empty()) << "another frame still shows the document";
    EXPECT_EQ(DvCaption(shown[0]), "LNF1");

    g_dvBoxAnswer = IDCANCEL;
    // Cancel stops the close before anything is torn down, so the same frame can be closed again
    // below with a different answer.
    shown[0]->OnClose();
    EXPECT_EQ(g_dvBoxes, (std::vector<std::string>{"Save changes to LNF1?"}));
    ASSERT_NE(docTemplate->GetFirstDocPosition(), nullptr) << "cancel keeps the document";

    g_dvBoxAnswer = IDNO;
    shown[0]->OnClose();
    EXPECT_EQ(g_dvBoxes.size(), 2u);
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr) << "the document closed with its last frame";
}

TEST_F(DocumentViewTest, SaveAndOpenGoThroughArchives)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    document->m_text = "four bars";
    document->SetModifiedFlag();
    const QString path = folder.filePath("score.lnf");
    // Passing a path saves without a dialog. The document takes over the path, and its title
    // becomes the file name without the extension, "score".
    ASSERT_TRUE(document->DoSave(path.toUtf8().constData()));
    EXPECT_STREQ(document->GetTitle(), "score");
    EXPECT_FALSE(document->IsModified());

    // The first document is still open, and the template does not look for it here: the file is
    // read into a second document object.
    auto* opened = static_cast<DvDocument*>(docTemplate->OpenDocumentFile(path.toUtf8().constData()));
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(opened->m_text, "four bars");
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(opened->GetPathName())), path);
    EXPECT_FALSE(opened->IsModified());

    CDocument* match = nullptr;
    EXPECT_EQ(docTemplate->MatchDocType(path.toUtf8().constData(), match), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, document) << "the first document under that path";

    // An empty file is a valid empty document: nothing is read from it.
    const QString empty = folder.filePath("empty.lnf");
    // The temporary creates the file, and its destructor closes it at the end of the statement,
    // leaving zero bytes on disk.
    QFile(empty).open(QIODevice::WriteOnly);
    auto* blank = static_cast<DvDocument*>(docTemplate->OpenDocumentFile(empty.toUtf8().constData()));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->m_serializeCalls, 0);
}

TEST_F(DocumentViewTest, FailedOpenReportsAndLeavesNoDocument)
{
    const QString missing = folder.filePath("missing.lnf");
    EXPECT_EQ(docTemplate->OpenDocumentFile(missing.toUtf8().constData()), nullptr);
    ASSERT_EQ(g_dvBoxes.size(), 1u);
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr);

    // A damaged file: the archive runs out of data.
    const QString damaged = folder.filePath("damaged.lnf");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These two bytes are too few for the string that Serialize reads. The outcome matches that of
    // the missing file: a null result, one more message and no document left in the template.
    file.write("\xff\xff", 2);
    file.close();
    EXPECT_EQ(docTemplate->OpenDocumentFile(damaged.toUtf8().constData()), nullptr);
    EXPECT_EQ(g_dvBoxes.size(), 2u);
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr);
}

TEST_F(DocumentViewTest, FailedSaveAsRemovesOnlyAFileItMade)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    QString answer;
    // The answerer stands in for the user. It holds a reference to "answer", so assigning a new
    // path later changes the reply without setting it again.
    JXQtFileDialog::SetAnswerer([&answer](const JXQtFileDialog::Request&, QString&) { return QStringList{answer}; });

    // The user picks an existing file and the save fails: the file stays.
    answer = folder.filePath("existing.lnf");
    QFile existing(answer);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    document->m_fault = DvDocument::SaveFault::beforeWriting;
    // A null path makes DoSave ask for a name. The chosen one would become the document's path
    // only after a successful save, which is why the path is still empty at the end of the test.
    EXPECT_FALSE(document->DoSave(nullptr, TRUE));
    EXPECT_EQ(DvReadFile(answer), QByteArray("keep"));

    // A new name whose save wrote half a file: that file goes again.
    answer = folder.filePath("new.lnf");
    document->m_fault = DvDocument::SaveFault::afterWriting;
    EXPECT_FALSE(document->DoSave(nullptr, TRUE));
    // Whether the file existed before the save decides its fate: "existing.lnf" did and was kept,
    // while this one was made by the failed save itself.
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_TRUE(document->GetPathName().IsEmpty());
}

// Linux takes paths of up to 4,096 bytes: one past 260 saves, opens and
// stays the document's path as a short one does, relative or not.
TEST_F(DocumentViewTest, APathLongerThan260CharactersStaysTheDocumentsPath)
{
    // Each single name stays below the common limit of 255 bytes; it is the sum that is long. The
    // separators, the two directories and the file name add 1 + 120 + 1 + 120 + 1 + 44 = 287
    // characters to the temporary folder's path.
    const QString deep = folder.filePath(QString(120, 'd') + "/" + QString(120, 'e'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = deep + "/" + QString(40, 's') + ".lnf";
    ASSERT_GT(path.toUtf8().size(), 300);
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->DoSave(path.toUtf8().constData()));
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(document->GetPathName())), path);
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(document->GetTitle())), QString(40, 's'));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(deep));
    // A relative name is resolved against the current directory, so that is switched for this one
    // call and restored before the result is checked. Otherwise later code would run in the wrong
    // directory.
    document->SetPathName((QString(40, 's') + ".lnf").toUtf8().constData(), FALSE);
    QDir::setCurrent(previous);
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(document->GetPathName())), path) << "made absolute, not cut";
}

TEST_F(DocumentViewTest, SavingAReadOnlyFileProposesItsNameAndKeepsThePathWhenCancelled)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    const QString path = folder.filePath("locked.lnf");
    ASSERT_TRUE(document->DoSave(path.toUtf8().constData()));
    // Taking away the write permission makes the plain save below turn to the file dialog instead
    // of writing to its known path.
    QFile::setPermissions(path, QFileDevice::ReadOwner);

    QString proposed;
    JXQtFileDialog::SetAnswerer([&proposed](const JXQtFileDialog::Request& request, QString&) {
        proposed = request.folder;
        // An empty list is the reply of a cancelled dialog. The request is copied out first,
        // because it is what the test looks at.
        return QStringList();
    });
    EXPECT_FALSE(document->DoFileSave());
    EXPECT_TRUE(proposed.endsWith("/locked.lnf"));
    EXPECT_FALSE(proposed.startsWith(folder.path())) << "the dialog starts in the documents folder";
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(document->GetPathName())), path) << "a cancelled dialog keeps the full path";
}

TEST_F(DocumentViewTest, NeverSavedDocumentProposesItsTitleUpToASeparatorWithTheExtension)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    document->SetTitle("Part: Flute");
    QString proposed;
    JXQtFileDialog::SetAnswerer([&proposed](const JXQtFileDialog::Request& request, QString&) {
        proposed = request.folder;
        return QStringList();
    });
    EXPECT_FALSE(document->DoSave(nullptr, TRUE));
    // The title is cut at the colon, which leaves "Part", and the template's extension is added.
    EXPECT_TRUE(proposed.endsWith("/Part.lnf")) << proposed.toStdString();
}

TEST_F(DocumentViewTest, SaveAllAsksEveryModifiedDocumentUntilCancelled)
{
    // SaveAllModified reaches documents through the templates registered with the application, so
    // the fixture's template has to be added for this test.
    TestApp()->AddDocTemplate(docTemplate);
    DvDocument* first = NewDocument();
    DvDocument* second = NewDocument();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    first->SetModifiedFlag();
    second->SetModifiedFlag();

    g_dvBoxAnswer = IDNO;
    // No counts as an answer and lets the walk go on, but it saves nothing. Both documents stay
    // modified, so the second round starts again with LNF1 and Cancel ends it after one box.
    EXPECT_TRUE(TestApp()->SaveAllModified());
    EXPECT_EQ(g_dvBoxes, (std::vector<std::string>{"Save changes to LNF1?", "Save changes to LNF2?"}));
    g_dvBoxes.clear();
    g_dvBoxAnswer = IDCANCEL;
    EXPECT_FALSE(TestApp()->SaveAllModified());
    EXPECT_EQ(g_dvBoxes.size(), 1u);

    CPtrList& templates = TestApp()->m_pDocManager->m_templateList;
    // The document manager outlives the test while TearDown deletes the template, so leaving it in
    // the list would leave a dangling pointer there.
    templates.RemoveAt(templates.Find(docTemplate));
}

TEST_F(DocumentViewTest, CommandsRouteThroughViewDocumentTemplateFrameAndApplication)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CFrameWnd* frame = FrameOf(document);
    // The test application accepts the ids listed here and records them in a list of its own,
    // separate from the receivers.
    TestApp()->m_handledCommands = {kDvAppLevel};
    const struct {
        UINT id;
        const char* receiver;
    } cases[] = {{kDvAllLevels, "view"},
                 {kDvDocumentLevel, "document"},
                 {kDvTemplateLevel, "template"},
                 {kDvFrameLevel, "frame"}};
    for (const auto& routed : cases) {
        // The list is emptied for every id and compared as a whole, so a command handled by two
        // levels would fail as well as one handled by the wrong level.
        FrameTestReceivers().clear();
        EXPECT_TRUE(frame->OnCmdMsg(routed.id, 0, nullptr, nullptr));
        EXPECT_EQ(FrameTestReceivers(), (std::vector<std::string>{routed.receiver})) << routed.id;
    }
    FrameTestReceivers().clear();
    EXPECT_TRUE(frame->OnCmdMsg(kDvAppLevel, 0, nullptr, nullptr));
    EXPECT_TRUE(FrameTestReceivers().empty());
    // The list holds this single id, so none of the four commands before it went on to the
    // application after being handled.
    EXPECT_EQ(TestApp()->m_receivedCommands, (std::vector<UINT>{kDvAppLevel}));
}

TEST_F(DocumentViewTest, MatchDocTypeRatesPathsByOpenDocumentAndExtension)
{
    // No frame or view class is needed, since these templates only rate paths and create a bare
    // document. The two differ in how they read the same extension text.
    CMultiDocTemplate single(0, RUNTIME_CLASS(DvDocument), nullptr, nullptr);
    CMultiExtDocTemplate several(0, RUNTIME_CLASS(DvDocument), nullptr, nullptr);
    // The single template compares the whole extension text, so ".mid;.midi;.rmi" does not match
    // "song.MID", while the other one compares the parts between semicolons and finds ".mid".
    // Upper and lower case are alike in extensions, and empty parts match nothing. The dot in
    // "/music.mid/song" belongs to the directory and gives the file no extension.
    const struct {
        const char* extensions;
        const char* path;
        CDocTemplate::Confidence singleResult;
        CDocTemplate::Confidence severalResult;
    } cases[] = {
        {".mid", "/music/song.MID", CDocTemplate::yesAttemptNative, CDocTemplate::yesAttemptNative},
        {".mid;.midi;.rmi", "/music/song.MID", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptNative},
        {".tif;.tiff;.bmp;.pdf", "/scans/page.TIFF", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptNative},
        {".tif;.tiff;.bmp;.pdf", "/scans/page.png", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {";.tif;;.tiff;", "/scans/page.tiff", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptNative},
        {";;", "/scans/page.tiff", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {".mid", "/music/song", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {".mid", "/music.mid/song", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {"", "/music/song.mid", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
    };
    for (const auto& match : cases) {
        // The extensions have to be the fifth part of the strings, so four parts come before them.
        single.m_strDocStrings = CString("\nX\nX\nX files\n") + match.extensions;
        several.m_strDocStrings = single.m_strDocStrings;
        CDocument* found = nullptr;
        EXPECT_EQ(single.MatchDocType(match.path, found), match.singleResult) << match.extensions << " " << match.path;
        EXPECT_EQ(several.MatchDocType(match.path, found), match.severalResult) << match.extensions << " " << match.path;
        EXPECT_EQ(found, nullptr);
    }

    // An open document with the same path wins whatever its extension;
    // paths differing in case are different files here.
    several.m_strDocStrings = "\nX\nX\nX files\n.mid";
    CDocument* open = several.CreateNewDocument();
    // The path is set directly, so no such file has to exist.
    open->m_strPathName = "/Music/Song.txt";
    CDocument* found = nullptr;
    EXPECT_EQ(several.MatchDocType("/Music/Song.txt", found), CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(found, open);
    // In another case the path is not that of the open document. What remains is the extension,
    // and ".txt" is not the template's ".mid".
    EXPECT_EQ(several.MatchDocType("/music/song.txt", found), CDocTemplate::yesAttemptForeign);
    // Deleting the document also takes it out of its template's list, as the next line shows. It
    // must happen before the local template is destroyed.
    delete open;
    EXPECT_EQ(several.GetFirstDocPosition(), nullptr);
}

TEST_F(DocumentViewTest, FilterStringKeepsTheNamesOfTemplatesWithExtensions)
{
    CMultiDocTemplate image(0, RUNTIME_CLASS(DvDocument), nullptr, nullptr);
    image.m_strDocStrings = "\nImage\nImage\nImage Files (*.tif *.tiff)\n.tif;.tiff";
    CMultiDocTemplate nameless(0, RUNTIME_CLASS(DvDocument), nullptr, nullptr);
    // This template has an extension but an empty filter name, so the dialog would have no text to
    // show for it and it is left out.
    nameless.m_strDocStrings = "\nX\nX\n\n.x";
    CPtrList templates;
    templates.AddTail(docTemplate);
    templates.AddTail(&nameless);
    templates.AddTail(&image);
    // Naming a template limits the result to its own filter. With null, the filters follow in list
    // order, joined by ";;", which is the separator Qt's file dialogs expect.
    EXPECT_EQ(CDocManager::BuildFilterString(templates, docTemplate), "LNF Files (*.lnf)");
    EXPECT_EQ(CDocManager::BuildFilterString(templates, nullptr), "LNF Files (*.lnf);;Image Files (*.tif *.tiff)");
}

TEST_F(DocumentViewTest, TemplatesMadeDuringStaticInitialisationWaitForTheManager)
{
    ASSERT_FALSE(CDocManager::bStaticInit);
    // Setting the flag puts the classes back into the phase before the application exists, so the
    // next constructor puts its template on the static list.
    CDocManager::bStaticInit = TRUE;
    auto* pending = new CMultiDocTemplate(129, RUNTIME_CLASS(DvDocument), nullptr, nullptr);
    EXPECT_FALSE(pending->m_bAutoDelete);
    EXPECT_TRUE(pending->m_strDocStrings.IsEmpty()) << "strings load later";
    ASSERT_NE(CDocManager::pStaticList, nullptr);
    ASSERT_NE(CDocManager::pStaticDocManager, nullptr);
    EXPECT_EQ(CDocManager::pStaticList->GetHead(), pending);

    // The manager is taken over by the test and the static pointer cleared, so from here on the
    // test is the one that has to delete it.
    CDocManager* manager = CDocManager::pStaticDocManager;
    CDocManager::pStaticDocManager = nullptr;
    // Null adds no template of its own. It is the signal that moves the waiting templates into
    // this manager, drops the static list and ends the static phase.
    manager->AddDocTemplate(nullptr);
    EXPECT_FALSE(CDocManager::bStaticInit);
    EXPECT_EQ(CDocManager::pStaticList, nullptr);
    POSITION pos = manager->GetFirstDocTemplatePosition();
    EXPECT_EQ(manager->GetNextDocTemplate(pos), pending);

    // A later template loads its strings at once and belongs to the manager.
    auto* later = new CMultiDocTemplate(129, RUNTIME_CLASS(DvDocument), nullptr, nullptr);
    EXPECT_TRUE(later->m_bAutoDelete);
    EXPECT_FALSE(later->m_strDocStrings.IsEmpty());
    manager->AddDocTemplate(later);
    // The manager deletes the templates marked for automatic deletion, here "later", so that
    // pointer is dead after this line. The waiting one is not marked and has to be deleted
    // separately.
    delete manager;
    // The statically registered template outlives the manager.
    EXPECT_FALSE(pending->m_bAutoDelete);
    delete pending;
}

// ---- Scroll views ----------------------------------------------------------------------

TEST_F(DocumentViewTest, ScrollSizesDeriveFromTheTotalAndDriveTheFramesBars)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    DvView* view = FirstView(document);
    // With the total alone given, a page is a tenth of it and a line a tenth of a page: 1000 gives
    // 100 and 10, and 800 gives 80 and 8.
    view->SetScrollSizes(1, CSize(1000, 800));
    EXPECT_EQ(QSize(view->m_pageDev), QSize(100, 80));
    EXPECT_EQ(QSize(view->m_lineDev), QSize(10, 8));

    CRect client;
    view->GetClientRect(&client);
    // The limits below are the total minus the visible part, which works out only while the window
    // is smaller than the total in both directions.
    ASSERT_LT(client.Width(), 1000);
    ASSERT_LT(client.Height(), 800);
    CScrollBar* horz = view->GetScrollBarCtrl(SB_HORZ);
    CScrollBar* vert = view->GetScrollBarCtrl(SB_VERT);
    ASSERT_TRUE(horz != nullptr && vert != nullptr);
    EXPECT_TRUE(horz->IsWindowEnabled());
    EXPECT_TRUE(vert->IsWindowEnabled());
    EXPECT_EQ(view->GetScrollLimit(SB_HORZ), 1000 - client.Width());
    EXPECT_EQ(view->GetScrollLimit(SB_VERT), 800 - client.Height());

    view->ScrollToDevicePosition(CPoint(50, 40));
    // The new total fits into the window, so there is nothing left to scroll: both bars are
    // disabled and the position (50, 40) set before falls back to the origin.
    view->SetScrollSizes(1, CSize(100, 80));
    EXPECT_FALSE(horz->IsWindowEnabled());
    EXPECT_FALSE(vert->IsWindowEnabled());
    EXPECT_EQ(view->GetDeviceScrollPosition().x, 0);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 0);
}

TEST_F(DocumentViewTest, ScrollCodesMoveByOneStepAlsoThroughTheBar)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    DvView* view = FirstView(document);
    // A height of 3000 gives a page of 300 and a line of 30. The positions are therefore 30 after
    // a line, 330 after a further page and 300 after one line back.
    view->SetScrollSizes(1, CSize(1000, 3000));
    CScrollBar* vert = view->GetScrollBarCtrl(SB_VERT);

    view->OnVScroll(SB_LINEDOWN, 0, vert);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 30);
    view->OnVScroll(SB_PAGEDOWN, 0, vert);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 330);
    view->OnVScroll(SB_LINEUP, 0, vert);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 300);
    view->OnVScroll(SB_BOTTOM, 0, vert);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, view->GetScrollLimit(SB_VERT));
    view->OnVScroll(SB_TOP, 0, vert);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 0);

    // The user's click on the bar's arrow.
    auto* slider = qobject_cast<QScrollBar*>(vert->HandleWidget());
    ASSERT_NE(slider, nullptr);
    // Triggering the slider's action follows the path of a real click through the bar to the view,
    // and must move by the same 30 and 300 as the direct calls above.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 30);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 330);
}

TEST_F(DocumentViewTest, WheelScrollsTwoLinesAndRestoresTheLineSize)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    DvView* view = FirstView(document);
    view->SetScrollSizes(1, CSize(1000, 3000));
    // One notch of 120 moves two lines, here 2 * 30 = 60 downwards for the negative value.
    EXPECT_TRUE(view->OnMouseWheel(0, -120, CPoint()));
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 60);
    // The line size must be 30 again after the wheel, or the next single line step would have the
    // wrong length.
    EXPECT_EQ(view->m_lineDev.cy, 30);
    view->OnVScroll(SB_TOP, 0, view->GetScrollBarCtrl(SB_VERT));
    // The wheel counts as handled even if the view is already at the top and cannot move.
    EXPECT_TRUE(view->DoMouseWheel(0, 120)) << "nothing to scroll up to";
    EXPECT_EQ(view->m_lineDev.cy, 30);
    EXPECT_FALSE(view->OnMouseWheel(MK_CONTROL, -120, CPoint())) << "control is the zoom wheel";
    EXPECT_EQ(view->GetDeviceScrollPosition().y, 0);
}

TEST_F(DocumentViewTest, CentredOutputSmallerThanTheWindowShiftsTheOrigin)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    DvView* view = FirstView(document);
    CRect client;
    view->GetClientRect(&client);
    ASSERT_GT(client.Width(), 200);
    view->m_bCenter = TRUE;
    view->SetScrollSizes(1, CSize(200, 5000));
    // The spare width is split evenly. In a window 500 wide the output would start at (500 - 200)
    // / 2 = 150, so the scroll position is -150 and the viewport origin +150. The height of 5000
    // is there to leave the vertical direction scrolling as usual.
    const int offset = (client.Width() - 200) / 2;
    EXPECT_EQ(view->GetDeviceScrollPosition().x, -offset);
    CDC dc;
    view->OnPrepareDC(&dc, nullptr);
    EXPECT_EQ(dc.m_ptViewportOrg.x, offset);
}

TEST_F(DocumentViewTest, PrintingToAPdfRunsThePageLoop)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    DvView* view = FirstView(document);
    view->m_printFile = folder.filePath("one.pdf").toUtf8().constData();
    // The command runs the whole sequence: it prepares the job, begins, prints page by page and
    // ends. The events show that begin and end enclose the pages and occur once.
    view->OnFilePrint();
    EXPECT_EQ(view->m_events, (std::vector<std::string>{"begin", "page 1", "end"}))
        << "an unknown page count prints one page";
    EXPECT_TRUE(DvReadFile(folder.filePath("one.pdf")).startsWith("%PDF"));

    view->m_events.clear();
    view->m_maxPage = 3;
    view->m_printFile = folder.filePath("three.pdf").toUtf8().constData();
    view->OnFilePrint();
    EXPECT_EQ(view->m_events, (std::vector<std::string>{"begin", "page 1", "page 2", "page 3", "end"}));

    view->m_events.clear();
    view->m_printFile.Empty();
    // The missing name stops the run before OnBeginPrinting, so there is no "end" either: the two
    // calls stay paired.
    view->OnFilePrint();
    EXPECT_TRUE(view->m_events.empty()) << "no file name, no printing";
}

TEST_F(DocumentViewTest, FrameLayoutPlacesTheViewBesideTheFramesScrollBars)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CFrameWnd* frame = FrameOf(document);
    DvView* view = FirstView(document);
    frame->HandleWidget()->resize(500, 400);
    // Resize events are delivered before the layout is computed, and those caused by the layout
    // are delivered before the geometry is read.
    QCoreApplication::processEvents();
    frame->RecalcLayout(TRUE);
    QCoreApplication::processEvents();
    CRect client;
    frame->GetClientRect(&client);
    ASSERT_EQ(client, CRect(0, 0, 500, 400));
    const FrameLayout expected = ComputeFrameLayout(client, false, true, true);
    // Each bar takes 15 pixels: 500 - 15 = 485 for the width and 400 - 15 = 385 for the height.
    // The bars stop at the view's edges, which leaves the 15 by 15 corner between them free.
    EXPECT_EQ(expected.view, CRect(0, 0, 485, 385));
    EXPECT_EQ(view->HandleWidget()->geometry(), QRect(0, 0, 485, 385));
    EXPECT_EQ(frame->m_pVertScrollBar->HandleWidget()->geometry(), QRect(485, 0, 15, 385));
    EXPECT_EQ(frame->m_pHorzScrollBar->HandleWidget()->geometry(), QRect(0, 385, 485, 15));
}

TEST_F(DocumentViewTest, ChildFrameTakesItsTemplatesMenuAndAccelerators)
{
    // The addresses of two local variables serve as handles. They are passed on and compared, and
    // nothing may use what they point to as a menu or a table.
    int menu = 0;
    int accelerators = 0;
    docTemplate->m_hMenuShared = &menu;
    docTemplate->m_hAccelTable = &accelerators;
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    auto* frame = dynamic_cast<CMDIChildWnd*>(FrameOf(document));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->m_hMenuShared, &menu);
    EXPECT_EQ(frame->GetDefaultAccelerator(), &accelerators) << "the document has no table of its own";
    // The frame holds both addresses, so it has to go before the variables leave scope. The
    // template outlives the test body and gets its pointers cleared for the same reason.
    document->OnCloseDocument();
    docTemplate->m_hMenuShared = nullptr;
    docTemplate->m_hAccelTable = nullptr;
}

TEST_F(DocumentViewTest, ChildFrameCaptionLeavesOutANumberThatWouldNotFit)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    Activate(FrameOf(document));
    frames.m_main->OnWindowNew();
    // With 513 characters the suffix ":1" still fits, which makes 515 in all. With 515 it would
    // make 517, and then the number is dropped whole while the title itself is not shortened.
    document->SetTitle(CString('T', 513));
    POSITION pos = document->GetFirstViewPosition();
    CFrameWnd* first = document->GetNextView(pos)->GetViewFrame();
    CFrameWnd* second = document->GetNextView(pos)->GetViewFrame();
    EXPECT_EQ(DvCaption(first), QString(513, 'T') + ":1");
    document->SetTitle(CString('T', 515));
    EXPECT_EQ(DvCaption(second), QString(515, 'T')) << "the number would pass the caption's size";
}

TEST_F(DocumentViewTest, FormViewFillsItsControlsOnTheInitialUpdate)
{
    CMultiDocTemplate forms(0, RUNTIME_CLASS(DvDocument), RUNTIME_CLASS(DvFrame), RUNTIME_CLASS(DvForm));
    forms.m_strDocStrings = kDvDocStrings;
    CDocument* document = forms.OpenDocumentFile(nullptr);
    ASSERT_NE(document, nullptr);
    POSITION pos = document->GetFirstViewPosition();
    auto* form = dynamic_cast<DvForm*>(document->GetNextView(pos));
    ASSERT_NE(form, nullptr);
    // Opening the document runs the exchange exactly once: none would leave the controls empty,
    // and a second run would be wasted.
    EXPECT_EQ(form->m_exchanges, 1);
    EXPECT_EQ(form->GetViewFrame()->GetActiveView(), form);
    // This template is local to the test and not covered by TearDown, so its document and the
    // deferred widgets have to be gone before it is destroyed.
    forms.CloseAllDocuments(FALSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Views in a splitter ------------------------------------------------------------------

namespace {

// With this override doing nothing, the splitter gets no shared bars by that route, and the test
// creates the one bar it needs itself.
class DvSplitter : public CSplitterWnd {
public:
    void SetScrollStyle(DWORD /*dwStyle*/) override {}
};

} // namespace

TEST_F(DocumentViewTest, SplitterPanesShowTheActiveViewsDocumentAndBecomeTheActiveView)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CFrameWnd* frame = FrameOf(document);
    DvView* original = FirstView(document);
    DvSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame, 1, 2));
    // The context tells the new pane which document to join. Passing null instead, as for the
    // second pane, makes the splitter take the document from the active pane, so a pane must have
    // been made active first.
    CCreateContext context;
    context.m_pCurrentDoc = document;
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(DvView), CSize(100, 100), &context));
    auto* left = dynamic_cast<DvView*>(splitter.GetPane(0, 0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->m_initialUpdates, 0) << "the frame's initial update reaches panes made with its context";
    splitter.SetActivePane(0, 0);
    EXPECT_EQ(frame->GetActiveView(), left);

    // A pane made later shows the active pane's document and is initialised
    // at once.
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(DvView), CSize(100, 100), nullptr));
    auto* right = dynamic_cast<DvView*>(splitter.GetPane(0, 1));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetDocument(), document);
    EXPECT_EQ(right->m_initialUpdates, 1);

    splitter.SetActivePane(0, 1);
    EXPECT_EQ(frame->GetActiveView(), right);
    int row = -1;
    int col = -1;
    EXPECT_EQ(splitter.GetActivePane(&row, &col), right);
    EXPECT_EQ(col, 1);

    // Both panes share the bar of their row: the wheel moves it once.
    CScrollBar* bar = new CScrollBar;
    ASSERT_TRUE(bar->Create(SBS_VERT, CRect(0, 0, 15, 100), &splitter, 0xEA10));
    for (DvView* pane : {left, right}) {
        pane->SetScrollSizes(1, CSize(100, 3000));
        EXPECT_EQ(pane->GetScrollBarCtrl(SB_VERT), bar);
        EXPECT_FALSE(pane->OnMouseWheel(0, -120, CPoint())) << "a splitter's pane leaves the wheel to the splitter";
    }
    EXPECT_TRUE(splitter.OnMouseWheel(0, -120, CPoint()));
    // Two lines of 30 make 60. If both panes passed the wheel on to the shared bar, it would stand
    // at 120.
    EXPECT_EQ(bar->GetScrollPos(), 2 * left->m_lineDev.cy);
    // The low byte carries the horizontal code and the high byte the vertical one. 0xFF means no
    // horizontal action, so the bar goes one line down, from 60 to 90.
    EXPECT_TRUE(splitter.DoScroll(left, MAKEWORD(0xFF, SB_LINEDOWN)));
    EXPECT_EQ(bar->GetScrollPos(), 3 * left->m_lineDev.cy);
    // This moves by device units and not by lines, so 7 is added as it is and the bar stands at
    // 97.
    EXPECT_TRUE(splitter.DoScrollBy(left, CSize(0, 7)));
    EXPECT_EQ(bar->GetScrollPos(), 3 * left->m_lineDev.cy + 7);
    EXPECT_FALSE(splitter.DoScrollBy(left, CSize(5, 0))) << "no horizontal bar to move";

    // The frame still points to a pane as its active view, so it is given the original view before
    // the panes are destroyed. The panes then go before the splitter that contains them.
    frame->SetActiveView(original, FALSE);
    splitter.DestroyPanes();
    splitter.DestroyWindow();
    bar->DestroyWindow();
    // The bar was made with new by the test, so it is deleted here, after its window has been
    // destroyed.
    delete bar;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DocumentViewTest, DeletingASplitterViewTakesItOutOfItsDocument)
{
    DvDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CFrameWnd* frame = FrameOf(document);
    DvView* original = FirstView(document);
    DvSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(frame, 2, 1));
    CCreateContext context;
    context.m_pCurrentDoc = document;
    for (int row = 0; row < 2; ++row)
        ASSERT_TRUE(splitter.CreateView(row, 0, RUNTIME_CLASS(DvView), CSize(100, 100), &context));
    // Counting walks the views and ignores the returned pointers, since GetNextView is called for
    // its effect on the position.
    const auto countViews = [document] {
        int count = 0;
        for (POSITION pos = document->GetFirstViewPosition(); pos != nullptr; document->GetNextView(pos))
            ++count;
        return count;
    };
    // The document has the view it was opened with and one for each of the two panes.
    ASSERT_EQ(countViews(), 3);
    // This pointer is fetched before the deletion, so the loop below can tell the surviving pane
    // from the deleted one.
    auto* kept = dynamic_cast<DvView*>(splitter.GetPane(1, 0));
    splitter.SetActivePane(0, 0);
    // The pane being deleted is the active one, the harder case, because the frame refers to it as
    // well as the document.
    splitter.DeleteView(0, 0);
    EXPECT_EQ(splitter.GetPane(0, 0), nullptr);
    EXPECT_EQ(countViews(), 2) << "the deleted view left the document";
    for (POSITION pos = document->GetFirstViewPosition(); pos != nullptr;) {
        CView* view = document->GetNextView(pos);
        EXPECT_TRUE(view == original || view == kept);
    }
    // Every remaining view is reached; none that went.
    document->UpdateAllViews(nullptr);

    frame->SetActiveView(original, FALSE);
    splitter.DestroyPanes();
    splitter.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace jx::test
