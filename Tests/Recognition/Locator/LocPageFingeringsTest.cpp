#include "../Symbols/RecogOptionScope.h"
#include "../Symbols/TupletPageFixture.h"
#include "Locator/LocBeamPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// Two staves (tops at 100 and 300) whose stave 0 has stems at 150, 250 and
// 350 with one head each; digits are 10 by 14 over a head's column.
struct FingeringPage : TupletPage {
    static constexpr int kStems[] = {150, 250, 350};

    FingeringPage()
    {
        Stave5(100);
        Stave5(300);
        Ready();
        CLocStave& stave = *Locator().GetStave(0);
        for (const int x : kStems) {
            CLocStem stem(&Locator());
            stem.rect = stem.bounds = stem.fullBounds = CRect(x, 100, x + 3, 180);
            stem.notes[0].Init(130, CRect(x - 16, 170, x, 182), 1);
            stem.noteCount = 1;
            stave.InsertStem(stave.GetStemCount(), stem);
        }
    }
    static CRect DigitOver(int stem) { return CRect(kStems[stem] - 13, 60, kStems[stem] - 3, 74); }
    void DigitAt(const CRect& r, int digit) { Digit(r.left, r.top, r.Width(), r.Height(), digit); }
    // A complete tuplet of the kind whose number is read at rect.
    void TupletNumberAt(const CRect& rect, int kind)
    {
        auto t = std::make_unique<CTuplet>(&Locator());
        t->SetLeftPart(CRect(rect.left - 40, rect.top, rect.left - 2, rect.top + 4));
        t->SetRightPart(CRect(rect.right + 2, rect.top, rect.right + 40, rect.top + 4));
        t->numberRect = rect;
        t->kind = kind;
        Locator().arcs.tuplets.push_back(std::move(t));
    }
    // Nine more digits, 1, 2 and 3 three times each, that pass the page's
    // plausibility check, right of the stems.
    void FingeredElsewhere()
    {
        for (int k = 0; k < 9; ++k)
            DigitAt(CRect(420 + 20 * k, 60, 430 + 20 * k, 74), 1 + k % 3);
    }
};

TEST(LocPageFingeringsTest, CandidatesBecomeFingeringsOnTheirNearestStave)
{
    struct Case {
        const char* what;
        int tupletKind;   // -1 no tuplet number under the digit; -2 an ending's
        int top;
        bool suppressed;
        const char* word;   // read by the page's text over the digit
        int stave;   // -1 no fingering
    };
    for (const Case& c : {Case{"above the upper stave", -1, 60, false, nullptr, 0},
                          Case{"below the lower stave", -1, 420, false, nullptr, 1},
                          Case{"a bracket's number", 1, 60, false, nullptr, -1},
                          Case{"a round bracket's number", 0, 60, false, nullptr, -1},
                          Case{"a beamed group's number", 2, 60, false, nullptr, 0},
                          Case{"an ending's number", -2, 60, false, nullptr, -1},
                          Case{"fingerings suppressed", -1, 60, true, nullptr, -1},
                          Case{"a syllable's letter", -1, 420, false, "la", -1},
                          Case{"digits read as a word", -1, 420, false, "12", 1},
                          Case{"a letter on its own", -1, 420, false, "l", 1}}) {
        RecogOptionScope option(kOptionSuppressFingerings, c.suppressed);
        FingeringPage page;
        const CRect digit(200, c.top, 210, c.top + 14);
        page.DigitAt(digit, 4);
        // The word reaches one column either side of the digit.
        std::vector<TOcrCharList> words{{}};
        if (c.word != nullptr)
            words[0].push_back(TupletPage::Char(c.word, CRect(199, c.top, 211, c.top + 14)));
        page.Locator().digits.SetWords(&words);
        if (c.tupletKind >= 0)
            page.TupletNumberAt(digit, c.tupletKind);
        if (c.tupletKind == -2) {
            // The bracket's line at 55, its start hook down to 80.
            page.Locator().arcs.endings.push_back(std::make_unique<CEnding>());
            page.Locator().arcs.endings.back()->rect = CRect(190, 55, 400, 80);
        }
        page.Locator().AddFingerings();
        const CLocMgrFingering& fingerings = page.Locator().fingerings;
        ASSERT_EQ(fingerings.GetCount(), c.stave < 0 ? 0 : 1) << c.what;
        if (c.stave >= 0) {
            const auto& entry = static_cast<const CLocMgr::TLocMgrValue&>(*fingerings.GetAt(0));
            EXPECT_EQ(entry.stave, c.stave) << c.what;
            EXPECT_EQ(entry.rect, digit) << c.what;
            EXPECT_EQ(entry.value, 4) << c.what;
        }
    }
}

TEST(LocPageFingeringsTest, DigitsOverOneBeamOutvoteTheGroupsTupletNumbers)
{
    struct Case {
        const char* what;
        std::vector<int> stems;   // a digit over each, on a beamed group's number
        bool fingeredElsewhere;
        std::size_t tupletsLeft;
        int fingeringsLeft;
    };
    // The beam joins stems 0 and 1; stem 2 is on its own.
    for (const Case& c : {Case{"two over the beam", {0, 1}, true, 0, 11},
                          Case{"one over the beam", {0}, true, 1, 9},
                          Case{"two over different groups", {0, 2}, true, 2, 9},
                          Case{"too few recurring digits", {0, 1}, false, 0, 0}}) {
        FingeringPage page;
        CLocPage& locator = page.Locator();
        CLocBeamPage beam(&locator);
        beam.AddStem(0, 0, 0);
        beam.AddStem(0, 1, 0);
        locator.beams.AddPage(beam);
        for (const int stem : c.stems) {
            page.DigitAt(FingeringPage::DigitOver(stem), 5);
            page.TupletNumberAt(FingeringPage::DigitOver(stem), 2);
        }
        if (c.fingeredElsewhere)
            page.FingeredElsewhere();
        locator.AddFingerings();
        ASSERT_EQ(locator.fingerings.GetCount(), static_cast<int>(c.stems.size()) + (c.fingeredElsewhere ? 9 : 0))
            << c.what;
        locator.ResolveFingeringsOnBeams();
        EXPECT_EQ(locator.arcs.tuplets.size(), c.tupletsLeft) << c.what;
        EXPECT_EQ(locator.fingerings.GetCount(), c.fingeringsLeft) << c.what;
    }
}

} // namespace
} // namespace jx
