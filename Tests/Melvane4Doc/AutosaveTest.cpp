// Autosave copies of score documents and the recovery of copies a crashed
// run left behind. The recovery question is answered through the message
// box hook; the reopening stands in for the application's File New.
#include "AfxMessageBox.h"
#include "CAutosave.h"
#include "CMelvane4Doc.h"
#include "Operations/CMultiOperation.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CScore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Checks when a document writes its autosave copy, how copies are numbered and locked, and what
// happens to copies found without a lock. The fixture installs its own options and message box
// handler and empties the autosave folder. Documents then take a file name, save through counted
// actions, timer calls or a direct Save, and drop the copy when destroyed. Recovery runs from
// RecoverNextFile through the question to the installed opener, which fetches the pending path and
// hands it to AdoptRecoveredFile.
const QString kAutosaveTestSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

struct AutosaveBoxes {
    std::vector<std::string> texts;
    int answer = IDYES;
};

// The handler is a plain function with no object to reach, so its record and its answer live in a
// static that SetUp resets for each test.
AutosaveBoxes& AutosaveTestBoxes()
{
    static AutosaveBoxes boxes;
    return boxes;
}

int AutosaveTestMessageBox(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    AutosaveTestBoxes().texts.emplace_back(text);
    return AutosaveTestBoxes().answer;
}

class AutosaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AutosaveTestBoxes() = AutosaveBoxes();
        previousBox = AfxSetMessageBoxHandler(AutosaveTestMessageBox);
        previousOptions = *GetSettingsApp();
        options.CreateMainSet(false);
        options.AddInt(optionAutosaveRule, false, 0);
        options.AddInt(optionAutosaveMinutes, false, 5);
        options.AddInt(optionAutosaveActions, false, 30);
        options.AddInt(optionAutosaveLastNumber, false, 0);
        *GetSettingsApp() = &options;
        // File names are appended to this string directly, so it has to end in a separator. The
        // folder is emptied because a leftover copy would shift the numbers and be offered for
        // recovery.
        folder = QString::fromUtf8(static_cast<const char*>(CAutosave::GetAutosaveFolder()));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        CAutosave::ResetRecoveryAnswer();
    }
    // The opener goes first because it captures the fixture. The reopened documents are destroyed
    // while the test's options are still installed, and their copies go with them.
    void TearDown() override
    {
        CAutosave::SetRecoveryOpener(nullptr);
        CAutosave::ResetRecoveryAnswer();
        opened.clear();
        *GetSettingsApp() = previousOptions;
        AfxSetMessageBoxHandler(previousBox);
    }

    // EXPECT_TRUE is used since an ASSERT macro cannot return from a function with a result.
    std::unique_ptr<CMelvane4Doc> NewDocument()
    {
        auto document = std::make_unique<CMelvane4Doc>();
        EXPECT_TRUE(document->OnNewDocument());
        return document;
    }
    // The name is known before a copy is written, so a test can also use the path to show that no
    // copy exists yet.
    QString CopyPath(const CMelvane4Doc& document) const
    {
        return folder + QString::fromUtf8(static_cast<const char*>(const_cast<CMelvane4Doc&>(document).GetAutosave().GetFileName()));
    }
    // A copy that a crashed run left: the sample under a copy's name.
    QString PlantCopy(const char* name)
    {
        // QFile::copy refuses to overwrite, so each name can be planted once per test. No lock
        // file is made, which is what marks the copy as left by a crash.
        const QString path = folder + name;
        EXPECT_TRUE(QFile::copy(kAutosaveTestSample, path));
        return path;
    }
    // The application's File New with the recovery request: the copy opens
    // as a document of its own.
    void InstallOpener()
    {
        // The path arrives through GetPendingRecoveryPath, not as an argument. A document is
        // stored even if opening failed, so the size of opened counts the calls, and keeping a
        // document alive keeps its new copy on disk.
        CAutosave::SetRecoveryOpener([this] {
            auto document = std::make_unique<CMelvane4Doc>();
            const CString path = CAutosave::GetPendingRecoveryPath();
            if (document->OnOpenDocument(path))
                document->AdoptRecoveredFile(path);
            opened.push_back(std::move(document));
        });
    }

    IPropertiesOwner options;
    IPropertiesOwner* previousOptions = nullptr;
    AfxMessageBoxHandler previousBox = nullptr;
    QString folder;
    std::vector<std::unique_ptr<CMelvane4Doc>> opened;
};

TEST_F(AutosaveTest, TheSaveRuleDecidesWhichCountSaves)
{
    struct Case {
        int rule, minutes, actions;
        int actionsCounted, minutesCounted;
        bool saved;
    };
    // The rows sit on both sides of each limit: with rule 1, 29 of 30 actions save nothing and 30
    // do. The last row shows that stored minutes of 0 act as 1 too.
    const Case cases[] = {
        {1, 5, 30, 29, 100, false},  // actions only: minutes never save
        {1, 5, 30, 30, 0, true},
        {0, 5, 30, 100, 4, false},   // minutes only
        {0, 5, 30, 0, 5, true},
        {2, 5, 30, 29, 4, false},    // whichever comes first, counted apart
        {2, 5, 30, 30, 0, true},
        {2, 5, 30, 0, 5, true},
        {3, 5, 30, 300, 300, false}, // never
        {1, 5, 0, 1, 0, true},       // a stored 0 acts as 1
        {0, 0, 30, 0, 1, true},
    };
    for (const Case& c : cases) {
        options.SetInt(optionAutosaveRule, c.rule);
        options.SetInt(optionAutosaveMinutes, c.minutes);
        options.SetInt(optionAutosaveActions, c.actions);
        auto document = NewDocument();
        for (int k = 0; k < c.actionsCounted; ++k)
            document->GetAutosave().CountAction();
        for (int k = 0; k < c.minutesCounted; ++k)
            document->OnViewTimer(1);
        // Timer 1 has counted the minutes; timer 5 follows once both counts stand, and the copy is
        // looked for after it.
        document->OnViewTimer(5);
        EXPECT_EQ(QFileInfo::exists(CopyPath(*document)), c.saved)
            << "rule " << c.rule << " actions " << c.actionsCounted << " minutes " << c.minutesCounted;
    }
}

TEST_F(AutosaveTest, PushedUndoneAndRedoneStepsCountAndEveryThirtiethSaves)
{
    options.SetInt(optionAutosaveRule, 1);
    auto document = NewDocument();
    const QString copy = CopyPath(*document);
    // 28 pushes and one undo make 29, and the redo makes 30. After the copy is removed, 29 more
    // pushes reach 59 and the next one reaches 60.
    for (int k = 0; k < 28; ++k)
        document->GetHistory().Push(std::make_unique<CMultiOperation>("Edit"));
    EXPECT_TRUE(document->GetHistory().Undo());
    EXPECT_FALSE(QFileInfo::exists(copy)) << "29 counted";
    EXPECT_TRUE(document->GetHistory().Redo());
    ASSERT_TRUE(QFileInfo::exists(copy)) << "the 30th counted step saves";
    QFile::remove(copy);
    for (int k = 0; k < 29; ++k)
        document->GetHistory().Push(std::make_unique<CMultiOperation>("Edit"));
    EXPECT_FALSE(QFileInfo::exists(copy));
    document->GetHistory().Push(std::make_unique<CMultiOperation>("Edit"));
    EXPECT_TRUE(QFileInfo::exists(copy)) << "and the 60th";

    CMelvane4Doc reread;
    ASSERT_TRUE(reread.OnOpenDocument(CString(copy.toUtf8().constData())));
    EXPECT_EQ(reread.GetScore()->GetTitle(), document->GetScore()->GetTitle());
}

TEST_F(AutosaveTest, FileNumbersFollowOnWrapAndSkipCopiesOthersHold)
{
    // 9999 is the last four-digit number, so the next name is recover0000. Rule 3 keeps the counts
    // from saving, which leaves only the numbering to look at.
    options.SetInt(optionAutosaveLastNumber, 9999);
    options.SetInt(optionAutosaveRule, 3);
    auto first = NewDocument();
    EXPECT_EQ(first->GetAutosave().GetFileName(), CString("recover0000.lnf"));
    EXPECT_EQ(options.GetInt(optionAutosaveLastNumber), 0) << "numbers are taken even when nothing saves";
    auto second = NewDocument();
    EXPECT_EQ(second->GetAutosave().GetFileName(), CString("recover0001.lnf"));

    // A crashed run's copy waits for recovery; another instance holds 3.
    PlantCopy("recover0002.lnf");
    QLockFile other(folder + "recover0003.lnf.lock");
    ASSERT_TRUE(other.tryLock(0));
    // 0 and 1 belong to living documents, 2 has a copy and 3 a foreign lock, so 4 is the first
    // free number.
    auto third = NewDocument();
    EXPECT_EQ(third->GetAutosave().GetFileName(), CString("recover0004.lnf"));
    EXPECT_TRUE(QFileInfo::exists(folder + "recover0002.lnf"));

    // Closing a document removes its copy.
    ASSERT_TRUE(third->GetAutosave().Save());
    // The path is taken while the document still exists, because CopyPath asks it for the name.
    // The direct Save wrote the copy although rule 3 is set.
    const QString copy = CopyPath(*third);
    ASSERT_TRUE(QFileInfo::exists(copy));
    third.reset();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(copy + ".lock"));
}

TEST_F(AutosaveTest, AFailingWriteKeepsThePreviousCopy)
{
    auto document = NewDocument();
    ASSERT_TRUE(document->GetAutosave().Save());
    QFile file(CopyPath(*document));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // A title longer than one record can hold makes the writer refuse.
    document->GetScore()->SetTitle(CString(std::string(70000, 'x').c_str()));
    EXPECT_FALSE(document->GetAutosave().Save());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(AutosaveTest, OnlyCrashedCopiesAreOfferedAndReopenedUntitledAndModified)
{
    const QString crashed = PlantCopy("recover0007.lnf");
    const QString live = PlantCopy("recover0008.lnf");
    // The lock held here is what sets this copy apart from the crashed one.
    QLockFile liveLock(live + ".lock");
    ASSERT_TRUE(liveLock.tryLock(0));
    QFile notes(folder + "notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    InstallOpener();

    ASSERT_TRUE(CAutosave::HasRecoveryFiles());
    CAutosave::RecoverNextFile();
    ASSERT_EQ(AutosaveTestBoxes().texts.size(), 1u);
    EXPECT_NE(AutosaveTestBoxes().texts[0].find("ended abnormally"), std::string::npos);
    ASSERT_EQ(opened.size(), 1u);
    CMelvane4Doc& reopened = *opened[0];
    EXPECT_TRUE(reopened.GetPathName().IsEmpty());
    EXPECT_TRUE(reopened.IsModified());
    EXPECT_TRUE(reopened.IsFromRecovery());
    EXPECT_TRUE(QFileInfo::exists(CopyPath(reopened))) << "the work is safe in the new copy";
    EXPECT_FALSE(QFileInfo::exists(crashed)) << "before the old copy goes";

    // The live instance's copy and other files are never offered or touched.
    EXPECT_FALSE(CAutosave::HasRecoveryFiles());
    CAutosave::RecoverNextFile();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(AutosaveTestBoxes().texts.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(folder + "notes.txt"));
}

TEST_F(AutosaveTest, ACopyStaysWhenTheReopenedWorkCannotBeSaved)
{
    const QString crashed = PlantCopy("recover0007.lnf");
    // The oversized title is set between opening and adopting, so the save that adopting tries
    // fails and the crashed copy must stay.
    CAutosave::SetRecoveryOpener([this] {
        auto document = std::make_unique<CMelvane4Doc>();
        const CString path = CAutosave::GetPendingRecoveryPath();
        ASSERT_TRUE(document->OnOpenDocument(path));
        document->GetScore()->SetTitle(CString(std::string(70000, 'x').c_str()));
        document->AdoptRecoveredFile(path);
        opened.push_back(std::move(document));
    });
    CAutosave::RecoverNextFile();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(crashed));
    CAutosave::RecoverNextFile();
    EXPECT_EQ(opened.size(), 1u) << "a kept copy is not offered again in this run";
}

TEST_F(AutosaveTest, AnsweringNoDeletesOnlyTheFirstCopyAndStops)
{
    const QString first = PlantCopy("recover0003.lnf");
    const QString second = PlantCopy("recover0005.lnf");
    InstallOpener();
    AutosaveTestBoxes().answer = IDNO;
    // Copy 3 comes before copy 5; the No deletes it, and one call goes no further, so the opener
    // is never run.
    CAutosave::RecoverNextFile();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_TRUE(opened.empty());
}

} // namespace
} // namespace jx::test
