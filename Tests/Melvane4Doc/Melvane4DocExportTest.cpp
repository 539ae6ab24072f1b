// The score document's MusicXML export, and Save As of type MusicXML.
#include "AfxMessageBox.h"
#include "CMelvane4Doc.h"
#include "Threads/CMacProgressThread.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Opens the sample score, exports it as MusicXML and checks both the text written and that the
// document keeps its path, its unmodified state and its idle state.
const QString kExportTestSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

TEST(Melvane4DocExport, SaveAsMusicXmlWritesThePartAndLeavesTheDocumentAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The flag is global, so its old value is kept and put back at the end of the test.
    const bool progressInline = g_bProgressInline;
    g_bProgressInline = true;
    CMelvane4Doc document;
    ASSERT_TRUE(document.OnOpenDocument(CString(kExportTestSample.toUtf8().constData())));
    const CString target(folder.filePath("minuet.xml").toUtf8().constData());
    EXPECT_TRUE(document.SaveAsType(target, CMelvane4Doc::saveMusicXml, false));
    QFile file(folder.filePath("minuet.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<score-partwise"));
    EXPECT_TRUE(text.contains("<measure"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_NE(document.GetPathName(), target) << "an export is no save";
    EXPECT_FALSE(document.IsBusy());

    // A target in a missing folder makes the export fail, and the document must not be left busy
    // by that. A document without a score refuses too.
    EXPECT_FALSE(document.ExportMusicXml(CString(folder.filePath("no/such/folder/x.xml").toUtf8().constData())));
    EXPECT_FALSE(document.IsBusy());
    CMelvane4Doc empty;
    EXPECT_FALSE(empty.ExportMusicXml(target));
    g_bProgressInline = progressInline;
}

} // namespace
} // namespace jx::test
