// The program started once in the test process, with the sample score on
// its command line after two files that arrived before the main window: the
// fixture of the sessions that drive the running program's main window.
#pragma once

#include "CMelvane4App.h"
#include "CMelvane4View.h"
#include "CMainFrame.h"
#include "Document/CDocTemplate.h"
#include "Document/CDocument.h"
#include "Melvane4TestApp.h"
#include "AfxMessageBox.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace jx::test {

// Counts the paints of the widget it watches.
class StartupPaintCounter : public QObject {
public:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

inline QString StartupCopyOfSample(const QString& name)
{
    const QString path = SandboxFolder() + QStringLiteral("/scores/") + name;
    QDir().mkpath(SandboxFolder() + QStringLiteral("/scores"));
    QFile::remove(path);
    QFile::copy(SampleScorePath(), path);
    return path;
}

inline std::vector<QString> StartupOpenPaths()
{
    std::vector<QString> paths;
    CDocTemplate* score = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
    POSITION pos = score != nullptr ? score->GetFirstDocPosition() : nullptr;
    while (pos != nullptr)
        paths.push_back(QString::fromUtf8(static_cast<const char*>(score->GetNextDoc(pos)->GetPathName())));
    return paths;
}

inline bool StartupSettleUntil(const std::function<bool()>& done, int milliseconds = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Lets the event loop run for a while.
inline void StartupSettleFor(int milliseconds)
{
    StartupSettleUntil([] { return false; }, milliseconds);
}

inline CMelvane4View* StartupScorePane(CDocument* document)
{
    POSITION pos = document->GetFirstViewPosition();
    while (pos != nullptr)
        if (auto* view = dynamic_cast<CMelvane4View*>(document->GetNextView(pos)); view != nullptr && view->IsEditingPane())
            return view;
    return nullptr;
}

inline bool StartupInked(const QImage& image, QPoint p)
{
    return p.x() >= 0 && p.y() >= 0 && p.x() < image.width() && p.y() < image.height() &&
           QColor(image.pixel(p)).lightness() < 160;
}

// What the start left: the open score documents in order, whether any open
// still waited, the main window's mode and the active view's kind.
struct StartupState {
    bool pendingEmpty = false;
    std::vector<QString> opens;
    int scoreDocuments = 0;
    int toolboxMode = -1;
    DWORD activeViewKind = 0;
};

class StartupTest : public ::testing::Test {
protected:
    // The start happens once for the whole process: two files arrive before
    // the main window exists, then start-up runs with the sample on the
    // command line.
    static void SetUpTestSuite()
    {
        AfxSetMessageBoxHandler(&Melvane4Boxes::Show);
        if (started)
            return;
        started = true;
        early = {StartupCopyOfSample(QStringLiteral("early-a.lnf")), StartupCopyOfSample(QStringLiteral("early-b.lnf"))};
        for (const QString& path : early)
            EXPECT_EQ(TestApp().OpenDocumentFile(CString(path)), nullptr) << "queued";
        EXPECT_EQ(TestApp().GetPendingOpens().size(), 2u);
        startedOk = TestApp().InitApplication() && TestApp().InitInstance();
        if (!startedOk)
            return;
        StartupSettleUntil([] { return StartupOpenPaths().size() == 3; });
        // What the start left, kept for its test: the suites that run
        // before it open and close documents of their own.
        atStart.pendingEmpty = TestApp().GetPendingOpens().empty();
        atStart.opens = StartupOpenPaths();
        atStart.scoreDocuments = TestApp().CountDocuments(CMelvane4App::kMaskScore);
        atStart.toolboxMode = Main()->GetToolboxMode();
        atStart.activeViewKind = TestApp().ActiveViewKind(0x3F);
    }
    void SetUp() override
    {
        ASSERT_TRUE(startedOk);
        Melvane4Boxes::Texts().clear();
        Melvane4Boxes::Answer() = IDOK;
    }

    static CMainFrame* Main() { return TestApp().GetMainFrame(); }
    static CDocument* OpenDocument(const QString& path)
    {
        CDocTemplate* score = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
        POSITION pos = score->GetFirstDocPosition();
        while (pos != nullptr)
            if (CDocument* document = score->GetNextDoc(pos); QString::fromUtf8(static_cast<const char*>(document->GetPathName())) == path)
                return document;
        return nullptr;
    }

    static inline bool started = false;
    static inline bool startedOk = false;
    static inline std::vector<QString> early;
    static inline StartupState atStart;
};

} // namespace jx::test
