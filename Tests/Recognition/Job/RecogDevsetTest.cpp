// The development set's pages through the whole job: stave detection, the
// page skeletons, the barlines that split the systems into measures and the
// join, on one thread and on eight. Each page is a part of its own (a group
// item before it), with a staff per stave of the truth's systems and a
// measure column per measure; the joined score saves and reloads unchanged
// and comes out the same on any number of threads.
#include "../Staves/DevsetPages.h"
#include "../../Score/Support/TestPartPages.h"
#include "RecogPageFiles.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Job/RecogItem.h"
#include "Job/RecogJob.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "TextOcr/TextOcr.h"
#include "Threads/CMProgressThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct DevsetRun {
    CScoreDocumentCore document;
    CScore score;
    test::CTestPartPages pages;
    int result = 0;

    DevsetRun() { score.SetDocument(&document); }

    Bytes Write()
    {
        CLnfWriter writer;
        score.Write(writer, false);
        return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    }
};

// The page files of one variant, each page behind a group item.
void DevsetFillList(CRecogList& list, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        list.AddTail(new CRecogItem("group", 0, new CRecogList));
        // Read only, as the document reads its list: the threads convert.
        auto* item = new CRecogItem(CString(path.c_str()), 1);
        item->LoadImages(false);
        list.AddTail(item);
    }
}

void DevsetRecognize(DevsetRun& run, const std::vector<std::string>& paths, int threads)
{
    CRecogList list;
    DevsetFillList(list, paths);
    CRecogJob job(run.score, &list, nullptr, [](const CString&, const CString&) { return 1; }, run.pages);
    job.SetThreadCount(threads);
    CMProgressThread runner(threads, static_cast<int>(paths.size()),
                            [&](CMProgressThread* self, void*) { return job.Run(self); }, nullptr);
    run.result = runner.ExecuteInline();
}

// The bytes of the score read back from the bytes; empty when it does not
// read.
Bytes DevsetReloaded(const Bytes& saved)
{
    CScoreDocumentCore document;
    CScore reloaded;
    CLnfWriter raw;
    raw.WriteRaw(saved.data(), static_cast<int>(saved.size()));
    CLnfReader reader(raw, &document);
    CString message;
    if (!reloaded.LoadFile(document, reader, &message)) {
        ADD_FAILURE() << static_cast<const char*>(message);
        return {};
    }
    CLnfWriter again;
    reloaded.Write(again, false);
    return Bytes(again.GetData(), again.GetData() + again.GetLength());
}

struct DevsetTruth {
    int systems = 0;
    int staves = 0;     // staves of the largest system
    int measures = 0;   // each a measure column of the page's score
};

// Pages recognized without reading their text while it lives: the runs that
// only count staves and measures leave the text engine out, which would
// take a third of their time.
class DevsetWithoutText {
public:
    DevsetWithoutText()
    {
        m_options.CreateMainSet(false);
        m_options.AddInt(kOptionTextEngine, false, 3);
        m_pPrevious = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
    }
    ~DevsetWithoutText() { *GetSettingsApp() = m_pPrevious; }

private:
    IPropertiesOwner m_options;
    IPropertiesOwner* m_pPrevious = nullptr;
};

DevsetTruth DevsetTruthOf(const DevsetPage& page)
{
    std::map<int, int> perSystem;
    for (const auto& value : page.truth[QStringLiteral("staves")].toArray())
        ++perSystem[value.toObject()[QStringLiteral("system")].toInt()];
    DevsetTruth truth;
    std::set<int> measures;
    // A score's title stands in measure 0 of the truth: no column holds it.
    for (const auto& value : page.truth[QStringLiteral("tokens")].toArray())
        if (value.toObject().contains(QStringLiteral("measure"))
            && value.toObject()[QStringLiteral("measure")].toInt() >= 1)
            measures.insert(value.toObject()[QStringLiteral("measure")].toInt());
    truth.measures = static_cast<int>(measures.size());
    truth.systems = static_cast<int>(perSystem.size());
    for (const auto& [system, count] : perSystem)
        truth.staves = std::max(truth.staves, count);
    return truth;
}

struct DevsetVariant {
    int dpi, treatment;
    const char* name;
    bool singleToo;   // also on one thread
    int measuresRight;
};

// The pages whose measure count is right are a floor each, as measured once
// the time changes within a line were read. Each variant is a test of its
// own, so that the test runner can spread them over its processes.
const DevsetVariant kDevsetVariants[] = {{150, DevsetPage::kClean, "150 dpi", false, 9},
                                         {300, DevsetPage::kClean, "300 dpi", false, 12},
                                         {600, DevsetPage::kClean, "600 dpi", false, 1},
                                         // Degraded pages take the most paths (turns,
                                         // retries): the one compared with a single thread.
                                         {300, DevsetPage::kDegraded, "300 dpi degraded", true, 10}};

class RecogDevsetTest : public ::testing::TestWithParam<DevsetVariant> {};

TEST_P(RecogDevsetTest, JoinedScoresOfThePages)
{
    const QStringList names = DevsetPage::Names();
    ASSERT_GE(names.size(), 15);
    const DevsetVariant& variant = GetParam();
    RecogPageFiles files;
    std::vector<std::string> paths;
    std::vector<DevsetTruth> truths;
    for (const QString& name : names) {
        // The pages of 600 dpi take long under the sanitizers: a few.
        if (variant.dpi == 600 && paths.size() >= 3)
            break;
        const DevsetPage* page = DevsetPage::Shared(name, variant.dpi, variant.treatment);
        if (page == nullptr)
            continue;
        ImageBuffer* copy = ImageAlloc();
        ASSERT_EQ(ImageCopy(copy, page->image), 0);
        paths.push_back(files.Save(name, {copy}));
        ASSERT_FALSE(paths.back().empty());
        truths.push_back(DevsetTruthOf(*page));
    }
    // The run compared with one thread reads the text too.
    std::optional<DevsetWithoutText> withoutText;
    if (!variant.singleToo)
        withoutText.emplace();
    DevsetRun eight, single;
    DevsetRecognize(eight, paths, 8);
    ASSERT_EQ(eight.result, 1);
    if (variant.singleToo) {
        DevsetRecognize(single, paths, 1);
        ASSERT_EQ(single.result, 1);
    }

    // A part per page, in page order.
    ASSERT_EQ(eight.score.GetPartCount(), paths.size());
    int stavesRight = 0, measuresRight = 0;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        const CSystemManager& manager = *eight.score.GetPart(k)->GetSystemManager();
        const bool staves = manager.GetRegularStaffCount() == truths[k].staves;
        // The barlines split each system into its measures.
        const bool measures = static_cast<int>(manager.GetSystemCount()) == truths[k].measures;
        stavesRight += staves;
        measuresRight += measures;
        if (!staves || !measures)
            std::printf("%s %s: %d staves, %zu measures; truth %d and %d\n", variant.name,
                        QFileInfo(QString::fromStdString(paths[k])).fileName().toUtf8().constData(),
                        manager.GetRegularStaffCount(), manager.GetSystemCount(), truths[k].staves,
                        truths[k].measures);
    }
    std::printf("%s: staves right on %d of %zu pages, measures on %d\n", variant.name, stavesRight, paths.size(),
                measuresRight);
    RecordProperty(std::string(variant.name) + " staves", stavesRight);
    RecordProperty(std::string(variant.name) + " measures", measuresRight);
    EXPECT_GE(stavesRight * 10, static_cast<int>(paths.size()) * 9);
    EXPECT_GE(measuresRight, variant.measuresRight);

    // Saved and read back: the same score (reading numbers the objects anew,
    // so a second round trip gives the same bytes again).
    const Bytes saved = eight.Write();
    if (variant.singleToo)
        EXPECT_EQ(single.Write(), saved) << "one thread and eight make the same score";
    const Bytes once = DevsetReloaded(saved);
    EXPECT_EQ(once.size(), saved.size());
    EXPECT_EQ(DevsetReloaded(once), once);
}

INSTANTIATE_TEST_SUITE_P(Variants, RecogDevsetTest, ::testing::ValuesIn(kDevsetVariants),
                         [](const ::testing::TestParamInfo<DevsetVariant>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c)
                                 name += *c == ' ' ? '_' : *c;
                             return name;
                         });

} // namespace
} // namespace jx
