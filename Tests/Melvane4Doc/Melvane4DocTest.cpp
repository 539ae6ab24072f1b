// The score document without frames: new scores, LNF files opened and saved
// through a safe replace, the proposed save name, copies of another
// document. Message boxes and file dialogs are answered through their hooks.
#include "AfxMessageBox.h"
#include "Threads/CMacProgressThread.h"
#include "CMelvane4Doc.h"
#include "CPaletteManager.h"
#include "AfxState.h"
#include "CWinApp.h"
#include "Controls/JXQtFileDialog.h"
#include "DocumentRequests.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "Items/CBarlineChunk.h"
#include "Items/CSlurChunkData.h"
#include "ReadOnlyFolder.h"
#include "Skeleton/CSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>


#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Holds the text of each message box shown, shared by the hook and the tests. The list outlives a
// single test, so SetUp empties it, and tests that loop over cases empty it again before each one.
std::vector<std::string>& DocTestBoxes()
{
    static std::vector<std::string> boxes;
    return boxes;
}

// Takes the place of the real box: it stores the text and answers OK at once, so a failing open or
// save returns to the test. The number of stored texts is therefore the number of boxes the user
// would have seen.
int DocTestMessageBox(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    DocTestBoxes().emplace_back(text);
    return IDOK;
}

// An unreadable file and an empty one both give an empty array. Two failed reads would compare
// equal, so the round-trip test also checks the size of what it read.
QByteArray DocTestRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path handed to a document and the path expected back from it both go through this UTF-8
// conversion, so the tests compare like with like.
CString DocTestPath(const QString& path) { return CString(path.toUtf8().constData()); }

const QString kDocTestSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

// The number every barline of the first part shows, system by system.
std::vector<int> DocTestBarNumbers(const CMelvane4Doc& document)
{
    std::vector<int> numbers;
    const CSystemManager& manager = *document.GetScore()->GetPart(0)->GetSystemManager();
    for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
        const CSystem* system = manager.GetSystem(k);
        // Each system adds two entries, its start barline and then its end barline. A missing
        // barline adds -1 instead of being left out, so the entries of two documents stay aligned
        // and front() is the start of the first system.
        for (const CBarlineChunk* barline : {system->GetStartBarline(), system->GetEndBarline()})
            numbers.push_back(barline != nullptr ? barline->GetMeasureNumber() : -1);
    }
    return numbers;
}

// Replaces the process-wide hooks and the settings pointer for one test and puts the earlier
// message box handler and settings back afterwards. Tests can then read the boxes, options and
// dialog proposals from the fixture without touching the user's own settings.
class Melvane4DocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DocTestBoxes().clear();
        previousBox = AfxSetMessageBoxHandler(DocTestMessageBox);
        // GetSettingsApp gives the address of the shared settings pointer. Its old value is kept
        // because the pointer is about to refer to a fixture member, which is destroyed with the
        // test.
        previousOptions = *GetSettingsApp();
        options.CreateMainSet(false);
        // Both options exist before any document runs: opening a score writes its path and folder
        // into them, and the proposed save name reads the folder back.
        options.AddString(optionLastScorePath, false, CString(), false);
        options.AddString(optionLastScoreFolder, false, CString(), false);
        *GetSettingsApp() = &options;
        // No test may wait on a real dialog: unless a test answers, Save As
        // is cancelled.
        AnswerSaveAs(QString());
    }
    void TearDown() override
    {
        // The answerer holds a pointer to this fixture, and the images prompt may hold a reference
        // to a counter local to the finished test. Both are removed here, before anything can call
        // them after their targets are gone.
        JXQtFileDialog::SetAnswerer(nullptr);
        CMelvane4Doc::SetMissingImagesPrompt(nullptr);
        *GetSettingsApp() = previousOptions;
        AfxSetMessageBoxHandler(previousBox);
    }

    // Answers the Save As dialog with the path; records what it proposed.
    void AnswerSaveAs(const QString& path)
    {
        // The path is captured by value because the answer is given later, inside the document's
        // save call. The proposal is recorded before the answer is chosen, so a cancelled dialog
        // counts too, and the size of proposals is the number of dialogs shown. An empty path
        // gives an empty list, which is how cancelling is expressed.
        JXQtFileDialog::SetAnswerer([this, path](const JXQtFileDialog::Request& request, QString&) {
            proposals.push_back(request.folder);
            return path.isEmpty() ? QStringList() : QStringList{path};
        });
    }

    // A fresh folder for each test, since each test gets its own fixture. It is deleted with its
    // contents when the fixture is destroyed, so tests need not remove the files they write.
    QTemporaryDir folder;
    IPropertiesOwner options;
    IPropertiesOwner* previousOptions = nullptr;
    AfxMessageBoxHandler previousBox = nullptr;
    std::vector<QString> proposals;
};

TEST_F(Melvane4DocTest, NewDocumentIsAnUntitledPianoScoreAndIdleAgain)
{
    // The palette manager is shared by the whole process. Putting it into other modes first means
    // that the mode check at the end can only pass because making the document changed it, not
    // because of what an earlier test left behind.
    CPaletteManager::Instance().SetModeFlags(0xFFFFFFFF, 0x100 | 0x800000);
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnNewDocument());
    ASSERT_TRUE(document.HasOwnScore());
    EXPECT_TRUE(document.IsIdle());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.GetPathName().IsEmpty());
    EXPECT_FALSE(document.GetHistory().CanUndo()) << "building the score is no undo step";
    const CScore& score = *document.GetScore();
    ASSERT_EQ(score.GetPartCount(), 1u);
    const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager.GetStaffCount(), 2u);
    EXPECT_EQ(manager.GetSystemCount(), 44u) << "the piano template's columns";
    EXPECT_EQ(CPaletteManager::Instance().GetMode(), kDocModeAutoSpacing)
        << "a new score leaves the select and auto-beaming modes";
}

TEST_F(Melvane4DocTest, EveryDocumentIsBusyWhileTheApplicationIsAndAnInnerScopeKeepsTheFlag)
{
    // The System Manager's Apply holds the application busy, so that no
    // view draws a part whose staves are half changed.
    CMelvane4Doc first, second;
    EXPECT_FALSE(first.IsBusy());
    {
        // The flag belongs to the application, so both documents report busy although neither was
        // touched. The inner scope finds the flag already set and must leave it set when it ends;
        // clearing it there would let views draw during the rest of the outer scope.
        const CApplicationBusy outer;
        EXPECT_TRUE(first.IsBusy());
        EXPECT_TRUE(second.IsBusy());
        { const CApplicationBusy inner; }
        EXPECT_TRUE(first.IsBusy()) << "the outer scope still holds the flag";
    }
    EXPECT_FALSE(first.IsBusy());
    // Checks the request bit itself as well as the document's answer, so that no busy state stays
    // behind for the next test.
    EXPECT_FALSE(HasApplicationRequest(requestBusy));
}

// The sample is opened and saved as a, then a is opened and saved as b, and a is compared with b.
// The sample's own bytes are not compared: the rule is that a file this program wrote reads back
// and is written again unchanged.
TEST_F(Melvane4DocTest, SampleSavedReopenedAndSavedAgainGivesTheSameBytes)
{
    CMelvane4Doc first;
    ASSERT_TRUE(first.OnOpenDocument(DocTestPath(kDocTestSample)));
    EXPECT_TRUE(first.IsIdle());
    EXPECT_EQ(options.GetString(optionLastScorePath), DocTestPath(kDocTestSample));
    EXPECT_EQ(options.GetString(optionLastScoreFolder), DocTestPath(QStringLiteral(MELVANE_SOURCE_DIR "/samples/")));
    const QString a = folder.filePath("a.lnf"), b = folder.filePath("b.lnf");
    ASSERT_TRUE(first.SaveAsType(DocTestPath(a), CMelvane4Doc::saveLnf, false));
    EXPECT_EQ(first.GetPathName(), DocTestPath(a));

    CMelvane4Doc second;
    ASSERT_TRUE(second.OnOpenDocument(DocTestPath(a)));
    // The file does not carry the first measure number: the program's
    // starting number shows, before the round trip as after it.
    EXPECT_EQ(DocTestBarNumbers(first).front(), 1);
    EXPECT_EQ(DocTestBarNumbers(second), DocTestBarNumbers(first));
    ASSERT_TRUE(second.SaveAsType(DocTestPath(b), CMelvane4Doc::saveLnf, false));
    const QByteArray saved = DocTestRead(a);
    // Keeps the comparison below from passing on two empty or failed reads.
    EXPECT_GT(saved.size(), 1000);
    EXPECT_EQ(saved, DocTestRead(b));
    EXPECT_TRUE(DocTestBoxes().empty());
}

TEST_F(Melvane4DocTest, BarNumbersSurviveSaveAsAndReopenFromAnyStartingNumber)
{
    // Neither start is 1, the number the sample shows by default, so a reopened score that fell
    // back to the default would fail. Zero also shows that it counts as a real starting number and
    // not as an unset option.
    for (const int start : {0, 5}) {
        CMelvane4Doc first;
        ASSERT_TRUE(first.OnOpenDocument(DocTestPath(kDocTestSample)));
        first.SetDocumentOption(optionFirstMeasureNumber, start);
        // Carries the changed option to the barlines. The next assertion checks that they show it
        // before anything is saved, so a later mismatch points to saving or reopening.
        first.ApplyOptionsToScore();
        ASSERT_EQ(DocTestBarNumbers(first).front(), start);
        const QString path = folder.filePath(QString("start-%1.lnf").arg(start));
        ASSERT_TRUE(first.SaveAsType(DocTestPath(path), CMelvane4Doc::saveLnf, false));
        CMelvane4Doc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(DocTestPath(path)));
        EXPECT_EQ(DocTestBarNumbers(reopened), DocTestBarNumbers(first)) << start;
    }
}

// One part, one measure, one whole note.
const QByteArray kDocTestMusicXml(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<score-partwise version=\"4.0\"><part-list><score-part id=\"P1\"><part-name>Voice</part-name>"
    "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
    "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
    "</attributes><note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration>"
    "<type>whole</type></note></measure></part></score-partwise>\n");

// Opening and complaining are separate outcomes. A name with another extension is refused silently
// even when its content is a good score, while a file with a known extension and bad content is
// refused with a box. Case does not matter, and a dot in a folder name is not taken for the
// extension.
TEST_F(Melvane4DocTest, ExtensionDecidesWhatOpensAndOnlyBadFilesSpeak)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool opens;
        bool message;
    };
    const QByteArray sample = DocTestRead(kDocTestSample);
    // The damaged case is cut from these bytes and the good cases are written from them, so an
    // unreadable sample must stop the test here rather than show up as odd failures in the table.
    ASSERT_FALSE(sample.isEmpty());
    const std::vector<Case> cases = {
        {"SONG.LNF", sample, true, false},
        {"v1.2/song.lnf", sample, true, false},
        {"song.lnf2", sample, false, false},
        {"song", sample, false, false},
        {"song.lnf.bak", sample, false, false},
        {"damaged.lnf", sample.left(sample.size() / 2), false, true},
        {"text.lnf", QByteArray("not a score at all"), false, true},
        {"hello.xml", kDocTestMusicXml, true, false},
        {"HELLO.XML", kDocTestMusicXml, true, false},
        {"hello.musicxml", kDocTestMusicXml, true, false},
        {"cut.xml", kDocTestMusicXml.left(kDocTestMusicXml.size() / 2), false, true},
        {"timewise.xml", QByteArray("<?xml version=\"1.0\"?><score-timewise/>"), false, true},
    };
    // The import's progress runner works in line here, as in the importer's
    // own tests, so no modal progress window waits on the test.
    const bool progressInline = g_bProgressInline;
    g_bProgressInline = true;
    for (const Case& c : cases) {
        DocTestBoxes().clear();
        const QString path = folder.filePath(c.name);
        // The row "v1.2/song.lnf" needs its subfolder, because opening a file for writing does not
        // create missing folders.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closing writes out buffered content, so the document below reads the whole file.
        file.close();
        CMelvane4Doc document;
        // OnOpenDocument returns a BOOL, for which any nonzero value means success; comparing with
        // FALSE first turns it into a bool that can be matched with the table. The next check
        // requires that a refused file leaves no score at all, not a half-read one.
        EXPECT_EQ(document.OnOpenDocument(DocTestPath(path)) != FALSE, c.opens) << c.name;
        EXPECT_EQ(document.GetScore() != nullptr, c.opens) << c.name;
        EXPECT_EQ(!DocTestBoxes().empty(), c.message) << c.name;
        // Plainly worded and naming the file, without a log line's prefix.
        for (const std::string& box : DocTestBoxes()) {
            EXPECT_NE(box.find(QFileInfo(path).fileName().toStdString()), std::string::npos) << box;
            EXPECT_EQ(box.find("ERROR:"), std::string::npos) << box;
        }
        EXPECT_TRUE(document.IsIdle()) << c.name;
    }
    g_bProgressInline = progressInline;
}

TEST_F(Melvane4DocTest, AMissingFileOfAnyKindIsNamedAsMissing)
{
    // Each of the three kinds gets the same wording and exactly one box, so a missing file is
    // reported as missing whatever its extension. The message quotes the bare name and not the
    // folder: "gone.mid" gives The file "gone.mid" cannot be opened: it does not exist.
    for (const char* name : {"gone.lnf", "gone.xml", "gone.mid"}) {
        DocTestBoxes().clear();
        CMelvane4Doc document;
        EXPECT_FALSE(document.OnOpenDocument(DocTestPath(folder.filePath(name)))) << name;
        ASSERT_EQ(DocTestBoxes().size(), 1u) << name;
        EXPECT_EQ(DocTestBoxes().front(), std::string("The file \"") + name + "\" cannot be opened: it does not exist.");
    }
}

TEST_F(Melvane4DocTest, OnlyAPageNamingAMissingImageAsksAboutImages)
{
    int asked = 0;
    // One counter runs through both openings. It must still be 0 after the plain score, and the 1
    // at the end comes from the score that names an absent image.
    CMelvane4Doc::SetMissingImagesPrompt([&asked](CMelvane4Doc&) { ++asked; });
    CMelvane4Doc plain;
    ASSERT_TRUE(plain.OnOpenDocument(DocTestPath(kDocTestSample)));
    EXPECT_EQ(asked, 0) << "a score that never had page images";

    // Names an image file that does not exist. The score then goes through a save and a second
    // opening, because the question belongs to opening a document.
    plain.GetScore()->GetPart(0)->PageImages().Set(1, "gone.tif", 1, CString(), CString());
    const QString path = folder.filePath("images.lnf");
    ASSERT_TRUE(plain.SaveAsType(DocTestPath(path), CMelvane4Doc::saveLnf, false));
    CMelvane4Doc withImage;
    ASSERT_TRUE(withImage.OnOpenDocument(DocTestPath(path)));
    EXPECT_TRUE(withImage.HasMissingPageImages());
    EXPECT_EQ(asked, 1);
}

TEST_F(Melvane4DocTest, SuggestedSaveNameCutsOnlyTheFileExtensionAndMakesTitlesSafe)
{
    struct Case {
        const char* path;
        const char* folderOption;
        const char* title;
        const char* expected;
    };
    // With a path, only the last component loses its extension: "v1.2/song" keeps its dot and
    // ".hidden" is all name. Without one, folder and title are joined, with a slash added if the
    // folder lacks it. In "../../etc/passwd" the leading dots and each slash become underscores,
    // giving "___.._etc_passwd"; the later dots may stay because no separator is left around them.
    // An empty title gives "Unnamed.lnf", extension included.
    const std::vector<Case> cases = {
        {"/home/u/v1.2/song", "", "", "/home/u/v1.2/song"},
        {"/home/u/v1.2/song.lnf", "", "", "/home/u/v1.2/song"},
        {"/home/u/.config/.hidden", "", "", "/home/u/.config/.hidden"},
        {"", "/scores", "Minuet", "/scores/Minuet"},
        {"", "/scores/", "Op. 2", "/scores/Op. 2"},
        {"", "/scores/", "a/b", "/scores/a_b"},
        {"", "/scores/", "../../etc/passwd", "/scores/___.._etc_passwd"},
        {"", "/scores/", "..", "/scores/__"},
        {"", "/scores/", "line\nbreak", "/scores/line_break"},
        {"", "/scores/", "", "/scores/Unnamed.lnf"},
        {"", "", "", "Unnamed.lnf"},
    };
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnNewDocument());
    for (const Case& c : cases) {
        // Folder and title are set again for each row, also when empty, so no row inherits a value
        // from the one before.
        options.SetString(optionLastScoreFolder, CString(c.folderOption));
        document.GetScore()->SetTitle(CString(c.title));
        EXPECT_EQ(document.SuggestSaveName(CString(c.path), "lnf"), CString(c.expected)) << c.path << " " << c.title;
    }
}

TEST_F(Melvane4DocTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    const QString lockedPath = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(lockedPath));
    const QString target = QDir(lockedPath).filePath("score.lnf");
    ASSERT_TRUE(QFile::copy(kDocTestSample, target));
    // The reference for both failed saves below: whatever happens, the file must still hold
    // exactly these bytes.
    const QByteArray before = DocTestRead(target);

    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(DocTestPath(target)));
    // The test names the document itself, so that OnFileSave has a path and writes in place.
    // Without a name it would show Save As, which the empty proposals list below rules out.
    document.SetPathName(DocTestPath(target), FALSE);
    document.GetScore()->SetTitle("Changed");
    document.SetModifiedFlag(TRUE);
    // Locked only now, since copying the old file in needs a writable folder. As a local object
    // the lock ends before the fixture removes its temporary folder.
    ReadOnlyFolder lock(lockedPath);
    if (lock.Leaks())
        GTEST_SKIP() << "this user can write into a read-only folder";
    // From here on the list counts only what the save itself reports.
    DocTestBoxes().clear();
    document.OnFileSave();
    EXPECT_EQ(DocTestRead(target), before);
    EXPECT_EQ(document.GetPathName(), DocTestPath(target));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(DocTestBoxes().size(), 1u) << "the user is told";
    EXPECT_TRUE(proposals.empty());
    // The old file must be the only one in the folder: a failed replace may not leave a partly
    // written neighbour.
    EXPECT_EQ(QDir(lockedPath).entryList(QDir::Files), QStringList{"score.lnf"});
    // The save is tried again through the function that returns a result, so the failure is seen
    // by a caller as well as by the user.
    EXPECT_FALSE(document.OnSaveDocument(DocTestPath(target)));
    EXPECT_EQ(DocTestRead(target), before);
}

TEST_F(Melvane4DocTest, AScoreTheFormatCannotHoldIsNotSavedOverTheOldFile)
{
    const QString target = folder.filePath("score.lnf");
    ASSERT_TRUE(QFile::copy(kDocTestSample, target));
    // A copy takes over the permissions of its source, which may be read-only. Making it writable
    // ensures that the refusal below comes from the writer and not from the file system.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray before = DocTestRead(target);
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(DocTestPath(target)));
    // A text over the stream's 65535-byte limit makes the writer refuse.
    document.GetScore()->SetTitle(CString(std::string(70000, 'x').c_str()));
    // Set before the save so that the later check can show that a failed save does not clear it;
    // otherwise the user could close the document and lose the change without a question.
    document.SetModifiedFlag(TRUE);
    EXPECT_FALSE(document.SaveAsType(DocTestPath(target), CMelvane4Doc::saveLnf, false));
    EXPECT_EQ(DocTestRead(target), before);
    EXPECT_TRUE(document.IsModified());
    // The failing path must also leave the busy state, or the document would stay blocked after
    // the message.
    EXPECT_TRUE(document.IsIdle());
    EXPECT_EQ(DocTestBoxes().size(), 1u);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"score.lnf"}) << "no temporary file left";
}

TEST_F(Melvane4DocTest, AnImportTheFormatCannotHoldSaysSoWhenOpenedAndWhenSavedAndExportsWhole)
{
    // A part name over the stream's 65535-byte limit: the file opens, but
    // its score cannot become a score file.
    QByteArray content = kDocTestMusicXml;
    // Only the part name grows, to 70000 characters; the XML stays well formed, so the import
    // itself has no reason to fail.
    content.replace("<part-name>Voice</part-name>", "<part-name>" + QByteArray(70000, 'x') + "</part-name>");
    const QString source = folder.filePath("long.musicxml");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const bool progressInline = g_bProgressInline;
    // Needed only while the import runs, so the earlier value is put back right after the file is
    // opened.
    g_bProgressInline = true;
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(DocTestPath(source)));
    g_bProgressInline = progressInline;
    // Opening succeeds and still shows one box: the user learns at once, before working on the
    // score, that it cannot be kept as a score file.
    ASSERT_EQ(DocTestBoxes().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix; the message may go on after it.
    EXPECT_EQ(DocTestBoxes()[0].rfind("The file \"long.musicxml\" was opened, but its score cannot be saved as a score "
                                      "file: a string of 70000 exceeds the format's 65535.", 0),
              0u)
        << DocTestBoxes()[0];

    const QString target = folder.filePath("long.lnf");
    EXPECT_FALSE(document.SaveAsType(DocTestPath(target), CMelvane4Doc::saveLnf, false));
    ASSERT_EQ(DocTestBoxes().size(), 2u);
    EXPECT_EQ(DocTestBoxes()[1], "The file \"" + target.toStdString() +
                                     "\" could not be saved: a string of 70000 exceeds the format's 65535. The file "
                                     "on disk was left as it was. The score can be saved as MusicXML.");
    // There was no file at the target before, so a refused save must not create one either.
    EXPECT_FALSE(QFile::exists(target));
    // The way the messages offer keeps the score whole.
    const QString exported = folder.filePath("long.xml");
    EXPECT_TRUE(document.SaveAsType(DocTestPath(exported), CMelvane4Doc::saveMusicXml, false));
    EXPECT_TRUE(DocTestRead(exported).contains(QByteArray(70000, 'x')));
}

// Walks one document through the states that decide between saving in place and asking: new
// without a path, saved, recognized although it has a path, and saved again. The answerer stays
// installed throughout, so an unwanted dialog would appear as an extra proposal.
TEST_F(Melvane4DocTest, SaveRunsSaveAsForNewAndRecognizedDocumentsOnly)
{
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnNewDocument());
    document.GetScore()->SetTitle("Etude");
    options.SetString(optionLastScoreFolder, DocTestPath(folder.path()));
    // The answer has no extension on purpose. The proposal joins the last folder with the title,
    // "Etude", and the file written is "etude.lnf".
    const QString first = folder.filePath("etude");
    AnswerSaveAs(first);
    document.OnFileSave();
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0], folder.filePath("Etude"));
    EXPECT_EQ(document.GetPathName(), DocTestPath(first + ".lnf")) << "the chosen type's extension is added";
    EXPECT_TRUE(QFile::exists(first + ".lnf"));

    document.OnFileSave();
    EXPECT_EQ(proposals.size(), 1u) << "a saved document saves in place";

    // The mark makes the next save ask again even though a path is known, so a recognized score
    // does not silently replace the file. A successful save removes the mark.
    document.SetRecognized(true);
    const QString second = folder.filePath("recognized.lnf");
    AnswerSaveAs(second);
    document.OnFileSave();
    EXPECT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[1], first) << "the path without its extension";
    EXPECT_FALSE(document.IsRecognized());
    EXPECT_EQ(document.GetPathName(), DocTestPath(second));

    // An empty answer stands for cancelling; path and name must stay those of the last successful
    // save.
    AnswerSaveAs(QString());
    document.OnFileSaveAs();
    EXPECT_EQ(document.GetPathName(), DocTestPath(second)) << "a cancelled dialog changes nothing";
}

TEST_F(Melvane4DocTest, CopyTakesTheWholeScoreOrOnePartWithTheOptions)
{
    CMelvane4Doc source;
    ASSERT_TRUE(source.OnNewDocument());
    CScore& score = *source.GetScore();
    // The added part has one staff and the template's has two, so the staff count below tells
    // which of the two parts was copied.
    score.InsertPart(*source.GetTransaction(), 1);
    score.SetTitle("Duo");
    source.SetDocumentOption(optionFirstMeasureNumber, 5);
    source.SetDocumentOption(8299, 7);

    CMelvane4Doc whole;
    ASSERT_TRUE(whole.CopyFromDocument(&source, nullptr));
    EXPECT_EQ(whole.GetScore()->GetPartCount(), 2u);
    EXPECT_EQ(whole.GetScore()->GetTitle(), CString("Duo"));
    EXPECT_EQ(whole.GetNumberedOption(optionFirstMeasureNumber), 5);
    EXPECT_TRUE(whole.HasOwnScore());
    EXPECT_TRUE(whole.IsIdle());

    CMelvane4Doc second;
    // A null part copies the whole score, as above; a part given here leaves a score holding just
    // that part, now at index 0. The options come along in both cases.
    ASSERT_TRUE(second.CopyFromDocument(&source, score.GetPart(1)));
    ASSERT_EQ(second.GetScore()->GetPartCount(), 1u);
    EXPECT_EQ(second.GetScore()->GetPart(0)->GetSystemManager()->GetStaffCount(), 1u) << "the one-staff part";
    EXPECT_EQ(second.GetInt(8299), 7);
    EXPECT_EQ(second.GetDocumentOption(8299), 7) << "the score model reads the copied options";
    EXPECT_FALSE(score.GetPart(0)->IsCopyMarked()) << "the source keeps its marks";
    EXPECT_FALSE(score.GetPart(1)->IsCopyMarked());
    // Without a source the copy is refused by its return value, even on a document that already
    // has a score.
    EXPECT_FALSE(whole.CopyFromDocument(nullptr, nullptr));
}

TEST_F(Melvane4DocTest, ACopyOfAScoreTheFormatCannotHoldNamesTheScoreAndWhy)
{
    CMelvane4Doc source;
    ASSERT_TRUE(source.OnNewDocument());
    // The document has no path, so this title is the name the failure text can quote.
    source.SetTitle("Long.lnf");
    // More spans than one staff's record of a score file can list.
    CStaff& staff = *source.GetScore()->GetPart(0)->GetSystemManager()->GetStaff(0);
    // Each span gets its own id from the document. The assertion inside the loop makes sure that
    // all 16400 are really on the staff, because the message checked below states that number.
    for (int k = 0; k < 16400; ++k)
        ASSERT_TRUE(staff.AddLongChunkData(new CSlurChunkData(source.NextObjectId())));
    // Runs the copy once for the whole score (null) and once for the single part; both must fail
    // with the same explanation. The cast gives the list one element type, as a bare nullptr
    // beside a CPart pointer would not compile.
    for (CPart* part : {static_cast<CPart*>(nullptr), source.GetScore()->GetPart(0)}) {
        CMelvane4Doc copy;
        CString failure;
        EXPECT_FALSE(copy.CopyFromDocument(&source, part, &failure));
        const std::string text(static_cast<const char*>(failure));
        // The start and the end of the text are checked separately, which leaves open how the part
        // is named between them.
        EXPECT_EQ(text.rfind("A new document cannot be made from the score \"Long.lnf\": staff 1 of the part ", 0), 0u)
            << text;
        EXPECT_NE(text.find("16400 slurs, beams, ties and other spans, more than one staff of a score file can list. "
                            "The score can be saved as MusicXML."),
                  std::string::npos)
            << text;
    }
}


// ---- Document options ----------------------------------------------------------------

// The program's stored value of one option, removed again at the end.
class DocTestStoredOption {
public:
    DocTestStoredOption(const char* key, int value) : m_key(key) { AfxGetApp()->WriteProfileInt("Settings", key, value); }
    // A null value deletes the entry, so later tests and the program itself find no trace of it,
    // also when the test ends early through a failed assertion.
    ~DocTestStoredOption() { AfxGetApp()->WriteProfileString("Settings", m_key, nullptr); }
    // A copy would delete the entry when it was destroyed, while the first object still relies on
    // it.
    DocTestStoredOption(const DocTestStoredOption&) = delete;
    DocTestStoredOption& operator=(const DocTestStoredOption&) = delete;

private:
    // Keeps the pointer and not the text, so the key must outlive the object; a string literal
    // does.
    const char* m_key;
};

TEST_F(Melvane4DocTest, NewDocumentsTakeTheProgramsStoredOptionsAndFilesKeepTheirOwn)
{
    CMelvane4Doc plain;
    ASSERT_TRUE(plain.OnNewDocument());
    EXPECT_EQ(plain.GetPrefInt(optionPartNames), 5) << "\"Don't show\"";
    EXPECT_EQ(plain.GetDocumentOption(optionPartNames), 5) << "the score model reads the same";
    EXPECT_EQ(plain.GetDocumentOption(8252), 1) << "a switch reads 1";
    EXPECT_EQ(plain.GetInt(optionMeasureNumbersWhileOff), 2);

    plain.SetDocumentOption(optionPartNames, 2);
    // Option 8252 is a switch: 7 is stored, GetPrefBool reads it as on and the score model reads
    // 1. Option values that are choices, such as the 2 above, come through unchanged.
    plain.SetDocumentOption(8252, 7);
    EXPECT_EQ(plain.GetPrefInt(optionPartNames), 2);
    EXPECT_FALSE(plain.GetPrefBool(8252) == FALSE);
    EXPECT_EQ(plain.GetDocumentOption(8252), 1);
    const QString path = folder.filePath("options.lnf");
    ASSERT_TRUE(plain.SaveAsType(DocTestPath(path), CMelvane4Doc::saveLnf, false));

    // Key: the id in lower-case hexadecimal.
    DocTestStoredOption stored("2030", 1);
    // Created after the stored value was written, so it starts with 1 in place of the built-in 5.
    // The file saved before that holds 2 and must still give 2 when opened below, so the order is
    // file, then program, then built-in value.
    CMelvane4Doc fresh;
    ASSERT_TRUE(fresh.OnNewDocument());
    EXPECT_EQ(fresh.GetPrefInt(optionPartNames), 1);
    EXPECT_EQ(fresh.GetDocumentOption(optionPartNames), 1);

    CMelvane4Doc opened;
    ASSERT_TRUE(opened.OnOpenDocument(DocTestPath(path)));
    EXPECT_EQ(opened.GetPrefInt(optionPartNames), 2) << "the file's value, whatever the program says";
    EXPECT_EQ(opened.GetDocumentOption(optionPartNames), 2);
    EXPECT_EQ(opened.GetDocumentOption(8252), 1);
}

// ---- Request bits -------------------------------------------------------------------------

class Melvane4DocRequestTest : public Melvane4DocTest {
protected:
    // Runs the base set-up first, then clears the application's request bits and replaces each
    // road a new document can take with a hook that only notes its name. The tests thus see which
    // road was chosen without recognizing images or reading MIDI.
    void SetUp() override
    {
        Melvane4DocTest::SetUp();
        ApplicationRequests() = 0;
        CMelvane4Doc::NewDocumentRoads roads;
        roads.recognizeImages = [this](CMelvane4Doc&) { return Took("recognize"); };
        roads.convertMidi = [this](CMelvane4Doc& document) {
            // The score is tested first, so a conversion started on a document without a score
            // notes nothing and fails the case: the document must be given its score before this
            // road is called.
            return document.GetScore() != nullptr && Took("convert");
        };
        roads.newMidiDocument = [this](CMelvane4Doc&, bool drumTrack) {
            return Took(drumTrack ? "drum track" : "midi");
        };
        // Unlike the other roads this one returns a document, since a recovered score opens as a
        // document of its own. Null means that nothing could be opened.
        roads.openRecoveryFile = [this]() -> CDocument* {
            taken.push_back("recovery");
            return recovered;
        };
        roads.nextRecoveryStep = [this] { taken.push_back("next recovery"); };
        // Installing a set returns the one it replaces, which TearDown hands back.
        previousRoads = CMelvane4Doc::SetNewDocumentRoads(std::move(roads));
    }
    void TearDown() override
    {
        // The hooks refer to this fixture, so they must be gone before it is destroyed.
        CMelvane4Doc::SetNewDocumentRoads(std::move(previousRoads));
        ApplicationRequests() = 0;
        Melvane4DocTest::TearDown();
    }
    // Notes the road and returns the outcome the test has chosen, so one hook serves for both
    // success and failure.
    bool Took(const char* road)
    {
        taken.push_back(road);
        return succeed;
    }

    std::vector<std::string> taken;
    bool succeed = true;
    CDocument* recovered = nullptr;
    CMelvane4Doc::NewDocumentRoads previousRoads;
};

TEST_F(Melvane4DocRequestTest, EachRequestBitSendsTheNewDocumentDownItsRoadAndIsConsumed)
{
    struct Case {
        std::uint32_t bits;
        bool succeed;
        const char* road;
        BOOL made;
        std::uint32_t left;
        // A score no file holds (recognized, converted) is offered for saving.
        bool modified;
    };
    // On success only the bits of the road taken are cleared: recognize with 0x8010 leaves 0x8010.
    // On failure nothing is left. When recognize and convert are both set, recognize goes first
    // and convert stays for the next new document. The two drum bits share a road and are cleared
    // together. The quiet bit chooses no road, so an ordinary score is made and the bit stays.
    const std::vector<Case> cases = {
        {requestRecognize | 0x8000 | 0x10, true, "recognize", TRUE, 0x8010, true},
        {requestRecognize | 0x8000 | 0x10, false, "recognize", FALSE, 0, false},
        {requestConvertMidi | requestRecognize, true, "recognize", TRUE, requestConvertMidi, true},
        {requestConvertMidi, true, "convert", TRUE, 0, true},
        {requestConvertMidi, false, "convert", FALSE, 0, false},
        {requestEmptyMidi, true, "midi", TRUE, 0, false},
        {requestDrumPatternEdit | requestDrumPatternRecord, true, "drum track", TRUE, 0, false},
        {requestDrumPatternEdit, false, "drum track", FALSE, 0, false},
        {requestDrumPatternRecord, true, "drum track", TRUE, 0, false},
        {requestQuietFiles, true, nullptr, TRUE, requestQuietFiles, false},
    };
    for (const Case& c : cases) {
        taken.clear();
        succeed = c.succeed;
        // Set just before the document is made, because OnNewDocument reads and consumes these
        // bits.
        ApplicationRequests() = c.bits;
        CMelvane4Doc document;
        EXPECT_EQ(document.OnNewDocument(), c.made) << std::hex << c.bits;
        EXPECT_EQ(taken, c.road != nullptr ? std::vector<std::string>{c.road} : std::vector<std::string>{})
            << std::hex << c.bits;
        EXPECT_EQ(ApplicationRequests(), c.left) << std::hex << c.bits;
        // The mark follows the request and not the outcome: in the second row recognition fails
        // and the document is still marked.
        EXPECT_EQ(document.IsRecognized(), (c.bits & requestRecognize) != 0) << std::hex << c.bits;
        EXPECT_EQ(document.IsModified() != FALSE, c.modified) << std::hex << c.bits;
        EXPECT_TRUE(document.IsIdle());
    }
    EXPECT_EQ(CPaletteManager::Instance().GetMode() & 0xC00000, kDocModeAutoSpacing);
}

TEST_F(Melvane4DocRequestTest, ARequestWithoutItsRoadMakesNoDocument)
{
    // An empty set leaves each road without a hook. The set returned here is ignored, because the
    // fixture already keeps the one TearDown restores.
    CMelvane4Doc::SetNewDocumentRoads({});
    // The extra bit 0x2000 beside recognize shows that a request that cannot be served clears all
    // bits, so no leftover can steer the next new document. The casts give the list one element
    // type.
    for (const std::uint32_t bits : {requestRecognize | 0x2000u, static_cast<std::uint32_t>(requestConvertMidi),
                                     static_cast<std::uint32_t>(requestEmptyMidi),
                                     static_cast<std::uint32_t>(requestRecovery)}) {
        ApplicationRequests() = bits;
        CMelvane4Doc document;
        EXPECT_FALSE(document.OnNewDocument()) << std::hex << bits;
        EXPECT_EQ(ApplicationRequests(), 0u) << std::hex << bits;
    }
}

TEST_F(Melvane4DocRequestTest, ARecoveryFileOpensAsItsOwnDocumentUnnamedAndModified)
{
    const QString path = folder.filePath("recover0001.lnf");
    ASSERT_TRUE(QFile::copy(kDocTestSample, path));
    CMelvane4Doc restored;
    recovered = &restored;
    // Swapping in an empty set is the way to get hold of the current one; after its recovery hook
    // is changed the set is installed again, with the other hooks kept.
    CMelvane4Doc::NewDocumentRoads roads = CMelvane4Doc::SetNewDocumentRoads({});
    roads.openRecoveryFile = [&]() -> CDocument* {
        taken.push_back("recovery");
        return restored.OnOpenDocument(DocTestPath(path)) ? &restored : nullptr;
    };
    CMelvane4Doc::SetNewDocumentRoads(roads);
    // Given a path beforehand, so that the empty path checked below proves that the recovery
    // request took it away.
    restored.SetPathName(DocTestPath(path), FALSE);

    ApplicationRequests() = requestRecovery;
    CMelvane4Doc asking;
    // False is the expected answer even when recovery works: the score lives in the other
    // document, and the one that asked is not needed.
    EXPECT_FALSE(asking.OnNewDocument()) << "the asking document goes";
    EXPECT_EQ(taken, std::vector<std::string>{"recovery"});
    EXPECT_TRUE(restored.IsFromRecovery());
    EXPECT_TRUE(restored.GetPathName().IsEmpty());
    // With neither a name nor a clean state, the restored score is offered for saving under a name
    // the user chooses instead of into the recovery file.
    EXPECT_TRUE(restored.IsModified());
    EXPECT_EQ(ApplicationRequests(), 0u);

    // A recovery file that does not open offers the next one.
    taken.clear();
    // With the file gone the hook returns null, and the request must go on to the next recovery
    // step, after the failed attempt and not in place of it.
    QFile::remove(path);
    ApplicationRequests() = requestRecovery;
    CMelvane4Doc again;
    EXPECT_FALSE(again.OnNewDocument());
    EXPECT_EQ(taken, (std::vector<std::string>{"recovery", "next recovery"}));
}

TEST_F(Melvane4DocRequestTest, QuietOpeningAsksNothingAboutMissingImages)
{
    int asked = 0;
    CMelvane4Doc::SetMissingImagesPrompt([&asked](CMelvane4Doc&) { ++asked; });
    CMelvane4Doc source;
    ASSERT_TRUE(source.OnOpenDocument(DocTestPath(kDocTestSample)));
    source.GetScore()->GetPart(0)->PageImages().Set(1, "gone.tif", 1, CString(), CString());
    const QString path = folder.filePath("images.lnf");
    ASSERT_TRUE(source.SaveAsType(DocTestPath(path), CMelvane4Doc::saveLnf, false));
    // Set only for the second opening. The file names the same absent image that makes an ordinary
    // opening ask once, so a count of 0 is due to this bit.
    ApplicationRequests() = requestQuietFiles;
    CMelvane4Doc quiet;
    ASSERT_TRUE(quiet.OnOpenDocument(DocTestPath(path)));
    EXPECT_EQ(asked, 0);
    // Quiet opening only holds back the question; it does not mark the document as recovered.
    EXPECT_FALSE(quiet.IsFromRecovery());
}

} // namespace
} // namespace jx::test
