/*
 * Checks each kind of net against the expected values listed here, the weight table embedded in
 * the program's resources and the JSON manifest of those tables. NetKind joins them: it indexes
 * the descriptions, the resource paths, the loaded tables and the manifest's array alike. The
 * first test goes from a net object to its kind, class codes, file name and load result; later
 * ones compare raw bytes and then addresses, to show that a table is held once and not copied.
 */
#include "vantor/BuiltInNetTables.h"
#include "vantor/NetCatalogue.h"
#include "vantor/RecognizerContext.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace vantor {
namespace {

struct CatalogueCase {
    std::function<std::unique_ptr<CatalogueNet>()> make;
    const char* name;
    int classes;
    int length;
    SymbolCode first;
    SymbolCode last;
};

// Wrapping the construction in a callable gives rows for different net types one common type, and
// no net exists until the test calls make.
template <typename Net>
std::function<std::unique_ptr<CatalogueNet>()> MakeCatalogueNet()
{
    return [] { return std::make_unique<Net>(); };
}

// Names are compared exactly, case included, and do not follow from the class: NetDigits is
// digitRecognitionNet. The codes first and last are positions in the class list, not bounds:
// AllNet runs from 34 to 95 yet holds 17 at index 52.
const CatalogueCase kCatalogueCases[] = {
    {MakeCatalogueNet<AllNet>(), "all", 93, 142223, 34, 95},
    {MakeCatalogueNet<DotNet>(), "dotNet", 2, 133032, 15, 171},
    {MakeCatalogueNet<FlagNet>(), "flagNet", 6, 133436, 202, 171},
    {MakeCatalogueNet<MusicalSymbolsNet>(), "musicalSymbolsNet", 70, 139900, 96, 166},
    {MakeCatalogueNet<NetDigits>(), "digitRecognitionNet", 10, 133840, 17, 26},
    {MakeCatalogueNet<NoteheadsNet>(), "noteheadsNet", 3, 133133, 169, 171},
    {MakeCatalogueNet<PedalsNet>(), "pedalsNet", 3, 133133, 158, 171},
    {MakeCatalogueNet<RestsNet>(), "restsNet", 11, 133941, 114, 171},
    {MakeCatalogueNet<SemicircleTimeSignNet>(), "semicircleTimeSignNet", 3, 133133, 125, 171},
    {MakeCatalogueNet<ShortTieNet>(), "shortTieNet", 3, 133133, 207, 171},
    {MakeCatalogueNet<SimileMarkNet>(), "SimileMarkNet", 2, 133032, 193, 171},
    {MakeCatalogueNet<SingleDigitsNet>(), "SingleDigitsNet", 6, 133436, 18, 171},
    {MakeCatalogueNet<SolidNoteheadsNet>(), "solidNoteheadsNet", 3, 133133, 169, 171},
    {MakeCatalogueNet<StemMiddlesNet>(), "stemMiddlesNet", 2, 133032, 191, 171},
    {MakeCatalogueNet<StemNotesLinesNet>(), "stemNotesLinesNet", 2, 133032, 169, 171},
    {MakeCatalogueNet<StemNotesSpacesNet>(), "stemNotesSpacesNet", 2, 133032, 169, 171},
    {MakeCatalogueNet<TimeSignNumbersNet>(), "timeSignNumbersNet", 10, 133840, 173, 171},
    {MakeCatalogueNet<TrillNet>(), "TrillNet", 2, 133032, 201, 171},
    {MakeCatalogueNet<WholeNotesNet>(), "wholeNotesNet", 2, 133032, 97, 171},
    {MakeCatalogueNet<WholeNotesOnLineNet>(), "wholeNotesOnLinesNet", 2, 133032, 97, 171},
    {MakeCatalogueNet<WholeNotesOnSpaceNet>(), "wholeNotesOnSpacesNet", 2, 133032, 97, 171},
};

TEST(NetCatalogueTest, EveryNetDeclaresItsClassesAndLoadsATableOfItsLength)
{
    InitRecognizerContext("/vantor");
    std::set<NetKind> kinds;
    for (const CatalogueCase& c : kCatalogueCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CatalogueNet> net = c.make();
        kinds.insert(net->Kind());
        EXPECT_STREQ(DescribeNet(net->Kind()).name, c.name);
        EXPECT_EQ(net->GetClassCount(), c.classes);
        // The layers give the constant: 9 + 6 * 25 + 6 = 165 floats, 9 + 50 * 150 + 50 = 7559, 3 +
        // 100 * 1251 = 125103, and 3 ahead of the output layer, together 132830. Each class adds
        // 100 weights and a bias, so two classes make 133032.
        EXPECT_EQ(c.length, 132830 + 101 * c.classes);
        EXPECT_EQ(net->GetWeightCount(), c.length);
        EXPECT_EQ(net->GetClassCode(0), c.first);
        EXPECT_EQ(net->GetClassCode(static_cast<unsigned>(c.classes - 1)), c.last);
        EXPECT_EQ(net->GetClassCode(static_cast<unsigned>(c.classes)), 0);
        std::string fileName;
        net->GetFileName(fileName);
        EXPECT_EQ(fileName, std::string("/vantor/") + c.name);
        // Class codes, weight count and file name were all answered before the table was loaded,
        // so this check has to stay ahead of Load.
        EXPECT_FALSE(net->IsLoaded());
        EXPECT_TRUE(net->Load());
        std::set<SymbolCode> codes;
        for (int i = 0; i < c.classes; ++i)
            codes.insert(net->GetClassCode(static_cast<unsigned>(i)));
        EXPECT_EQ(codes.size(), static_cast<std::size_t>(c.classes)) << "a class listed twice";
    }
    // Fails if two net types report the same kind, or if a new kind has no row in kCatalogueCases.
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kNetKindCount));
}

TEST(NetCatalogueTest, ClassListsHoldTheirCodes)
{
    AllNet all;
    // A character's code is its ASCII value less 31, so A is 65 - 31 = 34. The indexes count 26
    // capitals, 26 small letters and ten digits before the exclamation mark at 62.
    EXPECT_EQ(all.GetClassCode(0), 34);    // A
    EXPECT_EQ(all.GetClassCode(26), 66);   // a
    EXPECT_EQ(all.GetClassCode(52), 17);   // 0
    EXPECT_EQ(all.GetClassCode(62), 2);    // !
    EXPECT_EQ(all.GetClassCode(68), 13);   // ,
    EXPECT_EQ(all.GetClassCode(92), 95);   // ~
    // ASCII has 95 printable characters; without the space and the apostrophe, 93 remain.
    for (int i = 0; i < 93; ++i) {
        EXPECT_NE(all.GetClassCode(static_cast<unsigned>(i)), 1);   // no space
        EXPECT_NE(all.GetClassCode(static_cast<unsigned>(i)), 8);   // no apostrophe
    }
    MusicalSymbolsNet music;
    RestsNet rests;
    for (int i = 0; i < 70; ++i)
        EXPECT_NE(music.GetClassCode(static_cast<unsigned>(i)), 113);
    for (int i = 0; i < 11; ++i)
        EXPECT_NE(rests.GetClassCode(static_cast<unsigned>(i)), 196);
    EXPECT_EQ(rests.GetClassCode(4), 194);
    EXPECT_EQ(TimeSignNumbersNet().GetClassCode(8), 183);
}

TEST(NetCatalogueTest, EmbeddedTablesMatchTheirManifest)
{
    QFile manifestFile(BuiltInNetManifestPath());
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QJsonArray tables = QJsonDocument::fromJson(manifestFile.readAll()).object()["tables"].toArray();
    // Stops on a short array, and also on a manifest that does not parse, since Qt then yields an
    // empty one. Entries must stand in NetKind order, because the loop pairs them by index.
    ASSERT_EQ(tables.size(), kNetKindCount);
    for (int i = 0; i < kNetKindCount; ++i) {
        const NetDescription& description = DescribeNet(static_cast<NetKind>(i));
        SCOPED_TRACE(description.name);
        const QJsonObject entry = tables[i].toObject();
        EXPECT_EQ(entry["name"].toString().toStdString(), description.name);
        EXPECT_EQ(entry["classes"].toInt(), static_cast<int>(description.codes.size()));
        EXPECT_EQ(entry["floats"].toInt(), 132830 + 101 * static_cast<int>(description.codes.size()));
        EXPECT_FALSE(entry["made"].toString().isEmpty());
        const QResource table(BuiltInNetTablePath(static_cast<NetKind>(i)));
        ASSERT_TRUE(table.isValid());
        // Gives the table's own bytes whether or not the resource is stored compressed, so size
        // and digest below describe the floats themselves.
        const QByteArray bytes = table.uncompressedData();
        EXPECT_EQ(bytes.size(), entry["floats"].toInt() * 4);
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        EXPECT_EQ(digest.toStdString(), entry["sha256"].toString().toStdString());
    }
}

TEST(NetCatalogueTest, EmbeddedTablesAreReadInPlace)
{
    // Every net reads its table straight from the program's resources; a
    // copy would cost 11 MB and its first touch on every start.
    for (int i = 0; i < kNetKindCount; ++i) {
        const BuiltInNetTable& table = GetBuiltInNetTable(static_cast<NetKind>(i));
        EXPECT_TRUE(table.copy.empty()) << DescribeNet(static_cast<NetKind>(i)).name;
        EXPECT_EQ(static_cast<const void*>(table.weights),
                  QResource(BuiltInNetTablePath(static_cast<NetKind>(i))).data());
    }
}

TEST(NetCatalogueTest, EveryNetOfAKindSharesOneTable)
{
    DotNet first;
    DotNet second(true);
    first.Load();
    EXPECT_TRUE(second.IsLoaded());
    EXPECT_EQ(first.GetWeights(), second.GetWeights());
    EXPECT_EQ(GetBuiltInNetTable(NetKind::Dot).model.get(), GetBuiltInNetTable(NetKind::Dot).model.get());
    // A fresh read finds the same weights.
    const BuiltInNetTable fresh = ReadBuiltInNetTable(NetKind::Dot);
    const BuiltInNetTable& shared = GetBuiltInNetTable(NetKind::Dot);
    // std::equal takes its length from the fresh table alone, so unequal counts must end the test
    // before it reads past the shared one.
    ASSERT_EQ(fresh.count, shared.count);
    EXPECT_TRUE(std::equal(fresh.weights, fresh.weights + fresh.count, shared.weights));
}

} // namespace
} // namespace vantor
