#include "HeadPageFixture.h"
#include "Glyphs/LinearGlyphClassifier.h"
#include "Locator/PageRecognizer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace jx {
namespace {

// A short stroke at columns 100 .. 102 of the drawn stave's page, from row
// 124 (clear of the line above) down length rows, with a head's ink at its
// foot: the area the stem check reads is columns 90 .. 110, rows 100 .. 200.
TEST(GraceNoteTest, AGraceStemIsOneAndAHalfToThreeAndATenthSpacingsLong)
{
    struct Case {
        int length;
        int accepted;
    };
    // S 20: 1.5 S is 30 rows, 3.1 S is 62.
    for (const Case& c : {Case{28, 0}, Case{32, 1}, Case{60, 1}, Case{64, 0}}) {
        SCOPED_TRACE(c.length);
        HeadPage page;
        page.Fill(100, 124, 103, 124 + c.length);
        page.Fill(88, 124 + c.length - 8, 103, 124 + c.length);
        const CStaveParams& params = page.Ready();
        CLocStem stem(&page.Locator());
        TShortRect area{90, 100, 110, 200};
        ASSERT_EQ(stem.CheckGraceStem(area, params), c.accepted);
        if (c.accepted == 1) {
            // Cut to a head width about the stem's column and to its rows.
            EXPECT_EQ(area.left, 100 - 8);
            EXPECT_EQ(area.right, 100 + 8);
            EXPECT_EQ(area.top, 124);
            EXPECT_EQ(area.bottom, 124 + c.length - 1);
        }
    }
}

TEST(GraceNoteTest, TooLittleInkInTheAreaIsNoGraceStem)
{
    HeadPage page;
    // A column tall enough, but with the five lines' ink 190 pixels in all,
    // under a head width squared (16 x 16).
    page.Fill(100, 124, 101, 164);
    const CStaveParams& params = page.Ready();
    CLocStem stem(&page.Locator());
    TShortRect area{95, 100, 104, 181};
    EXPECT_EQ(stem.CheckGraceStem(area, params), 0);
}

// Cuts of the development pages at 300 dpi around a chord: the stave's line
// rows, the chord's left edge and head box and the cut's ink, run-length coded row by row
// (start+length pairs, "-" an empty row); with whether a grace note stands
// just left of the chord and, when one does, the staff position of its head.
struct PageCut {
    std::string name;
    int grace = 0;
    int position = 0;
    int width = 0;
    int height = 0;
    std::array<int, 5> lines{};
    int left = 0;   // the chord's left edge: its head's, or its accidental's
    CRect head;
    std::vector<std::string> rows;
};

std::vector<PageCut> ReadPageCuts()
{
    std::ifstream in(MELVANE_SOURCE_DIR "/Tests/Recognition/Locator/grace-note-cuts.txt");
    std::vector<PageCut> cuts;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        PageCut c;
        int l = 0, t = 0, r = 0, b = 0;
        fields >> c.name >> c.grace >> c.position >> c.width >> c.height;
        for (int& y : c.lines)
            fields >> y;
        fields >> c.left >> l >> t >> r >> b;
        c.head = CRect(l, t, r + 1, b + 1);
        std::string row;
        while (fields >> row)
            c.rows.push_back(row);
        if (static_cast<int>(c.rows.size()) == c.height)
            cuts.push_back(c);
    }
    return cuts;
}

struct CutPage : LocatorPage {
    explicit CutPage(const PageCut& cut) : LocatorPage(cut.width, cut.height)
    {
        for (int y = 0; y < cut.height; ++y) {
            std::istringstream runs(cut.rows[static_cast<std::size_t>(y)]);
            std::string run;
            while (std::getline(runs, run, ',')) {
                const std::size_t plus = run.find('+');
                if (plus == std::string::npos)
                    continue;
                const int x = std::stoi(run.substr(0, plus));
                Fill(x, y, x + std::stoi(run.substr(plus + 1)), y + 1);
            }
        }
        TStaveInfo& stave = staves->staves[static_cast<std::size_t>(staves->count++)];
        stave.spacing = (cut.lines[4] - cut.lines[0]) / 4;
        stave.leftX = 0;
        stave.rightX = cut.width - 1;
        stave.columnCount = 2;
        for (int c = 0; c < 2; ++c) {
            TStaveLines& column = stave.columns[static_cast<std::size_t>(c)];
            column.x = c == 0 ? 0 : cut.width - 1;
            column.lineCount = 5;
            for (int i = 0; i < 5; ++i)
                column.y[static_cast<std::size_t>(i)] = cut.lines[static_cast<std::size_t>(i)];
        }
    }
};

TEST(GraceNoteTest, GraceNotesLeftOfChordsOnDevelopmentPagesAreFoundAtTheirHeadsPlace)
{
    const std::vector<PageCut> cuts = ReadPageCuts();
    ASSERT_EQ(cuts.size(), 8u);
    CLinearGlyphClassifier classifier;
    classifier.InitGraceNote();
    std::vector<std::int16_t> storage(CStaveParams::kScratchBuffers * 1000);
    std::array<std::int16_t*, CStaveParams::kScratchBuffers> buffers{};
    for (std::size_t k = 0; k < buffers.size(); ++k)
        buffers[k] = storage.data() + 1000 * k;
    for (const PageCut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        CutPage page(cut);
        ASSERT_TRUE(page.Begin());
        const int w = cut.head.Width();
        page.Locator().InitStaveParams(0, &page.Stave(0), &page.Recognizer().Header(), w, w, 3);
        CStaveParams& params = page.Locator().GetStave(0)->Params();
        params.SetTrBufs(buffers.data());
        CLocStem stem(&page.Locator());
        stem.rect = stem.headBounds = cut.head;
        stem.bounds = CRect(cut.left, cut.head.top, cut.head.right, cut.head.bottom);
        CLocMgrGraceNotes& graceNotes = page.Locator().graceNotes;
        ASSERT_EQ(stem.FindGraceNote(graceNotes, classifier, params), cut.grace);
        ASSERT_EQ(graceNotes.GetCount(), cut.grace);
        if (cut.grace == 0)
            continue;
        const auto& entry = static_cast<const CLocMgrGraceNotes::TGraceData&>(*graceNotes.GetAt(0));
        ASSERT_EQ(entry.stems.size(), 1u);
        EXPECT_EQ(entry.stems[0].noteCount, 1);
        // Within a step of its place: the head's centre row is read from
        // the foot of the stem.
        EXPECT_NEAR(entry.stems[0].notes[0].position, cut.position, 1);
        // A second look at the same place adds nothing.
        EXPECT_EQ(stem.FindGraceNote(graceNotes, classifier, params), 0);
    }
}

} // namespace
} // namespace jx
