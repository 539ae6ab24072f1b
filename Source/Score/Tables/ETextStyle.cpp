/*
 * Keeps a score's text styles in a growing array whose first six places are meant for fixed
 * defaults. Other objects refer to styles by index, so Add only appends, and Merge goes through
 * FindOrAdd to reuse an equal style or append a copy, noting the new index. Read and Write
 * exchange the array with the score stream in the same field order. Names and faces sit in fixed
 * character fields that may lack a terminating zero, which is why the code reaches them through
 * small helpers that respect the field size.
 */
#include "Tables/ETextStyle.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"

#include <QObject>

#include <algorithm>
#include <cstring>
#include <string>

namespace jx {

namespace {

// Holds just the values in which the defaults differ; MakeDefaultETextStyle supplies the common
// face name and leaves the other fields zero.
struct ETextStyleDefault {
    UINT nameId;   // 0: the rehearsal-mark name, translated through Qt
    std::int32_t height;
    std::int32_t weight;
    std::uint8_t italic;
    std::uint8_t charSet;
    std::uint32_t colour;
    std::int32_t flags;
};

// The position here is the style's index in every table, so the order must not change. Colours are
// 0x00BBGGRR, which makes the 0xFF0000 of the second row blue.
constexpr ETextStyleDefault kETextStyleDefaults[kETextStyleDefaultCount] = {
    {24580, -16, 0, 0, 1, 0, 0},          // "Default"
    {24581, -13, 0, 0, 1, 0xFF0000, 0},   // "Lyric"
    {33209, -32, 700, 1, 1, 0, 0},        // " Title"
    {33208, -18, 700, 1, 1, 0, 0},        // " Composer"
    {33210, -12, 700, 1, 1, 0, 0},        // " Part names"
    {0, -16, 700, 0, 0, 0, kETextStyleFlagFramed},
};

// Files of this version and older lack the rehearsal-mark default.
constexpr std::uint16_t kETextStyleLastVersionWithoutRehearsal = 585;

// The smallest style record the stream can hold: two empty counted strings
// without encoding byte, five 32-bit numbers, eight bytes and two more.
constexpr int kETextStyleMinRecordSize = 2 + 20 + 8 + 2 + 8;

std::string ETextStyleFieldText(const char* field, std::size_t capacity)
{
    // strnlen ends at the first zero or at the field's end, so a completely filled field is not
    // read beyond its size.
    return std::string(field, strnlen(field, capacity));
}

void ETextStyleCopyField(char* field, std::size_t capacity, const char* text)
{
    // The text may use the full capacity, and then no terminator follows it. Because the field is
    // cleared first, text must not point into it.
    std::memset(field, 0, capacity);
    std::memcpy(field, text, std::min(std::strlen(text), capacity));
}

} // namespace

CString ETextStyleName(const tagETextStyle& style)
{
    return CString(ETextStyleFieldText(style.name, sizeof style.name));
}

CString ETextStyleFaceName(const tagETextStyle& style)
{
    return CString(ETextStyleFieldText(style.faceName, sizeof style.faceName));
}

void SetETextStyleName(tagETextStyle& style, const char* name)
{
    ETextStyleCopyField(style.name, sizeof style.name, name);
}

void SetETextStyleFaceName(tagETextStyle& style, const char* faceName)
{
    ETextStyleCopyField(style.faceName, sizeof style.faceName, faceName);
}

bool ETextStyleSizesValid(const tagETextStyle& style)
{
    // Both signs are allowed because a negative height is a character height: -2000 and 2000 pass,
    // 2001 does not.
    const auto valid = [](std::int32_t size) { return size >= -kETextStyleMaxSize && size <= kETextStyleMaxSize; };
    return valid(style.height) && valid(style.width);
}

bool ETextStylesEqual(const tagETextStyle& a, const tagETextStyle& b)
{
    // The fields are compared as texts, so bytes behind a terminator play no part.
    return a.colour == b.colour && a.flags == b.flags && a.height == b.height && a.width == b.width &&
           a.italic == b.italic && a.underline == b.underline &&
           ETextStyleFieldText(a.name, sizeof a.name) == ETextStyleFieldText(b.name, sizeof b.name) &&
           ETextStyleFieldText(a.faceName, sizeof a.faceName) == ETextStyleFieldText(b.faceName, sizeof b.faceName);
}

tagETextStyle MakeDefaultETextStyle(int index)
{
    // An index outside the table is moved to the nearest end: -1 gives style 0 and 9 gives style
    // 5.
    const ETextStyleDefault& d = kETextStyleDefaults[std::clamp(index, 0, kETextStyleDefaultCount - 1)];
    tagETextStyle style{};
    CString name;
    if (d.nameId != 0)
        name.LoadString(d.nameId);
    else
        name = CString(QObject::tr(" Rehearsal Marks"));
    SetETextStyleName(style, name);
    style.height = d.height;
    style.weight = d.weight;
    style.italic = d.italic;
    style.charSet = d.charSet;
    SetETextStyleFaceName(style, "Times New Roman");
    style.colour = d.colour;
    style.flags = d.flags;
    return style;
}

CETextStyleMgr::CETextStyleMgr()
{
    SetDefaults();
}

void CETextStyleMgr::SetDefaults()
{
    // The array only grows here; styles from index 6 on stay as they are, so references to them
    // remain valid.
    if (m_styles.size() < kETextStyleDefaultCount)
        m_styles.resize(kETextStyleDefaultCount, tagETextStyle{});
    for (int i = 0; i < kETextStyleDefaultCount; ++i)
        m_styles[static_cast<std::size_t>(i)] = MakeDefaultETextStyle(i);
}

int CETextStyleMgr::Add(const tagETextStyle& style)
{
    m_styles.push_back(style);
    return GetSize() - 1;
}

int CETextStyleMgr::Find(const tagETextStyle& style) const
{
    // The lowest matching index is returned when several styles are equal.
    for (int i = 0; i < GetSize(); ++i) {
        if (ETextStylesEqual(m_styles[static_cast<std::size_t>(i)], style))
            return i;
    }
    return -1;
}

int CETextStyleMgr::FindOrAdd(const CETextStyleMgr& other, int index)
{
    const tagETextStyle& style = other.GetAt(index);
    const int found = Find(style);
    // An equal style is reused as it stands, including its own weight and other bytes that the
    // comparison leaves out.
    return found >= 0 ? found : Add(style);
}

void CETextStyleMgr::Merge(const CETextStyleMgr& other, std::map<int, int>& map)
{
    // Styles appended earlier in the loop are searched too, so two equal styles of the other table
    // get one index. The map is not cleared first, and keys from other.GetSize() on keep their old
    // values.
    for (int i = 0; i < other.GetSize(); ++i)
        map[i] = FindOrAdd(other, i);
}

int CETextStyleMgr::FindByName(const char* name) const
{
    const std::string wanted(name);
    for (int i = 0; i < GetSize(); ++i) {
        const tagETextStyle& style = m_styles[static_cast<std::size_t>(i)];
        // The whole name must match, case and leading spaces included: the default title style is
        // found as " Title", not as "Title".
        if (ETextStyleFieldText(style.name, sizeof style.name) == wanted)
            return i;
    }
    return -1;
}

int CETextStyleMgr::FindBySize(int pointSize, bool italic) const
{
    // Heights are stored negated, so a search for 12 points looks for -12.
    for (int i = kETextStyleDefaultCount; i < GetSize(); ++i) {
        const tagETextStyle& style = m_styles[static_cast<std::size_t>(i)];
        if (style.height == -pointSize && (style.italic != 0) == italic)
            return i;
    }
    return -1;
}

int CETextStyleMgr::AddRecognitionStyle(int pointSize, bool italic)
{
    // The first style lends its face, weight, colour and remaining fields. The built-in default
    // stands in when RemoveAll has emptied the array.
    tagETextStyle style = GetSize() > 0 ? m_styles.front() : MakeDefaultETextStyle(0);
    CString name;
    // A size of 12 gives the name "Recognition 12" and the height -12. No search for an existing
    // style is made, so a caller wanting to reuse one has to ask FindBySize first.
    name.Format("Recognition %i", pointSize);
    SetETextStyleName(style, name);
    style.height = -pointSize;
    style.italic = italic ? 1 : 0;
    return Add(style);
}

void CETextStyleMgr::Read(CLnfReader& reader)
{
    const std::uint32_t count = reader.ReadU32();
    // The count is held against the bytes left in the chunk before memory is taken for it: with
    // 400 bytes left and at least 40 per record, 10 styles are the most that can follow.
    reader.CheckValue(count, 0, (reader.GetChunkEnd() - reader.GetPosition()) / kETextStyleMinRecordSize,
                      "text style count");
    // The styles are collected in a local array, so a file refused in the middle leaves m_styles
    // unchanged.
    std::vector<tagETextStyle> styles(count, tagETextStyle{});
    for (tagETextStyle& style : styles) {
        reader.ReadFixedString(style.name, sizeof style.name, kLnfEncodingUtf8);
        style.height = reader.ReadI32();
        style.width = reader.ReadI32();
        // Font sizes: drawing scales them to page and device units.
        reader.CheckValue(style.height, -kETextStyleMaxSize, kETextStyleMaxSize, "text style height");
        reader.CheckValue(style.width, -kETextStyleMaxSize, kETextStyleMaxSize, "text style width");
        style.escapement = reader.ReadI32();
        style.orientation = reader.ReadI32();
        style.weight = reader.ReadI32();
        style.italic = reader.ReadU8();
        style.underline = reader.ReadU8();
        style.strikeOut = reader.ReadU8();
        style.charSet = reader.ReadU8();
        style.outPrecision = reader.ReadU8();
        style.clipPrecision = reader.ReadU8();
        style.quality = reader.ReadU8();
        style.pitchAndFamily = reader.ReadU8();
        reader.ReadFixedString(style.faceName, sizeof style.faceName, kLnfEncodingUtf8);
        style.colour = reader.ReadU32();
        style.flags = reader.ReadI32();
    }
    // The rehearsal-mark default belongs at index 5. A shorter list is first filled up to five
    // styles so that this insert position exists: three stored styles become five, then six.
    if (reader.GetVersion() <= kETextStyleLastVersionWithoutRehearsal) {
        // Texts of such files keep their stored indices.
        if (styles.size() < kETextStyleDefaultCount - 1)
            styles.resize(kETextStyleDefaultCount - 1, tagETextStyle{});
        styles.insert(styles.begin() + (kETextStyleDefaultCount - 1), MakeDefaultETextStyle(kETextStyleDefaultCount - 1));
    }
    m_styles = std::move(styles);
}

void CETextStyleMgr::Write(CLnfWriter& writer) const
{
    // The count and then each field follow in the order in which Read takes them; a change to one
    // side needs the same change on the other.
    writer.WriteU32(static_cast<std::uint32_t>(m_styles.size()));
    for (const tagETextStyle& style : m_styles) {
        // Only the text up to its zero is written, not the whole 64-byte field, which is why
        // records in the stream vary in size.
        writer.WriteStdString(ETextStyleFieldText(style.name, sizeof style.name), kLnfEncodingUtf8);
        writer.WriteI32(style.height);
        writer.WriteI32(style.width);
        writer.WriteI32(style.escapement);
        writer.WriteI32(style.orientation);
        writer.WriteI32(style.weight);
        writer.WriteU8(style.italic);
        writer.WriteU8(style.underline);
        writer.WriteU8(style.strikeOut);
        writer.WriteU8(style.charSet);
        writer.WriteU8(style.outPrecision);
        writer.WriteU8(style.clipPrecision);
        writer.WriteU8(style.quality);
        writer.WriteU8(style.pitchAndFamily);
        writer.WriteStdString(ETextStyleFieldText(style.faceName, sizeof style.faceName), kLnfEncodingUtf8);
        writer.WriteU32(style.colour);
        writer.WriteI32(style.flags);
    }
}

void CETextStyleMgr::CheckIndex(const CLnfReader& reader, long long index) const
{
    // With six styles, 0 to 5 are accepted. An empty array gives an upper limit of -1, which
    // leaves no valid index.
    reader.CheckValue(index, 0, GetSize() - 1, "text style index");
}

} // namespace jx
