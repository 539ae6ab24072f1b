/*
 * Ties each kind of net to its name and to the symbol codes its outputs stand for, and supplies
 * the class list and weights that LearnedNet asks for. A kind is the index into one constant
 * table, which DescribeNet reads; the position of a code in its list is the number of the output
 * unit. Loading takes a finished model from the built-in tables and hands it to Adopt, so nets of
 * one kind share it.
 */
#include "vantor/NetCatalogue.h"

#include "vantor/BuiltInNetTables.h"
#include "vantor/RecognizerContext.h"

#include <array>
#include <iterator>
#include <stdexcept>

namespace vantor {

namespace {

// Capitals, small letters, digits, then the other printable characters
// (no space, no apostrophe).
constexpr std::array<SymbolCode, 93> CatalogueCharacterCodes()
{
    std::array<SymbolCode, 93> codes{};
    std::size_t n = 0;
    auto range = [&](SymbolCode first, SymbolCode last) {
        for (SymbolCode code = first; code <= last; ++code)
            codes[n++] = code;
    };
    // The order of the calls fixes the unit numbers: units 0 to 25 are codes 34 to 59, unit 26 is
    // 66 and unit 52 is 17. The ranges add up to 93; one code more would not compile, one fewer
    // would leave a zero at the end.
    range(34, 59);
    range(66, 91);
    range(17, 26);
    range(2, 7);
    range(13, 13);
    range(9, 12);
    range(14, 16);
    range(27, 33);
    range(60, 65);
    range(92, 95);
    return codes;
}

// The music symbols 96 .. 166 without the half rest 113.
constexpr std::array<SymbolCode, 70> CatalogueMusicCodes()
{
    std::array<SymbolCode, 70> codes{};
    std::size_t n = 0;
    // Past the gap the units move up by one: unit 16 is code 112 and unit 17 is 114.
    for (SymbolCode code = 96; code <= 166; ++code) {
        if (code != 113)
            codes[n++] = code;
    }
    return codes;
}

constexpr auto kCatalogueCharacters = CatalogueCharacterCodes();
constexpr auto kCatalogueMusic = CatalogueMusicCodes();
// In these short lists 171 comes last, except in kCatalogueDigits, which lacks it. With two codes,
// the margin of ClassifyBest is simply the distance between the two outputs.
constexpr SymbolCode kCatalogueDot[] = {15, 171};
constexpr SymbolCode kCatalogueFlags[] = {202, 203, 204, 205, 206, 171};
constexpr SymbolCode kCatalogueDigits[] = {17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// Used by both noteheadsNet and solidNoteheadsNet, so a change here alters the classes of both.
constexpr SymbolCode kCatalogueNoteheads[] = {169, 170, 171};
constexpr SymbolCode kCataloguePedals[] = {158, 159, 171};
// The codes are not consecutive: 196 is left out, so unit 6 is 197.
constexpr SymbolCode kCatalogueRests[] = {114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171};
constexpr SymbolCode kCatalogueSemicircles[] = {125, 126, 171};
constexpr SymbolCode kCatalogueShortTies[] = {207, 208, 171};
constexpr SymbolCode kCatalogueSimile[] = {193, 171};
constexpr SymbolCode kCatalogueSingleDigits[] = {18, 19, 20, 21, 22, 171};
constexpr SymbolCode kCatalogueStemMiddle[] = {191, 171};
constexpr SymbolCode kCatalogueStemNote[] = {169, 171};
constexpr SymbolCode kCatalogueTimeNumbers[] = {173, 174, 175, 176, 177, 178, 179, 180, 183, 171};
constexpr SymbolCode kCatalogueTrill[] = {201, 171};
// Three nets share this list.
constexpr SymbolCode kCatalogueWholeNote[] = {97, 171};

// In the order of NetKind.
const NetDescription kCatalogueNets[kNetKindCount] = {
    {"all", kCatalogueCharacters},
    {"dotNet", kCatalogueDot},
    {"flagNet", kCatalogueFlags},
    {"musicalSymbolsNet", kCatalogueMusic},
    {"digitRecognitionNet", kCatalogueDigits},
    {"noteheadsNet", kCatalogueNoteheads},
    {"pedalsNet", kCataloguePedals},
    {"restsNet", kCatalogueRests},
    {"semicircleTimeSignNet", kCatalogueSemicircles},
    {"shortTieNet", kCatalogueShortTies},
    {"SimileMarkNet", kCatalogueSimile},
    {"SingleDigitsNet", kCatalogueSingleDigits},
    {"solidNoteheadsNet", kCatalogueNoteheads},
    {"stemMiddlesNet", kCatalogueStemMiddle},
    {"stemNotesLinesNet", kCatalogueStemNote},
    {"stemNotesSpacesNet", kCatalogueStemNote},
    {"timeSignNumbersNet", kCatalogueTimeNumbers},
    {"TrillNet", kCatalogueTrill},
    {"wholeNotesNet", kCatalogueWholeNote},
    {"wholeNotesOnLinesNet", kCatalogueWholeNote},
    {"wholeNotesOnSpacesNet", kCatalogueWholeNote},
};

} // namespace

const NetDescription& DescribeNet(NetKind kind)
{
    const auto index = static_cast<std::size_t>(kind);
    // A negative kind turns into a huge index in the unsigned cast, so this one comparison catches
    // both ends.
    if (index >= std::size(kCatalogueNets))
        throw std::out_of_range("vantor: no such net");
    return kCatalogueNets[index];
}

CatalogueNet::CatalogueNet(NetKind kind, bool load) : m_kind(kind)
{
    // During construction the call reaches CatalogueNet::Load even if a derived class overrides
    // it; m_kind is already set by then.
    if (load)
        Load();
}

bool CatalogueNet::Load()
{
    // If fetching the table throws, the net is left unloaded instead of keeping its earlier model.
    Unload();
    Adopt(GetBuiltInNetTable(m_kind).model);
    return IsLoaded();
}

int CatalogueNet::GetClassCount() const
{
    // This count comes from the catalogue, while LearnedNet loops over the model's own count after
    // Adopt. The two must agree for every output to have its code.
    return static_cast<int>(DescribeNet(m_kind).codes.size());
}

int CatalogueNet::GetClassCode(unsigned index) const
{
    const std::span<const SymbolCode> codes = DescribeNet(m_kind).codes;
    // An output without an entry in the list yields kNoSymbol rather than a read past the end.
    return index < codes.size() ? codes[index] : kNoSymbol;
}

void CatalogueNet::GetFileName(std::string& name) const
{
    // Replaces the caller's string; neither a separator nor the .net ending is added.
    name = GetRecognizerFolder() + DescribeNet(m_kind).name;
}

int CatalogueNet::GetWeightCount() const
{
    // Count and pointer come from the same table entry, so they describe the same weights. The
    // Load above needs neither, as it takes the built model.
    return static_cast<int>(GetBuiltInNetTable(m_kind).count);
}

const float* CatalogueNet::GetWeights() const
{
    return GetBuiltInNetTable(m_kind).weights;
}

} // namespace vantor
