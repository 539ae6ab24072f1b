/*
 * Checks how a new score is made from a system template: the template table is parsed, an entry
 * fills the staff data, and CScore::NewFromTemplate builds a single part from parameters, staff
 * data and page formats. The staves come from the chosen template, or from the staff data handed
 * in when a custom choice asks for three of them. Build fills that staff data with values unlike
 * the templates', so the voice indexes and flags read back tell which source was used. The last
 * test loads the templates in turn and compares their staves with the table.
 */
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/CMeasure.h"
#include "Items/CClefChunk.h"
#include "Tables/CNewScoreParams.h"
#include "Tables/CNewScoreStaffData.h"
#include "Tables/CPageFormat.h"
#include "Tables/CSystemTemplateTable.h"
#include "Support/TestPartPages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace jx {
namespace {

TEST(SystemTemplates, ResourceTableHoldsEighteenEntries)
{
    // Without an argument the table reads the built-in resource; with a text it parses that text,
    // as the damaged tables below do.
    const CSystemTemplateTable table;
    ASSERT_EQ(table.GetCount(), 18);
    // The index found here is also the value that goes into templateChoice, so the order of the
    // entries matters: 1 has to stay the piano for the later tests.
    EXPECT_EQ(table.Find("IDR_ST_SYSTEM_PIANO"), 1);
    EXPECT_EQ(table.Find("IDR_ST_SYSTEM_SA_TB_PIANO"), 7);
    EXPECT_EQ(table.Find("IDR_NONE"), -1);
    // The custom choice names the custom entry, never a template.
    EXPECT_EQ(table.Find("IDR_ST_SYSTEM_CUSTOM"), CNewScoreParams::kCustomChoice);
    EXPECT_EQ(table.GetEntry(CNewScoreParams::kCustomChoice).fileName, "custom");

    const SystemTemplateEntry& piano = table.GetEntry(1);
    EXPECT_EQ(piano.fileName, "Piano.tpl");
    // Two counts are kept, one for each page form; the last argument of FromTemplate picks between
    // them.
    EXPECT_EQ(piano.systemsPerPage[0], 4);
    EXPECT_EQ(piano.systemsPerPage[1], 5);
    ASSERT_EQ(piano.staffCount, 2);
    EXPECT_EQ(piano.headerValue, 4);
    EXPECT_EQ(piano.tablature, 0);
    EXPECT_EQ(piano.percussion, 0);
    const SystemTemplateStaff& upper = piano.staves[0];
    const SystemTemplateStaff& lower = piano.staves[1];
    EXPECT_EQ(upper.size[0], 43);
    EXPECT_EQ(upper.voiceIndex, 0);
    EXPECT_EQ(upper.spacing[1], 316);
    EXPECT_EQ(upper.flags, 0x0303);
    EXPECT_EQ(upper.value1, 1);
    EXPECT_EQ(lower.voiceIndex, 1);
    EXPECT_EQ(lower.spacing[0], 392);
    EXPECT_EQ(lower.flags, 0x0505);
    EXPECT_EQ(lower.value1, 2);

    EXPECT_EQ(table.GetEntry(table.Find("IDR_TAB")).tablature, 1);
    EXPECT_EQ(table.GetEntry(table.Find("IDR_ST_SYSTEM_DRUM")).percussion, 1);
    EXPECT_EQ(table.GetEntry(table.Find("IDR_ST_SYSTEM_ORCHESTRA")).staffCount, 16);
}

TEST(SystemTemplates, FlagsAndDamagedTables)
{
    const struct {
        const char* text;
        std::uint16_t flags;
    } flagCases[] = {{"0x0505", 0x0505}, {"5", 0}, {"0x0303", 0x0303}, {"0xABCD", 0xABCD}, {"0x05", 0}};
    // Only 0x followed by four hex digits is read. A plain number and the short form 0x05 both
    // give 0 instead of an error.
    for (const auto& c : flagCases)
        EXPECT_EQ(CSystemTemplateTable::ParseFlags(c.text), c.flags) << c.text;

    // One complete entry: the third number, 1, is its staff count, T marks tablature and the dash
    // leaves percussion off. The single staff's values follow, with 0x0007 as its flags.
    const std::string entry = "IDR_X x.tpl 1 2 1 4 T -  43 43 9 316 316 0x0007 11 0\n";
    // The text both announces and holds 25 entries, so the 20 expected below is the table's own
    // upper limit and not a shortage of input.
    std::string many = "25\n";
    for (int i = 0; i < 25; ++i)
        many += entry;
    const struct {
        std::string text;
        int count;
    } tableCases[] = {
        {"0\n" + entry, 0},
        {"-3\n", 0},
        {"", 0},
        {many, 20},
        // A cut entry is dropped; the ones before it stay.
        {"2\n" + entry + "IDR_Y y.tpl 1 2 2 4 - - 43 43 0 316", 1},
    };
    // A count of 0 wins over an entry that follows it, and a negative or missing count gives an
    // empty table. In the last case the second entry announces two staves but ends within the
    // first, so only the complete entry before it is kept.
    for (const auto& c : tableCases) {
        const CSystemTemplateTable table(c.text);
        EXPECT_EQ(table.GetCount(), c.count) << c.text;
    }
    // The text starts with IDR_X where the count should stand, so nothing is read, although the
    // entry itself is complete.
    const CSystemTemplateTable one(entry);
    EXPECT_EQ(one.GetCount(), 0) << "a table starts with its count";
    const CSystemTemplateTable tab("1\n" + entry);
    EXPECT_EQ(tab.GetEntry(0).tablature, 1);
    EXPECT_EQ(tab.GetEntry(0).staves[0].flags, 7);
}

TEST(SystemTemplates, StaffDataFromThePianoEntry)
{
    const CSystemTemplateTable table;
    CNewScoreStaffData data;
    // Entry 1 with page form 1, so systemsPerPage takes the second of the piano's counts, 4 and 5.
    // The call with form 0 further down has to give the first.
    ASSERT_TRUE(data.FromTemplate(table, 1, 1));
    EXPECT_EQ(data.systemsPerPage, 5);
    EXPECT_EQ(data.staffCount, 2);
    EXPECT_EQ(data.headerValue, 4);
    EXPECT_EQ(data.staves[0].spacing, 316);
    EXPECT_EQ(data.staves[1].spacing, 392);
    EXPECT_EQ(data.staves[1].voiceIndex, 1);
    EXPECT_EQ(data.staves[1].flags, 0x0505);
    EXPECT_EQ(data.staves[1].value1, 2);
    // The template fills two staves; the slots after them hold size 100, spacing 200 and voice 0,
    // so code that reads past staffCount meets plain values.
    for (int s = 2; s < kNewScoreMaxStaves; ++s) {
        EXPECT_EQ(data.staves[static_cast<std::size_t>(s)].size, 100);
        EXPECT_EQ(data.staves[static_cast<std::size_t>(s)].spacing, 200);
        EXPECT_EQ(data.staves[static_cast<std::size_t>(s)].voiceIndex, 0);
    }
    ASSERT_TRUE(data.FromTemplate(table, 1, 0));
    EXPECT_EQ(data.systemsPerPage, 4);
}

TEST(SystemTemplates, ParamsResetTheirStaffValues)
{
    CNewScoreParams params;
    EXPECT_EQ(params.title, CString("Untitled"));
    EXPECT_EQ(params.templateChoice, 0);
    EXPECT_EQ(params.tempoRate, 120);
    params.staffPairs[3] = {7, 8};
    params.staffValues[31] = 5;
    // Taken before the reset, so the 8 has to come across with the copy, while the reset brings
    // the original's pair back to 1 and 1 and its staff value to 0.
    const CNewScoreParams copy = params;
    EXPECT_EQ(copy.staffPairs[3][1], 8);
    params.ResetStaffValues();
    EXPECT_EQ(params.staffPairs[3][0], 1);
    EXPECT_EQ(params.staffPairs[3][1], 1);
    EXPECT_EQ(params.staffValues[31], 0);
}

// The staves stay empty when no part was built, so a failed build shows in both members.
struct NewScoreResult {
    bool built = false;
    std::vector<std::pair<int, std::uint32_t>> staves;   // voice index, flags
};

// Each test gets a fresh score and calls Build once. Build reads the staves only from a score with
// exactly one part, so a second build into the same score is not provided for.
class NewScoreFromTemplate : public ::testing::Test {
protected:
    NewScoreResult Build(int choice, int staffCount, int voiceBase = 20)
    {
        auto params = std::make_unique<CNewScoreParams>();
        params->templateChoice = choice;
        params->title = "Sonata";
        params->composer = "Someone";
        params->tempoBeatUnit = 5;
        params->tempoRate = 132;
        CNewScoreStaffData data;
        data.staffCount = static_cast<std::uint16_t>(staffCount);
        for (int s = 0; s < staffCount; ++s) {
            // Voices count up from 20 and flags from 0x001, which differ from the solo and piano
            // templates' values. A staff that reads back as voice 0 with 0x303 therefore came from
            // the piano template, one with voice 20 and 0x001 from this data.
            data.staves[static_cast<std::size_t>(s)].voiceIndex = static_cast<std::uint8_t>(voiceBase + s);
            data.staves[static_cast<std::size_t>(s)].flags = static_cast<std::uint16_t>(0x001 + s);
            data.staves[static_cast<std::size_t>(s)].value1 = clefBass;
        }
        auto formats = std::make_unique<CPageFormatList>();
        // An unusual width, so the piano test can tell that these formats reached the part.
        formats->GetDefaultFormat(0).m_nWidth = 70000;
        NewScoreResult result;
        result.built =
            CScore::NewFromTemplate(score, document, std::move(params), data, std::move(formats), table, pages);
        // Manager() dereferences part 0, so the staves are read only when there is one.
        if (score.GetPartCount() == 1)
            for (std::size_t s = 0; s < Manager().GetStaffCount(); ++s) {
                const CStaff& staff = *Manager().GetStaff(static_cast<int>(s));
                result.staves.emplace_back(staff.GetVoiceTableIndex(), staff.GetBracketing());
            }
        return result;
    }

    // Needs a built part, so tests call it only after asserting that Build succeeded.
    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }

    const CSystemTemplateTable table;
    // Members are destroyed in reverse order, so the document outlives the score that points to
    // it, and the pages, whose layouts are keyed by part, go before the parts do.
    CScoreDocumentCore document;
    CScore score;
    test::CTestPartPages pages;
};

TEST_F(NewScoreFromTemplate, PianoTemplate)
{
    const NewScoreResult result = Build(1, 2);
    ASSERT_TRUE(result.built);
    ASSERT_EQ(score.GetPartCount(), 1u);
    const std::vector<std::pair<int, std::uint32_t>> piano{{0, 0x303}, {1, 0x505}};
    EXPECT_EQ(result.staves, piano);
    EXPECT_EQ(Manager().GetSystemCount(), 44u);
    EXPECT_EQ(score.GetTitle(), CString("Sonata"));
    EXPECT_EQ(score.GetComposer(), CString("Someone"));
    // The starting values differ from the expected 5, 0 and 132, so an output that is never
    // written fails the test.
    std::int32_t unit = 0, dots = -1, rate = 0;
    score.GetDefaultTempo(unit, dots, rate);
    EXPECT_EQ(unit, 5);
    EXPECT_EQ(dots, 0);
    EXPECT_EQ(rate, 132);
    EXPECT_EQ(score.GetPart(0)->PageFormats().GetDefaultFormat(0).m_nWidth, 70000);
    EXPECT_EQ(score.GetDocument(), &document);
    // Laid out: the template's systems stand on pages.
    ASSERT_EQ(pages.layouts.count(score.GetPart(0)), 1u);
    EXPECT_FALSE(pages.layouts.at(score.GetPart(0))->pages.empty());
    // Slot 1 is the lower staff of the first system, where the piano has its bass clef.
    const CMeasure& lower = *Manager().GetSystem(0)->GetMeasure(1);
    ASSERT_NE(lower.GetStartClef(), nullptr);
    EXPECT_EQ(lower.GetStartClef()->GetKind(), clefBass);
    // The track names made after the load draw new ids from the document.
    std::vector<CScoreObject*> objects;
    score.Collect(objects);
    // The set refuses a second copy of an id, which shows up a clash between loaded objects and
    // ones made afterwards. Its last element is the largest id; it must not exceed the document's
    // counter, or a later object could be given an id already in use.
    std::set<ScoreId> ids;
    for (CScoreObject* object : objects)
        EXPECT_TRUE(ids.insert(object->GetObjectId()).second) << "id " << object->GetObjectId() << " twice";
    EXPECT_LE(*ids.rbegin(), document.GetLastObjectId());
}

TEST_F(NewScoreFromTemplate, CustomChoiceBuildsFromTemplatesOrStaves)
{
    // One and two staves are the solo and piano templates.
    NewScoreResult one = Build(CNewScoreParams::kCustomChoice, 1);
    ASSERT_TRUE(one.built);
    // Voice 49 with 0x007 comes from the solo template; the staff data passed in would have given
    // voice 20 with 0x001.
    EXPECT_EQ(one.staves, (std::vector<std::pair<int, std::uint32_t>>{{49, 0x007}}));
    EXPECT_EQ(Manager().GetSystemCount(), 76u);
}

TEST_F(NewScoreFromTemplate, CustomChoiceOfTwoStavesIsThePiano)
{
    // A choice beyond the custom entry is handled like the custom one, and the two staves then
    // select the piano template.
    NewScoreResult two = Build(CNewScoreParams::kCustomChoice + 3, 2);
    ASSERT_TRUE(two.built);
    EXPECT_EQ(two.staves, (std::vector<std::pair<int, std::uint32_t>>{{0, 0x303}, {1, 0x505}}));
}

TEST_F(NewScoreFromTemplate, CustomChoiceOfThreeStavesBuildsThem)
{
    NewScoreResult three = Build(CNewScoreParams::kCustomChoice, 3);
    ASSERT_TRUE(three.built);
    // With three staves the values of the staff data come through unchanged: voices 20 to 22 and
    // flags 1 to 3.
    EXPECT_EQ(three.staves, (std::vector<std::pair<int, std::uint32_t>>{{20, 0x001}, {21, 0x002}, {22, 0x003}}));
    // The custom entry's portrait layout: four lines of four systems.
    EXPECT_EQ(Manager().GetSystemCount(), 16u);
    // These measures are built, not loaded, so each has to be shown and to start with the clef
    // named by value1 of its staff.
    for (std::size_t s = 0; s < 3; ++s) {
        const CMeasure& first = *Manager().GetSystem(0)->GetMeasure(s);
        EXPECT_TRUE(first.IsShown());
        ASSERT_NE(first.GetStartClef(), nullptr);
        EXPECT_EQ(first.GetStartClef()->GetKind(), clefBass);
    }
    EXPECT_EQ(score.GetTitle(), CString("Sonata"));
    std::vector<CScoreObject*> objects;
    score.Collect(objects);
    std::set<ScoreId> ids;
    for (CScoreObject* object : objects)
        EXPECT_TRUE(ids.insert(object->GetObjectId()).second) << "id " << object->GetObjectId() << " twice";
}

TEST_F(NewScoreFromTemplate, ChoiceWithoutEntryFails)
{
    // A table without entries has no custom entry to take the layout from, so the build reports
    // failure and leaves the score without a part, even though three staves are asked for.
    const CSystemTemplateTable empty{std::string()};
    auto params = std::make_unique<CNewScoreParams>();
    params->templateChoice = CNewScoreParams::kCustomChoice;
    CNewScoreStaffData data;
    data.staffCount = 3;
    EXPECT_FALSE(CScore::NewFromTemplate(score, document, std::move(params), data,
                                         std::make_unique<CPageFormatList>(), empty, pages));
    EXPECT_EQ(score.GetPartCount(), 0u);
}

TEST(SystemTemplates, EveryTemplateLoadsWithTheTableStaves)
{
    const CSystemTemplateTable table;
    // The last entry is left out, as the loop takes it to be the custom one, which names no
    // template to load.
    for (int i = 0; i < table.GetCount() - 1; ++i) {
        const SystemTemplateEntry& entry = table.GetEntry(i);
        // A fresh document, score and set of pages for each entry keeps the ids and layouts of one
        // template out of the next.
        CScoreDocumentCore document;
        CScore score;
        test::CTestPartPages pages;
        auto params = std::make_unique<CNewScoreParams>();
        params->templateChoice = i;
        // The staff data is left at its defaults, so what is compared below has to come from the
        // template itself and not from values copied out of the table.
        ASSERT_TRUE(CScore::NewFromTemplate(score, document, std::move(params), CNewScoreStaffData(),
                                            std::make_unique<CPageFormatList>(), table, pages))
            << entry.fileName;
        ASSERT_EQ(score.GetPartCount(), 1u) << entry.fileName;
        const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
        // Asserted, because the loop below uses the table's staff count to index the manager's
        // staves.
        ASSERT_EQ(static_cast<int>(manager.GetStaffCount()), entry.staffCount) << entry.fileName;
        for (int s = 0; s < entry.staffCount; ++s) {
            const CStaff& staff = *manager.GetStaff(s);
            EXPECT_EQ(staff.GetVoiceTableIndex(), entry.staves[static_cast<std::size_t>(s)].voiceIndex)
                << entry.fileName << " staff " << s;
            EXPECT_EQ(staff.GetBracketing(), entry.staves[static_cast<std::size_t>(s)].flags)
                << entry.fileName << " staff " << s;
            const CClefChunk* clef = manager.GetSystem(0)->GetMeasure(static_cast<std::size_t>(s))->GetStartClef();
            ASSERT_NE(clef, nullptr) << entry.fileName << " staff " << s;
            // value1 of a table staff is the clef kind, so the table and the clef at the start of
            // the template's first system have to agree.
            EXPECT_EQ(clef->GetKind(), entry.staves[static_cast<std::size_t>(s)].value1)
                << entry.fileName << " staff " << s;
        }
    }
}

} // namespace
} // namespace jx
