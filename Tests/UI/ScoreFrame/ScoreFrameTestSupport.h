// Score documents in their frames for the tests: a main window over an MDI
// area as the module's main window, the score template, program options the
// frame and the view read, and hooks that answer every box and dialog.
#pragma once

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CCheckedMessageBox.h"
#include "CEMFFrame.h"
#include "CMDIFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CWinApp.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtFileDialog.h"
#include "Controls/JXQtMdiArea.h"
#include "Document/CDocManager.h"
#include "Document/CDocTemplate.h"
#include "Options/IPropertiesOwner.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QStyle>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace jx::test {

// Gives each test a main window, program options and a document template of its own, and puts the
// process-wide pointers and hooks back afterwards. SetUp fills the options, makes the main window
// current and then makes the template. Tests create or open documents through that template and
// reach their frames and panes through the static helpers. TearDown goes the other way: documents
// close while the hooks still answer, the main window goes next, and the saved settings pointer
// and message box handler return last.
class ScoreFrameMainWindow : public CMDIFrameWnd {
public:
    ScoreFrameMainWindow()
    {
        m_window = new QMainWindow;
        m_area = new JXQtMdiArea;
        // The window takes ownership of the area here, which is why the destructor deletes the
        // window alone.
        m_window->setCentralWidget(m_area);
        m_hWnd = m_window;
        m_pWindowWidget = m_window;
        BindHandle();
    }
    ~ScoreFrameMainWindow() override
    {
        Detach();
        delete m_window;
    }
    QMdiArea* GetMdiClient() override { return m_area; }
    QMdiArea* GetMdiArea() override { return m_area; }
    // The fixture's unique_ptr owns this object. MFC's own frame deletes itself at this point,
    // which here would lead to a second delete, so the override does nothing.
    void PostNcDestroy() override {}

    QMainWindow* m_window;
    JXQtMdiArea* m_area;
};

// Message boxes of the tests: recorded, answered with the set answer.
struct ScoreFrameBoxes {
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static int& Answer()
    {
        static int answer = IDNO;
        return answer;
    }
    // Passed to the handler by address with no object to go with it, so the texts and the answer
    // live in function statics. They outlast a test, which is why SetUp resets both.
    static int Show(const char* text, UINT /*type*/, UINT /*helpId*/)
    {
        Texts().emplace_back(text);
        return Answer();
    }
};

class ScoreFrameTest : public ::testing::Test {
protected:
    static constexpr int kAreaWidth = 1000;
    static constexpr int kAreaHeight = 800;

    // The command registry outlives every test's main window: it is made
    // before there is one.
    static void SetUpTestSuite()
    {
        CWnd* const previous = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = nullptr;
        // A document registers the document commands when it is made first.
        { CMelvane4Doc registering; }
        JXQtActionManager::Instance();
        AfxGetModuleState()->m_pMainWnd = previous;
    }

    void SetUp() override
    {
        ScoreFrameBoxes::Texts().clear();
        ScoreFrameBoxes::Answer() = IDNO;
        previousBox = AfxSetMessageBoxHandler(&ScoreFrameBoxes::Show);
        // The lambda reads checkedAnswer and checkedTick when a box comes up, so a test may change
        // them after SetUp. It holds the fixture's address and must be removed before the fixture
        // goes.
        CCheckedMessageBox::SetAnswerer([this](CCheckedMessageBox& box) {
            checkedBoxes.push_back(std::string(static_cast<const char*>(box.m_strCaption)));
            box.m_nCheck = checkedTick;
            return checkedAnswer;
        });
        JXQtFileDialog::SetAnswerer([](const JXQtFileDialog::Request&, QString&) { return QStringList(); });
        // GetSettingsApp gives the address of the settings pointer, so the pointer itself is
        // swapped. The fixture's options take its place only after they are filled.
        previousOptions = *GetSettingsApp();
        // Each option in the set and of the kind the program registers it.
        options.CreateMainSet(false);
        options.AddBool(kOptionMdiTabbed, false, false);
        options.AddInt(kOptionMdiArrangement, false, 0);
        options.AddBool(CEMFFrame::kOptionAskOverlay, false, true);
        // The colour mode with a bit beside its low two.
        options.AddDWord(160, false, 0x10);
        options.CreatePrefSet(false);
        options.AddBool(CEMFFrame::kOptionAlwaysOverlay, false, false);
        options.AddInt(CMelvane4View::kOptionPanesShown, false, 0);
        options.AddInt(CMelvane4View::kOptionPageUnits, false, 1);
        options.AddDouble(49, false, 4.3);
        options.AddBool(65, false, false);
        options.AddBool(66, false, false);
        options.AddInt(8372, false, 0);
        *GetSettingsApp() = &options;
        previousMain = AfxGetModuleState()->m_pMainWnd;
        main = std::make_unique<ScoreFrameMainWindow>();
        AfxGetModuleState()->m_pMainWnd = main.get();
        if (CWinApp* app = AfxGetApp()) {
            app->m_pMainWnd = main.get();
            if (app->m_pDocManager == nullptr)
                app->m_pDocManager = new CDocManager;
        }
        main->m_area->setFixedSize(kAreaWidth, kAreaHeight);
        main->m_window->show();
        docTemplate = std::make_unique<CMultiDocTemplate>(129, RUNTIME_CLASS(CMelvane4Doc), RUNTIME_CLASS(CEMFFrame),
                                                          RUNTIME_CLASS(CMelvane4View));
    }
    void TearDown() override
    {
        // A test may have left another answer set. No is put back first, so that a question asked
        // while the documents close does not get that answer.
        ScoreFrameBoxes::Answer() = IDNO;
        docTemplate->CloseAllDocuments(FALSE);
        // Objects queued with deleteLater are deleted now, while the template and the main window
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        docTemplate.reset();
        if (CWinApp* app = AfxGetApp())
            app->m_pMainWnd = nullptr;
        // The module state and the application let go of the main window before it is destroyed,
        // so neither is left pointing at a deleted object.
        AfxGetModuleState()->m_pMainWnd = previousMain;
        main.reset();
        *GetSettingsApp() = previousOptions;
        JXQtFileDialog::SetAnswerer(nullptr);
        CCheckedMessageBox::SetAnswerer(nullptr);
        AfxSetMessageBoxHandler(previousBox);
    }

    CMelvane4Doc* NewDocument()
    {
        // A document that could not be made, or one of another class, comes back as null, so
        // callers check the result.
        auto* document = dynamic_cast<CMelvane4Doc*>(docTemplate->OpenDocumentFile(nullptr));
        Settle();
        return document;
    }
    CMelvane4Doc* OpenDocument(const QString& path)
    {
        auto* document = dynamic_cast<CMelvane4Doc*>(docTemplate->OpenDocumentFile(path.toUtf8().constData()));
        Settle();
        return document;
    }
    static void Settle()
    {
        // Handling one round of events can post further ones, hence several passes. The count is
        // fixed so that the loop ends even when a widget keeps posting.
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    }
    static CEMFFrame* FrameOf(CDocument* document)
    {
        // Only the first view is asked. The result is null when the document has no view or when
        // its parent frame is of another class.
        POSITION pos = document->GetFirstViewPosition();
        CView* view = document->GetNextView(pos);
        return view != nullptr ? dynamic_cast<CEMFFrame*>(view->GetParentFrame()) : nullptr;
    }
    static CMelvane4View* Pane(CEMFFrame* frame, int row, int col)
    {
        return dynamic_cast<CMelvane4View*>(frame->GetSplitter().GetPane(row, col));
    }
    static CMelvane4View* ScorePane(CEMFFrame* frame)
    {
        CMelvane4View* first = Pane(frame, 0, 0);
        return first != nullptr && first->GetPaneNumber() != 0 ? first : first->GetOtherPane();
    }

    // With MELVANE_SCREENSHOT_DIR set, the frame's picture is saved there
    // under the name, drawn in the Fusion style the screenshots use.
    static void SaveScreenshot(CFrameWnd* frame, const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (folder.isEmpty() || frame == nullptr || frame->HandleWidget() == nullptr)
            return;
        // The style is set for the whole application and stays set, so later calls skip this.
        // Settle lets the widgets take the new style before the picture is taken.
        if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0) {
            QApplication::setStyle("Fusion");
            Settle();
        }
        frame->HandleWidget()->grab().save(folder + "/" + name, "PNG");
    }

    // The global settings pointer refers to this member from SetUp until TearDown.
    IPropertiesOwner options;
    IPropertiesOwner* previousOptions = nullptr;
    CWnd* previousMain = nullptr;
    AfxMessageBoxHandler previousBox = nullptr;
    std::unique_ptr<ScoreFrameMainWindow> main;
    std::unique_ptr<CMultiDocTemplate> docTemplate;
    std::vector<std::string> checkedBoxes;
    int checkedAnswer = IDYES;
    int checkedTick = 0;
};

} // namespace jx::test
