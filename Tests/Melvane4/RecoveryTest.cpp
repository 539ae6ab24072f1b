// A run killed in the middle of editing, and the next start that offers its
// autosave copy: both runs are children made afresh from this executable and
// share one autosave folder.
#include "AfxMessageBox.h"
#include "CAutosave.h"
#include "CMainFrame.h"
#include "CMelvane4Doc.h"
#include "Controls/JXQtFileDialog.h"
#include "Document/CDocTemplate.h"
#include "JXQtTaskEvent.h"
#include "Melvane4TestApp.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CScore.h"

#include <QDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// The score documents of the application.
std::vector<CMelvane4Doc*> RecoveryDocuments()
{
    std::vector<CMelvane4Doc*> documents;
    CDocTemplate* score = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
    POSITION pos = score != nullptr ? score->GetFirstDocPosition() : nullptr;
    while (pos != nullptr)
        if (auto* document = dynamic_cast<CMelvane4Doc*>(score->GetNextDoc(pos)))
            documents.push_back(document);
    return documents;
}

// Runs the application; once its event loop runs, the check is polled until
// it answers true, which ends the child's own way.
int RecoveryRunUntil(const std::function<bool()>& check)
{
    auto* poll = new QTimer(&TestApp());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, check] {
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        if (check())
            poll->stop();
    });
    poll->start(50);
    return RunMelvaneApplication(TestApp());
}

std::int32_t RecoveryTempo(const CMelvane4Doc& document)
{
    std::int32_t beat = 0, dots = 0, rate = 0;
    document.GetScore()->GetDefaultTempo(beat, dots, rate);
    return rate;
}

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A child inherits the folder of the test that made it.
        const char* inherited = std::getenv("MELVANE_TEST_TEMP");
        shared = inherited != nullptr ? QString::fromLocal8Bit(inherited) : SandboxFolder() + QStringLiteral("/shared-temp");
        QDir().mkpath(shared);
        setenv("MELVANE_TEST_TEMP", shared.toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        unsetenv("MELVANE_TEST_TEMP");
        unsetenv("MELVANE_TEST_ARGS");
    }
    QStringList Copies() const
    {
        return QDir(shared + "/Autosave").entryList({QStringLiteral("recover*.lnf")}, QDir::Files, QDir::Name);
    }

    QString shared;
};

TEST_F(RecoveryTest, AKilledRunsWorkComesBackUntitledAndModifiedAtItsLastCopy)
{
    // Every third step is saved; the fourth edit is lost with the run.
    const auto crashingRun = [] {
        RecoveryRunUntil([] {
            const std::vector<CMelvane4Doc*> documents = RecoveryDocuments();
            if (documents.empty() || documents[0]->GetScore() == nullptr)
                return false;
            SetProgramOption(optionAutosaveRule, 1);
            SetProgramOption(optionAutosaveActions, 3);
            CMelvane4Doc& document = *documents[0];
            for (std::int32_t rate = 61; rate <= 64; ++rate)
                document.GetScore()->SetDefaultTempo(*document.GetTransaction(), 4, 0, rate);
            std::fflush(stderr);
            std::raise(SIGKILL);
            return true;
        });
        _exit(0);
    };
    EXPECT_EXIT(crashingRun(), ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(Copies().size(), 1) << "the killed run left its copy";
    const QString crashedCopy = Copies()[0];

    setenv("MELVANE_TEST_ARGS", "-v", 1);
    const auto nextStart = [] {
        AfxSetMessageBoxHandler(&Melvane4Boxes::Show);
        Melvane4Boxes::Answer() = IDYES;
        // Save As of the reopened work is cancelled.
        JXQtFileDialog::SetAnswerer([](const JXQtFileDialog::Request&, QString&) { return QStringList(); });
        const int code = RecoveryRunUntil([] {
            const std::vector<CMelvane4Doc*> documents = RecoveryDocuments();
            if (documents.size() != 1 || documents[0]->IsFromRecovery())
                return false;
            CMelvane4Doc& document = *documents[0];
            const QString ownCopy = QString::fromUtf8(
                static_cast<const char*>(CAutosave::GetAutosaveFolder() + document.GetAutosave().GetFileName()));
            std::fprintf(stderr, "asked: %d\nuntitled: %d\nmodified: %d\ntempo: %d\nown copy: %d\n",
                         static_cast<int>(Melvane4Boxes::Texts().size()),
                         document.GetPathName().IsEmpty() ? 1 : 0, document.IsModified() ? 1 : 0,
                         static_cast<int>(RecoveryTempo(document)), QFile::exists(ownCopy) ? 1 : 0);
            std::fflush(stderr);
            _exit(0);
            return true;
        });
        _exit(code == 0 ? 2 : code);
    };
    EXPECT_EXIT(nextStart(), ::testing::ExitedWithCode(0),
                "asked: 2\nuntitled: 1\nmodified: 1\ntempo: 63\nown copy: 1");
    EXPECT_FALSE(Copies().contains(crashedCopy)) << "the old copy went once the new one existed";
}

} // namespace
} // namespace jx::test
