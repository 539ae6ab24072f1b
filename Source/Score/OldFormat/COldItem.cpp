#include "OldFormat/COldItem.h"

#include "Core/CLnfReader.h"
#include "Core/LnfTextEncoding.h"

#include <cmath>
#include <cstring>

namespace jx {

namespace {

constexpr int kOldItemPageUnitsPerInch = 9144;

bool OldItemTagIs(std::uint32_t tag, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const std::uint32_t value = (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16)
            | (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
        if (value == tag)
            return true;
    }
    return false;
}

std::int32_t OldItemScaled(CLnfReader& reader, int resolution)
{
    return COldItem::Scale(reader.ReadU16(), resolution);
}

std::int32_t OldItemScaledSigned(CLnfReader& reader, int resolution)
{
    return COldItem::Scale(reader.ReadI16(), resolution);
}

// Positive values to the nearest integer (halves upward), negative ones
// truncated toward zero.
int OldArcRound(double value)
{
    return value > 0 ? static_cast<int>(std::floor(value + 0.5)) : static_cast<int>(value);
}

} // namespace

std::int32_t COldItem::Scale(std::int32_t pixels, int resolution)
{
    if (resolution <= 0)
        return 0;
    return static_cast<std::int32_t>(static_cast<long long>(pixels) * kOldItemPageUnitsPerInch / resolution);
}

int COldItem::Read(CLnfReader& reader, int resolution)
{
    const std::uint16_t version = reader.GetVersion();
    m_nTag = reader.ReadU32();
    if (version < 285) {
        m_nSize = reader.ReadU8() & 0x7F;
        m_nXOffset = reader.ReadU8();
        m_nFlags = 0;
    } else {
        m_nSize = reader.ReadU8();
        m_nFlags = reader.ReadU8();
        m_nXOffset = OldItemScaled(reader, resolution);
    }
    const char last = static_cast<char>(m_nTag & 0xFF);
    if (last != '^' && last != '~') {
        m_nLeft = OldItemScaled(reader, resolution);
        m_nTop = OldItemScaled(reader, resolution);
        m_nRight = OldItemScaled(reader, resolution);
        m_nBottom = OldItemScaled(reader, resolution);
    }
    ReadBody(reader, resolution);
    return m_nSize;
}

void COldItem::ReadArc(CLnfReader& reader, int resolution)
{
    const std::uint16_t version = reader.GetVersion();
    m_nKey = reader.ReadU16();
    reader.Skip(1);
    for (OldPoint& point : m_points) {
        point.x = OldItemScaledSigned(reader, resolution);
        point.y = OldItemScaledSigned(reader, resolution);
    }
    reader.Skip(4);
    const bool slur = OldItemTagIs(m_nTag, {"slur", "slu-"});
    if ((slur && version >= 291) || (!slur && version >= 294))
        m_nVoice = reader.ReadI16();
    if (version < 266)
        RebuildOldArcPoints(*this, !slur);
    if (slur && version >= 295)
        reader.Skip(1);
}

void COldItem::ReadPedalStep(CLnfReader& reader, int resolution)
{
    if (reader.GetVersion() >= 275) {
        m_nLeft = OldItemScaledSigned(reader, resolution);
        m_nKey = reader.ReadU16();
        m_nB = reader.ReadU16();
        m_nKind = reader.ReadU8();
        return;
    }
    // Both forms of the step are one kind of item in these files.
    m_nTag = (m_nTag & 0xFFFFFF00u) | static_cast<std::uint8_t>('^');
    m_nKey = reader.ReadU16();
    m_nB = reader.ReadU8();
    m_nKind = reader.ReadU8();
    m_nLeft = OldItemScaledSigned(reader, resolution);
}

void COldItem::ReadBody(CLnfReader& reader, int resolution)
{
    const std::uint16_t v = reader.GetVersion();
    const std::uint32_t tag = m_nTag;
    auto is = [tag](std::initializer_list<const char*> names) { return OldItemTagIs(tag, names); };
    if (is({"acc^", "all^", "cre^", "rit^"})) {
        reader.Skip(6);
        if (v < 278)
            reader.Skip(1);
        if (v >= 284)
            reader.Skip(2);
        if (is({"cre^", "acc^"}) && v >= 290)
            reader.Skip(2);
        if (is({"rit^"}) && v >= 297)
            reader.Skip(2);
        if (is({"cre^", "all^"}) && v >= 291)
            m_nVoice = reader.ReadI16();
    } else if (is({"acct", "all8", "cres", "ritt"})) {
        m_nKey = reader.ReadU16();
        m_nSecond = reader.ReadU16();
        m_nKind = v < 278 ? reader.ReadU8() : reader.ReadU16();
        if (is({"cres", "acct"}) && v >= 290)
            reader.Skip(2);
        if (is({"ritt"}) && v >= 297)
            reader.Skip(2);
        if (is({"cres", "all8"}) && v >= 291)
            m_nVoice = reader.ReadI16();
    } else if (is({"arpg"})) {
        m_nKey = reader.ReadU16();
        m_nA = reader.ReadU8();
        m_nB = reader.ReadU8();
        m_nKind = reader.ReadU8();
        if (v >= 299)
            m_nOption = reader.ReadU8();
    } else if (is({"barl"})) {
        reader.Skip(4);
        m_nKind = reader.ReadU8();
        reader.Skip(1);
        m_nA = reader.ReadU8();
        m_nB = reader.ReadU8();
    } else if (is({"beam"})) {
        m_nKey = reader.ReadU16();
        reader.Skip(2);
        if (v >= 280) {
            m_nDistance1 = OldItemScaled(reader, resolution);
            m_nDistance2 = OldItemScaled(reader, resolution);
        }
    } else if (is({"bea~"})) {
        m_nKey = reader.ReadU16();
        reader.Skip(2);
    } else if (is({"bowg", "brth", "fing", "pedl"})) {
        m_nKind = reader.ReadU8();
    } else if (is({"clef", "dyns", "repe"})) {
        m_nKind = reader.ReadU8();
        reader.Skip(1);
    } else if (is({"dyn-"})) {
        reader.Skip(3);
        if (v >= 290)
            reader.Skip(1);
        if (v >= 291)
            m_nVoice = reader.ReadI16();
    } else if (is({"dyna"})) {
        m_nKey = reader.ReadU16();
        m_nKind = reader.ReadU8();
        if (v >= 290)
            reader.Skip(1);
        if (v >= 291)
            m_nVoice = reader.ReadI16();
    } else if (is({"grcn", "vrte"})) {
        reader.Skip(6);
        if (v >= 266)
            m_nTextOffset = reader.ReadU16();
    } else if (is({"guch"})) {
        m_chord.Read(reader);
    } else if (is({"kysg"})) {
        reader.Skip(4);
        m_nAccidental = reader.ReadU8() == 16 ? 128 : 32;
        m_nA = reader.ReadU8();
        reader.Skip(1);
    } else if (is({"not~"})) {
        reader.Skip(1);
        m_nNotePosition = reader.ReadU8();
        reader.Skip(2);
        m_nAccidental = reader.ReadU8();
        reader.Skip(v < 290 ? 1 : 2);
        if (v >= 274)
            reader.Skip(2);
    } else if (is({"ped^", "ped~"})) {
        ReadPedalStep(reader, resolution);
    } else if (is({"pedd"})) {
        m_nKey = reader.ReadU16();
        m_nSecond = v < 275 ? reader.ReadU8() : reader.ReadU16();
        m_nKind = reader.ReadU8();
    } else if (is({"rep-", "rept"})) {
        reader.Skip(3);
    } else if (is({"slu-", "slur", "tie-", "tieb"})) {
        ReadArc(reader, resolution);
    } else if (is({"stem"})) {
        m_nDurationCode = reader.ReadU8();
        m_nDots = reader.ReadU8();
        m_nStemFlags = reader.ReadU8();
        m_nVoiceSlot = reader.ReadU8();
        reader.Skip(1);
        m_nArticulationA = reader.ReadU8();
        if (v < 273) {
            reader.Skip(2);
        } else {
            for (std::uint8_t& b : m_articulationB)
                b = reader.ReadU8();
            if (v >= 289)
                reader.Skip(3);
        }
        reader.Skip(1);
        if (v >= 293)
            reader.Skip(1);
        if (v >= 296)
            reader.Skip(4);
    } else if (is({"temk"})) {
        m_nA = reader.ReadU16();
        m_nB = reader.ReadU16();
    } else if (is({"temp"})) {
        m_nKind = reader.ReadU8();
        reader.Skip(1);
        if (v >= 290)
            reader.Skip(4);
    } else if (is({"text"})) {
        m_nTextOffset = reader.ReadU16();
        reader.Skip(2);
    } else if (is({"tmsg"})) {
        reader.Skip(2);
        m_nA = reader.ReadU8();
        m_nB = reader.ReadU8();
    } else if (is({"tri-"})) {
        reader.Skip(3);
        if (v >= 291)
            m_nVoice = reader.ReadI16();
    } else if (is({"tril"})) {
        m_nKey = reader.ReadU16();
        m_nKind = reader.ReadU8();
        if (v >= 292)
            reader.Skip(1);
        if (v >= 291)
            m_nVoice = reader.ReadI16();
    } else if (is({"tupl"})) {
        m_nKey = reader.ReadU16();
        reader.Skip(2);
        if (v >= 280)
            reader.Skip(4);
        m_nA = reader.ReadU8();
        m_nB = reader.ReadU8();
        reader.Skip(4);
    } else if (is({"tup~"})) {
        m_nKey = reader.ReadU16();
        reader.Skip(6);
    }
}

void ComputeOldArcControlPoints(const OldPoint& start, const OldPoint& end, bool tie, OldPoint& nextToStart,
                                OldPoint& nextToEnd)
{
    const int hx = (start.x + end.x) / 2 + OldArcRound(0.4 * (end.y - start.y));
    const int hy = (start.y + end.y) / 2 - OldArcRound(0.4 * (end.x - start.x));
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    const double t = std::sqrt(dx * dx + dy * dy);
    if (t <= 0) {
        // Coinciding ends give no direction: the points stay on the ends.
        nextToStart = start;
        nextToEnd = end;
        return;
    }
    double u = 0;
    if (tie) {
        u = 140 / t;
        if (u > 0.1 && u < 1)
            u = (u - 0.1) * 0.4 / 0.9 + 0.1;
        if (u >= 0.6)
            u = 0.6;
    } else {
        u = 130 / t;
        if (u >= 0.5)
            u = 0.5;
    }
    nextToStart = {static_cast<std::int32_t>(start.x + (hx - start.x) * u),
                   static_cast<std::int32_t>(start.y + (hy - start.y) * u)};
    nextToEnd = {static_cast<std::int32_t>(end.x + (hx - end.x) * u),
                 static_cast<std::int32_t>(end.y + (hy - end.y) * u)};
}

void RebuildOldArcPoints(COldItem& item, bool tie)
{
    const OldPoint a = item.m_points[2];
    const OldPoint b = item.m_points[3];
    const bool flag = a.y == item.m_nTop || b.y == item.m_nTop;
    // With the flag the rule runs from the end with the larger x, else from
    // the one with the smaller x; A on equal x.
    const bool fromA = a.x == b.x || (flag ? a.x > b.x : a.x < b.x);
    OldPoint nearA, nearB;
    if (fromA) {
        ComputeOldArcControlPoints(a, b, tie, nearA, nearB);
    } else {
        ComputeOldArcControlPoints(b, a, tie, nearB, nearA);
    }
    if (flag)
        item.m_points = {a, nearA, nearB, b};
    else
        item.m_points = {b, nearB, nearA, a};
}

} // namespace jx
