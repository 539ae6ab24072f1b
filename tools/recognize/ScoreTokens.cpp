#include "ScoreTokens.h"

#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace jx {

namespace {

QJsonObject Token(const char* kind, int measure, int staff, const QString& value)
{
    return QJsonObject{{"kind", kind}, {"measure", measure}, {"staff", staff}, {"voice", 1}, {"onset", "0"},
                       {"value", value}};
}

QString TimeValue(const CTimeSignatureChunk& time)
{
    if (time.GetDenominator() == 0)
        return time.GetNumerator() == 2 ? QStringLiteral("C|") : QStringLiteral("C");
    return QStringLiteral("%1/%2").arg(time.GetNumerator()).arg(time.GetDenominator());
}

} // namespace

const char* ClefTokenValue(int kind)
{
    switch (kind) {
    case clefTreble:
    case clefTrebleOttavaAlta:
    case clefTrebleOttavaBassa: return "G2";
    case clefBass:
    case clefBassOttavaAlta:
    case clefBassOttavaBassa: return "F4";
    case clefAlto: return "C3";
    case clefTenor: return "C4";
    case clefPercussion: return "perc";
    default: return "";
    }
}

const char* BarlineTokenValue(int kind)
{
    switch (kind) {
    case barlineSingle:
    case barlineDouble: return "single";
    case barlineFinal: return "end";
    case barlineStartRepeat: return "rptstart";
    case barlineEndRepeat:
    case barlineEndAndStartRepeat: return "rptend";
    default: return "";
    }
}

QJsonArray ScoreTokensOfColumns(const std::vector<const CSystem*>& columns, const std::set<std::size_t>& systemStarts)
{
    QJsonArray tokens;
    // What each staff last showed, so that a signature is given again only
    // where it changes or a system starts.
    std::map<const void*, std::tuple<int, int, QString>> shown;
    int staveBase = 0, staves = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const CSystem& column = *columns[c];
        const int measure = static_cast<int>(c) + 1;
        const bool systemStart = c == 0 || systemStarts.count(c) != 0;
        if (systemStart)
            staveBase += std::exchange(staves, 0);
        int staff = 0;
        for (std::size_t s = 0; s < column.GetSlotCount(); ++s) {
            const CMeasure* bar = column.GetMeasure(s);
            if (bar == nullptr || !bar->IsShown() || bar->IsOssia())
                continue;
            ++staff;
            auto& [clefKind, key, time] = shown[bar->GetStaff()];
            if (const CClefChunk* clef = bar->GetStartClef(); clef != nullptr && *ClefTokenValue(clef->GetKind())
                                                              && (systemStart || clef->GetKind() != clefKind)) {
                clefKind = clef->GetKind();
                tokens.append(Token("clef", measure, staff, ClefTokenValue(clefKind)));
            }
            if (const CKeySignatureChunk* signature = bar->GetKeySignature();
                signature != nullptr && (systemStart || signature->GetKey() != key)) {
                key = signature->GetKey();
                tokens.append(Token("key", measure, staff, QString::number(key)));
            }
            if (const CTimeSignatureChunk* signature = column.GetTimeSignature();
                signature != nullptr && (systemStart || TimeValue(*signature) != time)) {
                time = TimeValue(*signature);
                tokens.append(Token("time", measure, staff, time));
            }
            const CBarlineChunk* end = column.GetEndBarline();
            const char* kind = BarlineTokenValue(end != nullptr ? end->GetKind() : barlineSingle);
            if (*kind) {
                QJsonObject barline = Token("barline", measure, staff, kind);
                barline["onset"] = "1";
                barline["stave"] = staveBase + staff;
                tokens.append(barline);
            }
        }
        staves = std::max(staves, staff);
    }
    return tokens;
}

} // namespace jx
