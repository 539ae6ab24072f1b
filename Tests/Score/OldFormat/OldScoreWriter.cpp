/*
 * Turns an OldFileDesc into the bytes of a score file in one forward pass, never going back to
 * patch a field. WriteOldScoreFile puts out the header and hands each part down through pages,
 * blocks and rows to sections and their item records. The writers all append to one OldStream,
 * which also holds the version, so they can ask it which fields that version stores. Pools are
 * made beforehand: a caller fills them with AppendOldText and AppendOldLyric and derives item
 * offsets from the finished pool, which the section writer then copies as it stands.
 */
#include "OldFormat/OldScoreWriter.h"

#include <algorithm>
#include <cstring>

namespace jx::test {

namespace {

// Numbers go out high byte first except through Little32, and nothing is aligned, so one field too
// many or too few shifts everything after it.
class OldStream {
public:
    explicit OldStream(int version) : m_version(version) {}

    // Keeps only the low eight bits, which U16 relies on when it passes its value unmasked: 9144
    // (0x23B8) becomes 23 B8, and -1 becomes FF FF.
    void U8(int value) { m_bytes.push_back(static_cast<std::uint8_t>(value)); }
    void U16(int value)
    {
        U8(value >> 8);
        U8(value);
    }
    void U32(std::uint32_t value)
    {
        U16(static_cast<int>(value >> 16));
        U16(static_cast<int>(value & 0xFFFF));
    }
    // Appends n zero bytes rather than passing over any; they fill stored fields for which the
    // description has no member.
    void Skip(int n) { m_bytes.insert(m_bytes.end(), static_cast<std::size_t>(n), 0); }
    void Text(const std::string& text)
    {
        // The length counts bytes in 16 bits, so a text must stay below 65536 bytes for the count
        // to match what follows.
        U16(static_cast<int>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    }
    void Tag(const std::string& tag)
    {
        // A tag takes exactly four bytes: a shorter one is filled up with blanks, a longer one is
        // cut.
        for (int i = 0; i < 4; ++i)
            U8(i < static_cast<int>(tag.size()) ? tag[static_cast<std::size_t>(i)] : ' ');
    }
    void Raw(const OldBytes& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    void Little32(std::int32_t value)
    {
        // Lowest byte first, unlike U16 and U32: 12 goes out as 0C 00 00 00.
        for (int i = 0; i < 4; ++i)
            U8(static_cast<int>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    }

    bool From(int version) const { return m_version >= version; }
    OldBytes& Bytes() { return m_bytes; }

private:
    int m_version;
    OldBytes m_bytes;
};

bool OldTagIn(const std::string& tag, std::initializer_list<const char*> tags)
{
    return std::any_of(tags.begin(), tags.end(), [&](const char* t) { return tag == t; });
}

// Writes what follows the common head of a record. The order and width of the calls are the layout
// itself, so a branch can't be rearranged for neatness. A tag that matches no branch gets no body
// at all.
void WriteOldItemBody(OldStream& out, const OldItemDesc& item)
{
    const std::string& t = item.tag;
    if (OldTagIn(t, {"barl"})) {
        out.Skip(4);
        out.U8(item.kind);
        out.Skip(1);
        out.U8(item.a);
        out.U8(item.b);
    } else if (OldTagIn(t, {"clef", "dyns", "repe"})) {
        out.U8(item.kind);
        out.Skip(1);
    } else if (OldTagIn(t, {"bowg", "brth", "fing", "pedl"})) {
        out.U8(item.kind);
    } else if (OldTagIn(t, {"grcn", "vrte"})) {
        out.Skip(6);
        if (out.From(266))
            out.U16(item.textOffset);
    } else if (OldTagIn(t, {"stem"})) {
        // The body grows with the version: 9 bytes before 273, where two zero bytes stand in place
        // of the five of articulationB, and 20 bytes from 296 on.
        out.U8(item.durationCode);
        out.U8(item.dots);
        out.U8(item.stemFlags);
        out.U8(item.voiceSlot);
        out.Skip(1);
        out.U8(item.articulationA);
        if (!out.From(273)) {
            out.Skip(2);
        } else {
            for (std::uint8_t b : item.articulationB)
                out.U8(b);
            if (out.From(289))
                out.Skip(3);
        }
        out.Skip(1);
        if (out.From(293))
            out.Skip(1);
        if (out.From(296))
            out.Skip(4);
    } else if (OldTagIn(t, {"not~"})) {
        out.Skip(1);
        out.U8(item.notePosition);
        out.Skip(2);
        out.U8(item.accidental);
        out.Skip(out.From(290) ? 2 : 1);
        if (out.From(274))
            out.Skip(2);
    } else if (OldTagIn(t, {"kysg"})) {
        out.Skip(4);
        // Only an accidental of exactly 128 sets this byte; other values are written as 0.
        out.U8(item.accidental == 128 ? 16 : 0);
        out.U8(item.a);
        out.Skip(1);
    } else if (OldTagIn(t, {"tmsg"})) {
        out.Skip(2);
        out.U8(item.a);
        out.U8(item.b);
    } else if (OldTagIn(t, {"text"})) {
        out.U16(item.textOffset);
        out.Skip(2);
    } else if (OldTagIn(t, {"tupl"})) {
        out.U16(item.key);
        out.Skip(2);
        if (out.From(280))
            out.Skip(4);
        out.U8(item.a);
        out.U8(item.b);
        out.Skip(4);
    } else if (OldTagIn(t, {"tup~"})) {
        out.U16(item.key);
        out.Skip(6);
    } else if (OldTagIn(t, {"slu-", "slur", "tie-", "tieb"})) {
        out.U16(item.key);
        out.Skip(1);
        for (const auto& point : item.points) {
            out.U16(point[0]);
            out.U16(point[1]);
        }
        out.Skip(4);
        const bool slur = OldTagIn(t, {"slur", "slu-"});
        // Slurs carry the voice from 291 and ties from 294, so at 292 a slur has it and a tie does
        // not. The default voice of -1 goes out as FF FF.
        if ((slur && out.From(291)) || (!slur && out.From(294)))
            out.U16(item.voice);
        if (slur && out.From(295))
            out.Skip(1);
    } else if (OldTagIn(t, {"ped^", "ped~"})) {
        // These tags end in ^ or ~, so WriteOldItem writes no rectangle for them and left has to
        // be stored here. At 275 the layout does not just widen b to 16 bits, it also moves left
        // to the front.
        if (out.From(275)) {
            out.U16(item.left);
            out.U16(item.key);
            out.U16(item.b);
            out.U8(item.kind);
        } else {
            out.U16(item.key);
            out.U8(item.b);
            out.U8(item.kind);
            out.U16(item.left);
        }
    } else if (OldTagIn(t, {"pedd"})) {
        out.U16(item.key);
        if (out.From(275))
            out.U16(item.second);
        else
            out.U8(item.second);
        out.U8(item.kind);
    } else if (OldTagIn(t, {"acct", "all8", "cres", "ritt"})) {
        out.U16(item.key);
        out.U16(item.second);
        if (out.From(278))
            out.U16(item.kind);
        else
            out.U8(item.kind);
        // The tails differ within this group: cres gets both the two zero bytes and the voice,
        // acct only the bytes, all8 only the voice, and ritt two bytes of its own from 297.
        if (OldTagIn(t, {"cres", "acct"}) && out.From(290))
            out.Skip(2);
        if (t == "ritt" && out.From(297))
            out.Skip(2);
        if (OldTagIn(t, {"cres", "all8"}) && out.From(291))
            out.U16(item.voice);
    } else if (OldTagIn(t, {"dyna"})) {
        out.U16(item.key);
        out.U8(item.kind);
        if (out.From(290))
            out.Skip(1);
        if (out.From(291))
            out.U16(item.voice);
    } else if (OldTagIn(t, {"tril"})) {
        out.U16(item.key);
        out.U8(item.kind);
        // This byte precedes the voice but starts one version later, so at 291 the voice directly
        // follows kind.
        if (out.From(292))
            out.Skip(1);
        if (out.From(291))
            out.U16(item.voice);
    } else if (OldTagIn(t, {"beam"})) {
        out.U16(item.key);
        out.Skip(2);
        if (out.From(280))
            out.Skip(4);
    } else if (OldTagIn(t, {"bea~"})) {
        out.U16(item.key);
        out.Skip(2);
    } else if (OldTagIn(t, {"temk"})) {
        out.U16(item.a);
        out.U16(item.b);
    } else if (OldTagIn(t, {"temp"})) {
        out.U8(item.kind);
        out.Skip(1);
        if (out.From(290))
            out.Skip(4);
    } else if (OldTagIn(t, {"guch"})) {
        // Root, bass, the three texts, a frame of no strings, the base fret.
        out.U8(2);
        out.U8(0);
        // Each text brings its own 16-bit length, so the empty one still takes two bytes. The body
        // is 12 bytes whatever the item's members hold.
        out.Text("m");
        out.Text("7");
        out.Text("");
        out.U8(0);
        out.U8(0);
    } else if (OldTagIn(t, {"arpg"})) {
        out.U16(item.key);
        out.U8(item.a);
        out.U8(item.b);
        out.U8(item.kind);
        if (out.From(299))
            out.U8(item.option);
    }
}

// Writes the common head and then the body. The size byte is copied from the description, not
// measured from the bytes written, so the caller keeps it in step with the section's total.
void WriteOldItem(OldStream& out, const OldItemDesc& item)
{
    out.Tag(item.tag);
    // Before 285 the flags are not stored and xOffset has a single byte, so only its low eight
    // bits survive.
    if (!out.From(285)) {
        out.U8(item.size);
        out.U8(item.xOffset);
    } else {
        out.U8(item.size);
        out.U8(item.flags);
        out.U16(item.xOffset);
    }
    // A tag shorter than four characters counts as ending in a blank, just as Tag pads it, and so
    // gets a rectangle.
    const char last = item.tag.size() == 4 ? item.tag[3] : ' ';
    if (last != '^' && last != '~') {
        out.U16(item.left);
        out.U16(item.top);
        out.U16(item.right);
        out.U16(item.bottom);
    }
    WriteOldItemBody(out, item);
}

void WriteOldSection(OldStream& out, const OldSectionDesc& section)
{
    out.Skip(2);
    out.U16(section.left);
    out.U16(section.top);
    out.U16(section.right);
    out.U16(section.bottom);
    if (out.From(279))
        out.Skip(2);
    out.Skip(4);
    out.Skip(6);
    out.U16(section.total);
    // The pool's size stands ahead of the items while its bytes follow them, so the pool must be
    // complete before this call. Below 266 neither is written and a filled pool has no effect.
    if (out.From(266))
        out.U16(static_cast<int>(section.pool.size()));
    for (const OldItemDesc& item : section.items)
        WriteOldItem(out, item);
    // No item count or separator is written between the two lists, so a "send" record has to be
    // put into items by the caller.
    for (const OldItemDesc& item : section.extras)
        WriteOldItem(out, item);
    if (out.From(266))
        out.Raw(section.pool);
}

// Writes nothing from 276 on. Two entries take 6 + 2 * 11 = 28 bytes at 273 to 275 and 6 + 2 * 15
// = 36 bytes before that. The file header and each part have such a table.
void WriteOldTable(OldStream& out, int entries)
{
    if (out.From(276))
        return;
    out.Skip(4);
    out.U16(entries);
    for (int i = 0; i < entries; ++i)
        out.Skip(out.From(273) ? 11 : 15);
}

// A record of fixed size, 132 bytes: 64 for the name, 4 for the height, 24 zeros, 32 for the face
// and 8 more.
void WriteOldStyle(OldStream& out, const OldStyleDesc& style)
{
    char name[64] = {};
    // Copying at most 63 characters into a zeroed array keeps the last byte zero, so a long name
    // is cut but still terminated.
    std::strncpy(name, style.name.c_str(), sizeof name - 1);
    out.Raw(OldBytes(name, name + 64));
    out.Little32(style.height);
    out.Skip(16);
    out.Skip(8);
    char face[32] = {};
    std::strncpy(face, "Old Face", sizeof face - 1);
    out.Raw(OldBytes(face, face + 32));
    out.Little32(0);
    out.Little32(0);
}

void WriteOldPart(OldStream& out, const OldPartDesc& part)
{
    out.Skip(26);
    WriteOldTable(out, part.oldTableEntries);
    out.Skip(4);
    out.U16(static_cast<int>(part.staves.size()));
    // Staves take two passes: the fixed-size records of all of them, then the voice index and
    // names of all of them. Joining the loops would interleave the two and change the layout.
    for (const OldStaffDesc& staff : part.staves) {
        out.Skip(3);
        for (int program : staff.programs)
            out.U8(program);
        if (!out.From(273))
            out.Skip(4);
        out.Skip(2);
        out.U16(staff.bracketing);
    }
    for (const OldStaffDesc& staff : part.staves) {
        // A negative index, the default, is stored as FF FF.
        if (out.From(276))
            out.U16(staff.voiceIndex < 0 ? 0xFFFF : staff.voiceIndex);
        out.Text(staff.name);
        out.Text(staff.shortName);
    }
    // That is 1440 bytes from 288 on and 1280 for 276 to 287.
    if (out.From(276))
        out.Skip(40 * (out.From(288) ? 36 : 32));
    if (out.From(282))
        out.Skip(3);
    if (out.From(283))
        out.Skip(1);
    out.Text(part.name);
    out.Text("");
    out.U16(static_cast<int>(part.pages.size()));
    for (const OldPageDesc& page : part.pages) {
        out.Skip(2);
        // The page record: orientation, resolution, size and margins.
        const int words[11] = {0, 0, 0, 9144, 0, 8500, 11000, 500, 500, 500, 500};
        for (int word : words)
            out.U16(word);
        out.Text(page.imagePath);
        out.U16(page.imagePage);
        out.U16(static_cast<int>(page.blocks.size()));
        for (const auto& rows : page.blocks) {
            out.Skip(2);
            out.U16(0);
            out.U16(0);
            out.U16(static_cast<int>(rows.size()));
            // The heads of all rows in the block come first and their sections follow in the same
            // order, so a section belongs to its row by position alone.
            for (const OldRowDesc& row : rows) {
                out.U8(row.staff);
                out.Skip(1);
                out.U8(row.type);
                out.Skip(out.From(273) ? 4 : 8);
                out.U16(row.distance);
                out.U16(0);
            }
            out.Skip(8);
            out.U16(0);
            for (const OldRowDesc& row : rows)
                WriteOldSection(out, row.section);
        }
    }
}

} // namespace

OldBytes WriteOldScoreFile(const OldFileDesc& desc)
{
    OldStream out(desc.version);
    out.Tag("LNF ");
    out.U16(desc.version);
    // Below 267 even the count of styles is left out, and the description's styles have no effect.
    if (out.From(267)) {
        out.U16(static_cast<int>(desc.styles.size()));
        for (const OldStyleDesc& style : desc.styles)
            WriteOldStyle(out, style);
    }
    out.U16(static_cast<int>(desc.staffTypes.size()));
    for (int height : desc.staffTypes) {
        out.U16(0);
        out.U16(height);
    }
    out.U16(static_cast<int>(desc.voices.size()));
    out.U16(0);
    for (const OldVoiceDesc& voice : desc.voices) {
        out.U16(1);
        out.Text(voice.name);
        // The first three characters serve as the second name: "Piano" gives "Pia", and a shorter
        // name is kept whole.
        out.Text(voice.name.substr(0, 3));
        out.U16(voice.program);
        if (!out.From(276))
            out.Skip(4);
        out.U16(0);
        out.U32(0);
    }
    if (out.From(292))
        out.U16(0);
    out.Skip(22);
    WriteOldTable(out, desc.oldTableEntries);
    // The count stands here, but the parts themselves come last, after all the version-dependent
    // blocks below.
    out.U16(static_cast<int>(desc.parts.size()));
    out.Text(desc.title);
    out.Text(desc.composer);
    if (out.From(286))
        out.Skip(2);
    out.Skip(2);
    if (out.From(265))
        out.Skip(2);
    if (out.From(271)) {
        out.U16(3);
        out.Skip(3);
    }
    if (out.From(276))
        out.Skip(518);
    if (out.From(287))
        out.Skip(33);
    for (const OldPartDesc& part : desc.parts)
        WriteOldPart(out, part);
    // Bytes answers a reference, so the return copies the result out before the local stream is
    // destroyed.
    return out.Bytes();
}

// Lays down six zero bytes, the characters and a closing zero; the handle position comes next and
// holds the distance back to the start. For "ab" in an empty pool the handle and the distance are
// both 9 and the pool ends at 13 bytes, so with nothing added later the item's offset is 13 - 9 =
// 4.
int AppendOldText(OldBytes& pool, const std::string& text, int style)
{
    const int start = static_cast<int>(pool.size());
    pool.insert(pool.end(), 6, 0);
    pool.insert(pool.end(), text.begin(), text.end());
    pool.push_back(0);
    const int handle = static_cast<int>(pool.size());
    const int distance = handle - start;
    // Distance and style are stored low byte first, unlike the words OldStream writes with U16.
    pool.push_back(static_cast<std::uint8_t>(distance & 0xFF));
    pool.push_back(static_cast<std::uint8_t>(distance >> 8));
    pool.push_back(static_cast<std::uint8_t>(style & 0xFF));
    pool.push_back(static_cast<std::uint8_t>(style >> 8));
    return handle;
}

int AppendOldLyric(OldBytes& pool, const std::vector<std::pair<int, std::string>>& syllables)
{
    const int start = static_cast<int>(pool.size());
    pool.insert(pool.end(), 5, 0);
    // The byte after a syllable is 4 while another follows and 0 after the last. Syllables "la"
    // and "le" take 5 + 4 + 4 = 13 bytes, so the distance is 13; an empty list leaves just the
    // five zeros.
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        pool.push_back(static_cast<std::uint8_t>(syllables[i].first));
        pool.insert(pool.end(), syllables[i].second.begin(), syllables[i].second.end());
        pool.push_back(i + 1 < syllables.size() ? 4 : 0);
    }
    const int handle = static_cast<int>(pool.size());
    const int distance = handle - start;
    pool.push_back(static_cast<std::uint8_t>(distance & 0xFF));
    pool.push_back(static_cast<std::uint8_t>(distance >> 8));
    // Two zero bytes fill the place where a text record has its style.
    pool.push_back(0);
    pool.push_back(0);
    return handle;
}

// Members other than the tag and rectangle keep their defaults, such as size 10 and voice -1,
// until the caller sets them.
OldItemDesc OldItem(const std::string& tag, int left, int top, int right, int bottom)
{
    OldItemDesc item;
    item.tag = tag;
    item.left = left;
    item.top = top;
    item.right = right;
    item.bottom = bottom;
    return item;
}

} // namespace jx::test
