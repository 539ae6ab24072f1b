// Key changes after a barline on whole pages of the development set: the
// naturals that cancel the key in force, read from the objects right of the
// barline, reach the key-signature manager as a key of no accidentals.
#include "../Staves/DevsetPages.h"

#include "Job/RecogPageInfo.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "Managers/LocMgrKeySign.h"
#include "PageResult/PageResult.h"
#include "Skeleton/CScore.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

struct KeyEntry {
    int stave, left, right, accidentals, naturals;
};

// The key-signature manager's entries of a page once it is recognized.
std::vector<KeyEntry> RecognizedKeys(const QString& name)
{
    std::vector<KeyEntry> keys;
    DevsetPage page;
    if (!page.Load(name))
        return keys;
    ImageInvert(page.image);
    TRecogPageInfo record{};
    record.bilevelHeader = ImageGetInfo(page.image);
    record.page = 1;
    CScore score;
    CPageResult result(score, nullptr);
    result.CreatePart();
    TRecogThreadContext context;
    context.pageResult = &result;
    auto recognizer = std::make_unique<CPageRecognizer>();
    recognizer->SetOwner(&context);
    recognizer->SetLocatedReport([&](const TRecogPageInfo&, const CLocPage& locator) {
        for (int k = 0; k < locator.keySigns.GetCount(); ++k) {
            const CLocMgrKeySign::TKeySignData& e = locator.keySigns.Entry(k);
            keys.push_back({e.stave, e.rect.left, e.rect.right, e.accidentalCount, e.naturalCount});
        }
    });
    EXPECT_EQ(recognizer->RecognizePage(record, nullptr), 1) << name.toStdString();
    return keys;
}

TEST(KeyChangesOnPagesTest, NaturalsAloneAfterABarlineBecomeAKeyOfNoAccidentals)
{
    struct Case {
        const char* page;
        int stave;
        int left, right;   // the truth's box of the naturals
    };
    // Five sharps cancelled by five naturals in the fourth measure.
    const Case cases[] = {{"s00000-verovio-leipzig-p1-300-bw.tif", 0, 1823, 1916}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::vector<KeyEntry> keys = RecognizedKeys(QString::fromLatin1(c.page));
        const auto cancel = std::find_if(keys.begin(), keys.end(), [&](const KeyEntry& k) {
            return k.stave == c.stave && k.left >= c.left - 8 && k.left < c.left + 8;
        });
        ASSERT_NE(cancel, keys.end());
        EXPECT_EQ(cancel->accidentals, 0);
        EXPECT_GT(cancel->naturals, 0);
        EXPECT_GE(cancel->right, c.right - 8);
        EXPECT_LE(cancel->right, c.right + 8);
    }
}

} // namespace
} // namespace jx
