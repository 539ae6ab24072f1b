/*
 * Checks the filter tables and the open and save calls of JXQtFileDialog without showing a dialog.
 * FileDialogAnswers installs an answerer that records each request and replies with prepared files
 * and a filter text. The calls turn filter bits into texts on the way in, and the save call turns
 * the chosen text back into a bit on the way out.
 */
#include "Controls/JXQtFileDialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// Answers every dialog from a prepared reply and keeps the requests.
class FileDialogAnswers {
public:
    explicit FileDialogAnswers(QStringList files, QString chosenFilter = {})
        : m_files(std::move(files)), m_chosenFilter(std::move(chosenFilter))
    {
        // The answerer captures this, so the object must stay where it is while installed. The
        // previous answerer is kept and put back by the destructor, which lets one test install
        // several in turn.
        m_previous = JXQtFileDialog::SetAnswerer([this](const JXQtFileDialog::Request& request, QString& chosen) {
            requests.push_back(request);
            // A null text means the user kept the preselected filter, while an empty but non-null
            // one is passed on as it is. The save cases rely on this: "" must reach the dialog
            // code as an unknown filter.
            chosen = m_chosenFilter.isNull() ? request.selectedFilter : m_chosenFilter;
            return m_files;
        });
    }
    ~FileDialogAnswers() { JXQtFileDialog::SetAnswerer(std::move(m_previous)); }

    std::vector<JXQtFileDialog::Request> requests;

private:
    QStringList m_files;
    QString m_chosenFilter;
    JXQtFileDialog::Answerer m_previous;
};

TEST(JXQtFileDialogFilters, MasksPickTableEntriesInTableOrder)
{
    struct Case {
        unsigned mask;
        const char* filter;
    };
    // The table order is not the order of the bits: 0x8000 comes before 0x1, and 0x80000 before
    // 0x4. A mask of 0 or of 0x10 alone names no entry and gives an empty filter.
    const Case cases[] = {
        {0x2 | 0x1, "Melvane Files (*.lnf);;All Files (*.*, *)"},
        {0x1 | 0x8000, "VST plugins (*.dll *.so);;All Files (*.*, *)"},
        {0x80000 | 0x4, "MIDI Files (*.rmi *.mid);;Soundfont (*.sf2)"},
        {0x10, ""},
        {0, ""},
        {0x400, "Tiff Uncompressed (*.tif *.tiff)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JXQtFileDialog::BuildFilter(c.mask), QString::fromUtf8(c.filter)) << std::hex << c.mask;
    // Every bit but 0x10 names one entry: 19 in all.
    EXPECT_EQ(JXQtFileDialog::BuildFilter(0xFFFFFFFFu).split(";;").size(), 19);
}

TEST(JXQtFileDialogFilters, FilterBitFindsTheEntryOrAllFiles)
{
    EXPECT_EQ(JXQtFileDialog::FilterBit("Bitmap (*.bmp)"), 0x4000u);
    EXPECT_EQ(JXQtFileDialog::FilterBit("Music XML (*.xml *.musicxml)"), 0x20u);
    // A text that is not in the table, the empty one included, falls back to bit 1, the entry for
    // all files.
    EXPECT_EQ(JXQtFileDialog::FilterBit("Something else (*.x)"), 1u);
    EXPECT_EQ(JXQtFileDialog::FilterBit(""), 1u);
}

TEST(JXQtFileDialogSeam, OpenAsksWithTitleFiltersAndFolder)
{
    FileDialogAnswers answers({"/tmp/score.lnf"});
    // Mask 0x3 offers two entries and 0x2 preselects one of them.
    EXPECT_EQ(JXQtFileDialog::GetOpenFileName(0x3, 0x2, "/tmp"), "/tmp/score.lnf");
    ASSERT_EQ(answers.requests.size(), 1u);
    const JXQtFileDialog::Request& request = answers.requests[0];
    EXPECT_EQ(request.kind, JXQtFileDialog::Kind::Open);
    EXPECT_EQ(request.title, "Open");
    EXPECT_EQ(request.folder, "/tmp");
    EXPECT_EQ(request.filter, "Melvane Files (*.lnf);;All Files (*.*, *)");
    EXPECT_EQ(request.selectedFilter, "Melvane Files (*.lnf)");

    EXPECT_TRUE(JXQtFileDialog::GetOpenFileNames(0x3, 0x10, "/tmp").size() == 1);
    EXPECT_EQ(answers.requests[1].title, "Select one or more files to open");
    // 0x10 names no entry, so nothing is preselected.
    EXPECT_TRUE(answers.requests[1].selectedFilter.isEmpty());
}

TEST(JXQtFileDialogSeam, CancelledDialogsAnswerNothing)
{
    // An empty file list is what a cancelled dialog returns.
    FileDialogAnswers answers({});
    EXPECT_TRUE(JXQtFileDialog::GetOpenFileName(0x1, 0x1, "").isEmpty());
    EXPECT_TRUE(JXQtFileDialog::GetOpenFileNames(0x1, 0x1, "").isEmpty());
    unsigned chosen = 0;
    EXPECT_TRUE(JXQtFileDialog::GetSaveFileName(0x1, 0x1, "", &chosen).isEmpty());
}

TEST(JXQtFileDialogSeam, SaveReportsTheChosenFilterBit)
{
    const std::pair<const char*, unsigned> cases[] = {
        {"MIDI Format 1 (*.mid)", 0x200}, {"Not a table entry (*.zz)", 1}, {"", 1}};
    for (auto [chosenText, bit] : cases) {
        // Each round has its own answerer, restored at the end of the round, so requests[0] is the
        // request of this case.
        FileDialogAnswers answers({"/tmp/out.mid"}, chosenText);
        unsigned chosen = 0;
        // 0x300 offers the entries 0x100 and 0x200 with 0x100 preselected, so a result of 0x200
        // can only come from the chosen text.
        EXPECT_EQ(JXQtFileDialog::GetSaveFileName(0x300, 0x100, "/tmp/out.mid", &chosen), "/tmp/out.mid");
        EXPECT_EQ(chosen, bit) << chosenText;
        EXPECT_EQ(answers.requests[0].title, "Save as");
        EXPECT_EQ(answers.requests[0].kind, JXQtFileDialog::Kind::Save);
    }
    FileDialogAnswers answers({"/tmp/out.mid"});
    EXPECT_EQ(JXQtFileDialog::GetSaveFileName(0x300, 0x100, "/tmp"), "/tmp/out.mid");   // no out pointer
}

} // namespace
} // namespace jx
