// Changes inside the lines of whole pages of the development set, and keys
// at line starts and ends that low resolutions make hard to read: the
// naturals that cancel the key in force after a barline, read from the
// objects right of the barline, reach the key-signature manager as a key of
// no accidentals; clefs changed inside a line's last measure reach the clef
// manager; a time signature changed inside a line keeps no stems.
#include "../Staves/DevsetPages.h"

#include "Job/RecogPageInfo.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "Clefs/ClefTypes.h"
#include "Managers/LocMgrKeySign.h"
#include "Managers/LocMgrTimeSign.h"
#include "Locator/LocStave.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace jx {
namespace {

struct KeyEntry {
    int stave, left, right, accidentals, naturals;
};

// Recognizes a page at dpi, degraded when asked (with the seed the shared
// pages use), and hands its located symbols to report. With nets, the
// recognizer also gets the grey copy of the page that the recognition job
// hands it, which the symbol nets read. A page of the wide folder is read at
// its own resolution.
void RecognizePage(const QString& name, int dpi, bool degraded, const std::function<void(const CLocPage&)>& report,
                   bool nets = false, const QDir& folder = DevsetPage::Folder())
{
    DevsetPage page;
    const unsigned seed = static_cast<unsigned>(DevsetPage::Names().indexOf(name)) * 16 + static_cast<unsigned>(dpi / 50);
    if (!page.Load(name, folder) || (ImageGetXDpi(page.image) != dpi && !page.Rescale(dpi))
        || (degraded && !page.Degrade(seed))) {
        ADD_FAILURE() << "the page could not be prepared";
        return;
    }
    ImageInvert(page.image);
    TRecogPageInfo record{};
    record.bilevelHeader = ImageGetInfo(page.image);
    record.page = 1;
    ImageBuffer grey{};
    if (nets) {
        ASSERT_EQ(ImageBilevelToGrey(&grey, page.image), kImageOk);
        record.greyPage = &grey;
    }
    CScore score;
    CPageResult result(score, nullptr);
    result.CreatePart();
    TRecogThreadContext context;
    context.pageResult = &result;
    auto recognizer = std::make_unique<CPageRecognizer>();
    recognizer->SetOwner(&context);
    recognizer->SetLocatedReport([&](const TRecogPageInfo&, const CLocPage& locator) { report(locator); });
    EXPECT_EQ(recognizer->RecognizePage(record, nullptr), 1) << name.toStdString();
    ImageRelease(&grey);
}

// The key-signature manager's entries of a recognized page.
std::vector<KeyEntry> RecognizedKeys(const QString& name, int dpi, bool degraded)
{
    std::vector<KeyEntry> keys;
    RecognizePage(name, dpi, degraded, [&](const CLocPage& locator) {
        for (int k = 0; k < locator.keySigns.GetCount(); ++k) {
            const CLocMgrKeySign::TKeySignData& e = locator.keySigns.Entry(k);
            keys.push_back({e.stave, e.rect.left, e.rect.right, e.accidentalCount, e.naturalCount});
        }
    });
    return keys;
}

TEST(KeyChangesOnPagesTest, NaturalsAloneAfterABarlineBecomeAKeyOfNoAccidentals)
{
    struct Case {
        const char* page;
        int dpi;
        bool degraded;
        int stave;
        int left, right;   // the truth's box of the naturals at 300 dpi (a
                           // degraded page is turned a little: its box moves)
    };
    // Five sharps cancelled by five naturals in the fourth measure.
    const Case cases[] = {{"s00000-verovio-leipzig-p1-300-bw.tif", 300, false, 0, 1823, 1916},
                          {"s00000-verovio-leipzig-p1-300-bw.tif", 150, false, 0, 1823, 1916},
                          {"s00000-verovio-leipzig-p1-300-bw.tif", 600, false, 0, 1823, 1916},
                          {"s00000-verovio-leipzig-p1-300-bw.tif", 300, true, 0, 1823, 1916}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " at " + std::to_string(c.dpi) + (c.degraded ? " degraded" : ""));
        const std::vector<KeyEntry> keys = RecognizedKeys(QString::fromLatin1(c.page), c.dpi, c.degraded);
        const int left = c.left * c.dpi / 300, right = c.right * c.dpi / 300, near = 16 * c.dpi / 300;
        const auto cancel = std::find_if(keys.begin(), keys.end(), [&](const KeyEntry& k) {
            return k.stave == c.stave && k.left >= left - near && k.left < left + near;
        });
        ASSERT_NE(cancel, keys.end());
        EXPECT_EQ(cancel->accidentals, 0);
        EXPECT_GT(cancel->naturals, 0);
        EXPECT_GE(cancel->right, right - near);
        EXPECT_LE(cancel->right, right + near);
    }
}

// At 150 dpi, on thin lines: bass clefs whose upper arc runs into the top
// line open their staves (the clef walker cut the arc off as a segment of
// its own), and a line ends in the next line's four flats, the first of
// them two columns from the barline (the flat search took the barline for a
// stroke ending its window); missed, the stretch after the barline made a
// measure of its own and every later measure was numbered one on.
TEST(KeyChangesOnPagesTest, ThinBassClefsAndFlatsAgainstABarlineAreRead)
{
    std::vector<std::pair<int, int>> startClefs;   // stave, code
    std::vector<KeyEntry> keys;
    RecognizePage(
        QStringLiteral("w00014-verovio-gootville-p1-150-bw.tif"), 150, false,
        [&](const CLocPage& locator) {
            for (int k = 0; k < locator.clefs.GetCount(); ++k) {
                const auto* e = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(k));
                if (e->rect.left < 60)
                    startClefs.emplace_back(e->stave, e->value);
            }
            for (int k = 0; k < locator.keySigns.GetCount(); ++k) {
                const CLocMgrKeySign::TKeySignData& e = locator.keySigns.Entry(k);
                keys.push_back({e.stave, e.rect.left, e.rect.right, e.flat ? -e.accidentalCount : e.accidentalCount,
                                e.naturalCount});
            }
        },
        false, DevsetPage::WideFolder());
    for (const int stave : {3, 4, 5}) {
        SCOPED_TRACE("stave " + std::to_string(stave));
        EXPECT_EQ(std::count(startClefs.begin(), startClefs.end(), std::make_pair(stave, int{kClefBass})), 1);
    }
    // The truth's barline stands at columns 1202 and 1203, the flats from 1207.
    const auto courtesy = std::find_if(keys.begin(), keys.end(), [](const KeyEntry& k) {
        return k.stave == 5 && k.left > 1203 && k.left < 1212;
    });
    ASSERT_NE(courtesy, keys.end());
    EXPECT_EQ(courtesy->accidentals, -4);
}

// Seven sharps at the second line's start of a 1.45 mm stave at 150 dpi:
// the second sharp's strokes are a pixel wide, and the two stave lines in
// each third of its box were most of the columns' ink, so the row ended at
// one sharp and the recognizers' three stood; every later G, D, A, E and B
// lost its sharp.
TEST(KeyChangesOnPagesTest, SevenSharpsWithStrokesAPixelWideAreRead)
{
    std::vector<KeyEntry> keys;
    RecognizePage(
        QStringLiteral("w00010-verovio-bravura-p1-150-bw.tif"), 150, false,
        [&](const CLocPage& locator) {
            for (int k = 0; k < locator.keySigns.GetCount(); ++k) {
                const CLocMgrKeySign::TKeySignData& e = locator.keySigns.Entry(k);
                keys.push_back({e.stave, e.rect.left, e.rect.right, e.flat ? -e.accidentalCount : e.accidentalCount,
                                e.naturalCount});
            }
        },
        false, DevsetPage::WideFolder());
    for (const int stave : {2, 3}) {
        SCOPED_TRACE("stave " + std::to_string(stave));
        // The truth's key spans columns 67 to 137.
        const auto key = std::find_if(keys.begin(), keys.end(),
                                      [&](const KeyEntry& k) { return k.stave == stave && k.left < 72; });
        ASSERT_NE(key, keys.end());
        EXPECT_EQ(key->accidentals, 7);
        EXPECT_GE(key->right, 132);
    }
}

// The last measure of a line, which ends at the line's final barline, is
// searched for clef changes like the others.
TEST(KeyChangesOnPagesTest, ClefsChangedInTheLastMeasureOfALineAreFound)
{
    struct Clef {
        int stave, left, code;   // the truth's left edge
    };
    const Clef changes[] = {{0, 2195, kClefTenor}, {3, 2286, kClefTreble}, {7, 1600, kClefAlto}};
    std::vector<Clef> found;
    RecognizePage(QStringLiteral("s00002-verovio-gootville-p1-300-bw.tif"), 300, false, [&](const CLocPage& locator) {
        for (int k = 0; k < locator.clefs.GetCount(); ++k) {
            const auto* e = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(k));
            found.push_back({e->stave, e->rect.left, e->value});
        }
    });
    for (const Clef& c : changes) {
        SCOPED_TRACE("stave " + std::to_string(c.stave) + " at " + std::to_string(c.left));
        const auto clef = std::find_if(found.begin(), found.end(), [&](const Clef& f) {
            return f.stave == c.stave && std::abs(f.left - c.left) < 8;
        });
        ASSERT_NE(clef, found.end());
        EXPECT_EQ(clef->code, kClefInMeasure + c.code);
    }
}

// A note whose head tops a flag, with another note's flag before it, has the
// loops and the slanting stem of a treble clef; inside a measure it is still
// no clef. The page holds a single change, to the alto clef, on its fourth
// stave.
TEST(KeyChangesOnPagesTest, ANoteBesideAFlagIsNoTrebleClef)
{
    std::vector<std::pair<int, int>> changes;   // stave, code
    RecognizePage(QStringLiteral("s00003-verovio-leland-p1-300-bw.tif"), 600, false, [&](const CLocPage& locator) {
        for (int k = 0; k < locator.clefs.GetCount(); ++k) {
            const auto* e = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(k));
            if ((e->value & kClefInMeasure) != 0)
                changes.emplace_back(e->stave, e->value);
        }
    });
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{3, kClefInMeasure + kClefAlto}}));
}

// Twelve-eight after a repeat sign inside the first line: at 150 dpi the one
// of the twelve is a stem and the eight's loops beside it read as open heads.
// The signature is found once the heads are known, and the stems in it go.
TEST(KeyChangesOnPagesTest, ASignatureFoundInsideALineKeepsNoStems)
{
    for (const int dpi : {150, 300}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        int inside = 0, stemsInSigns = 0;
        RecognizePage(QStringLiteral("s00005-lilypond-emmentaler-p1-300-bw.tif"), dpi, false,
                      [&](const CLocPage& locator) {
                          for (int e = 0; e < locator.timeSigns.GetCount(); ++e)
                              for (const auto& part : locator.timeSigns.Entry(e).parts) {
                                  // The truth's box of the twelve-eight spans columns 1185 to 1242.
                                  inside += std::abs(part.rect.left - 1186 * dpi / 300) < 8 ? 1 : 0;
                                  for (int i = 0; i < locator.GetStaveCount(); ++i) {
                                      const CLocStave* stave = locator.StaveAt(i);
                                      for (int j = 0; j < stave->GetStemCount(); ++j) {
                                          CRect common = stave->GetStem(j)->rect;
                                          common &= part.rect;
                                          stemsInSigns += common.IsRectEmpty() ? 0 : 1;
                                      }
                                  }
                              }
                      },
                      true);
        EXPECT_EQ(inside, 2);   // on both staves of the grand staff
        EXPECT_EQ(stemsInSigns, 0);
    }
}

// Hand-drawn digits reaching past both outer lines, which the net does not
// read, are read by the digit reader; a chord whose heads stand above the
// lines and whose stem runs far below them is no hanging four.
TEST(KeyChangesOnPagesTest, HandDrawnNumbersAreReadAndAChordIsNone)
{
    // At 150 dpi the chord's heads within the box are taken for the
    // numbers' own strokes: its stem through the middle line rejects it.
    for (const int dpi : {150, 300}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        std::vector<std::pair<int, int>> signatures;   // left column at 300 dpi in tens, value
        RecognizePage(QStringLiteral("s00004-verovio-petaluma-p1-300-bw.tif"), dpi, false,
                      [&](const CLocPage& locator) {
                          for (int e = 0; e < locator.timeSigns.GetCount(); ++e) {
                              const auto& entry = locator.timeSigns.Entry(e);
                              signatures.emplace_back((entry.rect.left * 300 / dpi + 5) / 10,
                                                      entry.upper * 100 + entry.lower);
                          }
                      },
                      true);
        std::sort(signatures.begin(), signatures.end());
        // Common time at 327, three-four at 632 (m. 14), two-four at 330
        // (m. 24) and its courtesy at the end of the line before; nothing
        // at the chord at 1723.
        EXPECT_EQ(signatures, (std::vector<std::pair<int, int>>{{33, 4}, {33, 204}, {63, 304}, {236, 204}}));
    }
}

} // namespace
} // namespace jx
