// The plug-in lists: the list models with their order and text form, the
// tests a library passes before it is listed, the VST setup page of the
// devices dialog and the VST Playback Setup dialog, driven through their
// handlers with the file dialog and message boxes answered.
#include "CVstPlaybackSetupDialog.h"
#include "CVstPluginsManageWidget.h"
#include "CVstPluginsModel.h"
#include "VstPluginLists.h"
#include "VstTestSupport.h"

#include "AfxMessageBox.h"
#include "Controls/JXQtFileDialog.h"
#include "Options/IPropertiesOwner.h"

#include <QListView>
#include <QListWidget>
#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

#include <filesystem>

namespace jx::test {
namespace {

// Ids of the two stored lists. The setup page works on both, the playback setup dialog on this one
// alone.
constexpr std::int32_t kInUse = 1824;
constexpr std::int32_t kLibrary = 8374;
const std::string kTestSineName = "Test Sine";

std::vector<std::string> Names(const CNativePluginsModel& model)
{
    std::vector<std::string> names;
    for (int row = 0; row < model.GetCount(); ++row)
        names.push_back(model.GetAt(row)->name);
    return names;
}

// Builds a list entry without any library behind it: "Beta" gets the path /plugins/Beta.so. Flags
// 3 mark an entry in use, 2 one that is only listed. The model takes ownership through Add.
std::unique_ptr<CVstPluginsModel::VstPlugin> Record(const std::string& name, std::uint32_t flags)
{
    auto plugin = std::make_unique<CVstPluginsModel::VstPlugin>();
    plugin->name = name;
    plugin->path = "/plugins/" + name + ".so";
    plugin->flags = flags;
    return plugin;
}

// With MELVANE_SCREENSHOT_DIR set, the widget's picture is saved there.
void SaveScreenshot(QWidget* widget, const char* name)
{
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (folder.isEmpty() || widget == nullptr)
        return;
    // A fixed style keeps the pictures alike from one desktop to another. It is set for the whole
    // application and is not put back, so later tests in the process run with it too.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    widget->grab().save(folder + "/" + name, "PNG");
}

// Options 1824 and 8374 of an owner made for each test, the file dialog's
// answers and the message boxes shown.
class VstPluginListsTest : public ::testing::Test {
protected:
    // Swaps in three process-wide things: the settings owner, the message box handler and the file
    // dialog's answerer. TearDown puts them back in reverse order.
    void SetUp() override
    {
        m_pSaved = *GetSettingsApp();
        *GetSettingsApp() = &m_owner;
        m_owner.CreateMainSet(false);
        m_owner.AddString(kInUse, false, "", false);
        m_owner.AddString(kLibrary, false, "", false);
        // The list is static because the handler is a plain function without access to the
        // fixture, so it would otherwise still hold the boxes of the test before.
        s_boxes.clear();
        m_previousBox = AfxSetMessageBoxHandler(&OnMessageBox);
        // Each dialog takes the next answer from the front of m_answers. An empty answer, or none
        // left, returns no file, as a cancelled dialog does. The lambda holds this fixture's
        // pointer, so it must be taken out before the fixture goes.
        m_previousFiles = JXQtFileDialog::SetAnswerer([this](const JXQtFileDialog::Request& request, QString&) {
            m_filters.push_back(request.filter);
            if (m_answers.empty())
                return QStringList();
            const QString answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer.isEmpty() ? QStringList() : QStringList{answer};
        });
    }
    void TearDown() override
    {
        JXQtFileDialog::SetAnswerer(m_previousFiles);
        AfxSetMessageBoxHandler(m_previousBox);
        *GetSettingsApp() = m_pSaved;
    }

    static int OnMessageBox(const char* text, UINT, UINT)
    {
        s_boxes.emplace_back(text);
        return IDOK;
    }

    std::string Option(std::int32_t id) const { return static_cast<const char*>(m_owner.GetString(id)); }
    void SetOption(std::int32_t id, const std::string& text) { m_owner.SetString(id, CString(text.c_str())); }

    static inline std::vector<std::string> s_boxes;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_pSaved = nullptr;
    AfxMessageBoxHandler m_previousBox = nullptr;
    JXQtFileDialog::Answerer m_previousFiles;
    std::vector<QString> m_answers;
    std::vector<QString> m_filters;
};

TEST_F(VstPluginListsTest, RecordsKeepTheOneInUseFirstAndTheRestInByteOrder)
{
    CVstPluginsModel model(kLibrary);
    for (const char* name : {"Gamma", "Alpha", "Beta"})
        EXPECT_TRUE(model.Add(Record(name, 2)));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_FALSE(model.Add(Record("Beta", 3))) << "a listed name is refused, in use or not";

    model.Clear();
    model.Add(Record("Omega", 3));
    for (const char* name : {"Gamma", "Alpha", "Beta"})
        model.Add(Record(name, 2));
    // Omega would sort last by name, but flags 3 put it ahead of the sorted rows.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Omega", "Alpha", "Beta", "Gamma"}));
    // Delta takes Omega's place: Omega leaves the list altogether instead of moving down among the
    // others, and the count stays at four.
    model.Add(Record("Delta", 3));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Delta", "Alpha", "Beta", "Gamma"}))
        << "a new plug-in in use replaces the old one";

    model.Clear();
    model.Add(Record("alpha", 2));
    model.Add(Record("Zeta", 2));
    // Upper case letters have lower byte values than lower case ones, so "Zeta" comes before
    // "alpha"; an order that ignored case would turn them round.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"Zeta", "alpha"}));

    model.Add(Record("Beta", 2));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Beta"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), QStringLiteral("/plugins/Beta.so"));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    // A row past the end and the invalid index both give an empty variant, so a view may ask with
    // an outdated index.
    EXPECT_FALSE(model.data(model.index(5, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

TEST_F(VstPluginListsTest, TextKeepsOnlyWellFormedRecordsAndWarnsWhenTooLong)
{
    CVstPluginsModel model(kInUse);
    // "Two" has too few fields, "Four" too many, and the flags of "Bad" are no number, so all
    // three are left out. The second A is a duplicate, and the first one wins. C stays because an
    // empty path still counts as a field. B moves to the front for its flags 3.
    model.FromString("A|/a.so|2;Two|fields;Four|/f.so|2|x;Bad|/b.so|two;B|/b.so|3;A|/other.so|2;;C||2");
    EXPECT_EQ(Names(model), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(model.ToString(), "B|/b.so|3;A|/a.so|2;C||2");

    // One record of exactly the length: name, "|", path, "|2".
    for (const std::size_t length : {CVstPluginsModel::kWarnedLength, CVstPluginsModel::kWarnedLength - 1}) {
        VstLogCapture log;
        // The name with its bar and the bar with the flags take two characters each, hence the
        // length minus four for the path.
        model.FromString("N|" + std::string(length - 4, 'p') + "|2");
        EXPECT_EQ(model.ToString().size(), length);
        // The limit itself already warns and one character less does not. The warning shortens
        // nothing: the text comes back at full length in both passes.
        EXPECT_EQ(log.Count("Registry property value size greater than 16383"),
                  length == CVstPluginsModel::kWarnedLength ? 1 : 0)
            << length;
    }
}

TEST_F(VstPluginListsTest, OnlyInstrumentLibrariesAreAddedAndEachOnce)
{
    EXPECT_TRUE(FindKnownPlugins().empty());
    EXPECT_EQ(ComputeDefaultPluginLists(), std::make_pair(std::string(), std::string()));

    CVstPluginsModel model(kLibrary);
    {
        VstLogCapture log;
        EXPECT_FALSE(AddPluginFromFile(model, MELVANE_TESTHALFEFFECT));
        EXPECT_FALSE(AddPluginFromFile(model, MELVANE_TESTNOENTRY));
        EXPECT_FALSE(AddPluginFromFile(model, "/nowhere/none.so"));
        // Three refusals but one line: only the effect gets as far as the check of its type, while
        // the other two fail before there is a type to look at.
        EXPECT_EQ(log.Count("Only adding plugin of type Music Device is allowed"), 1);
    }
    EXPECT_TRUE(AddPluginFromFile(model, MELVANE_TESTSINE));
    EXPECT_FALSE(AddPluginFromFile(model, MELVANE_TESTSINE)) << "listed once";
    // The record carries the name the plug-in gives, not the file's name, and flags 2, since
    // adding to the library does not put a plug-in into use.
    EXPECT_EQ(model.ToString(), kTestSineName + "|" MELVANE_TESTSINE "|2");

    // Placed after the checks that need only the test libraries, so these have run even where the
    // test is then reported as skipped.
    if (!std::filesystem::exists(kKarsPlugin) || !std::filesystem::exists(kMVerbPlugin))
        GTEST_SKIP() << "Debian's VST plug-ins are not installed (package dpf-plugins-vst)";
    VstLogCapture log;
    EXPECT_FALSE(AddPluginFromFile(model, kMVerbPlugin));
    EXPECT_EQ(log.Count("Only adding plugin of type Music Device is allowed"), 1);
    EXPECT_TRUE(AddPluginFromFile(model, kKarsPlugin));
    EXPECT_EQ(model.GetCount(), 2);
    EXPECT_EQ(model.IndexOf(kTestSineName), 1) << "Kars sorts first";
}

TEST_F(VstPluginListsTest, TheSetupPageAddsLibrariesAndAppliesTheChosenOneIntoUse)
{
    SetOption(kLibrary, "Alpha|/a.so|2;Beta|/b.so|2;Echo|/e.so|0");
    SetOption(kInUse, "Beta|/b.so|3");
    CVstPluginsManageWidget page;
    page.Load();
    QListView* list = page.GetListView();
    EXPECT_EQ(list->currentIndex().row(), 1) << "the plug-in in use is current";

    // One answer for each AddPlugin below: a new library, the same one again, and a cancelled
    // dialog.
    m_answers = {MELVANE_TESTSINE, MELVANE_TESTSINE, ""};
    page.AddPlugin();
    EXPECT_TRUE(s_boxes.empty());
    page.AddPlugin();
    page.AddPlugin();
    // One box for three calls: the duplicate is refused with the same text as an unsuitable file,
    // and cancelling shows nothing.
    EXPECT_EQ(s_boxes, std::vector<std::string>{"Your selection wasn\u2019t added. Only valid VST instrument "
                                                "plug-ins are accepted."});
    EXPECT_EQ(m_filters.front(), QStringLiteral("VST plugins (*.so)"));
    // Three records from the option and the one that was added; the duplicate did not count.
    EXPECT_EQ(page.GetLibrary().GetCount(), 4);
    SaveScreenshot(&page, "vst-plugins-page.png");

    list->setCurrentIndex(page.GetLibrary().IndexFor("Alpha"));
    page.Apply();
    // The record is copied into the in-use list with flags 3, while the library below keeps it
    // with flags 2. Being in use is thus told by the first option, not by the library.
    EXPECT_EQ(Option(kInUse), "Alpha|/a.so|3") << "A replaces B in use";
    EXPECT_EQ(Option(kLibrary), "Alpha|/a.so|2;Beta|/b.so|2;Echo|/e.so|0;" + kTestSineName + "|" MELVANE_TESTSINE "|2");

    {
        VstLogCapture log;
        // Echo has flags 0, so it is no instrument. Apply warns and still stores its record, but
        // with the flags unchanged, and so Alpha keeps its place in use.
        list->setCurrentIndex(page.GetLibrary().IndexFor("Echo"));
        page.Apply();
        EXPECT_EQ(log.Count("Adding plugin of type effect is not allowed"), 1);
    }
    EXPECT_EQ(Option(kInUse), "Alpha|/a.so|3;Echo|/e.so|0") << "the effect is filed, not used";

    // This empties only the model in memory; the option changes when Apply stores it.
    page.GetInUse().Clear();
    list->setCurrentIndex(QModelIndex());
    page.Apply();
    EXPECT_EQ(Option(kInUse), "") << "without a choice both models are only stored";

    page.ResetLibrary();
    EXPECT_EQ(page.GetLibrary().GetCount(), 0) << "no plug-in is known on this platform";
}

TEST_F(VstPluginListsTest, TheSetupDialogStoresFullRecordsInTheirOrder)
{
    SetOption(kInUse, "One|/1.so|3;Two|/2.so|2");
    CVstPlaybackSetupDialog dialog;
    ASSERT_TRUE(dialog.Create(0u, nullptr));
    QListWidget* list = dialog.GetList();
    // The dialog shows each stored record as its raw text, one row each, which is why the checks
    // below compare whole records.
    ASSERT_EQ(list->count(), 2);

    list->setCurrentRow(0);
    dialog.OnMoveUp();
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("One|/1.so|3")) << "the first row stays";
    list->setCurrentRow(1);
    dialog.OnMoveDown();
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Two|/2.so|2")) << "the last row stays";
    // The refused move left row 1 current, so this lifts "Two" above "One". The selection moves
    // along with the row, and pressing the button again would go on with the same record.
    dialog.OnMoveUp();
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Two|/2.so|2"));

    // Answers for the three OnAdd calls: an effect, an instrument and a cancelled dialog. Only the
    // instrument adds a row.
    m_answers = {MELVANE_TESTHALFEFFECT, MELVANE_TESTSINE, ""};
    dialog.OnAdd();
    EXPECT_EQ(s_boxes.size(), 1u) << "an effect is refused";
    dialog.OnAdd();
    dialog.OnAdd();
    ASSERT_EQ(list->count(), 3);
    // Records added here get flags 3 at once, unlike those the setup page puts into its library
    // with 2.
    EXPECT_EQ(list->item(2)->text().toStdString(), kTestSineName + "|" MELVANE_TESTSINE "|3");
    // After the move, row 1 is "One".
    list->setCurrentRow(1);
    dialog.OnRemove();
    SaveScreenshot(dialog.HandleWidget(), "vst-playback-setup.png");
    dialog.OnOK();
    // The rows are stored just as they stand. The list model would have put the record with flags
    // 3 first; here "Two" with flags 2 stays ahead of it.
    EXPECT_EQ(Option(kInUse), "Two|/2.so|2;" + kTestSineName + "|" MELVANE_TESTSINE "|3");

    dialog.OnDefaultPlugins();
    EXPECT_EQ(list->count(), 0) << "the computed default is empty here";
}

} // namespace
} // namespace jx::test
