/*
 * Puts a chord symbol into a measure, reads and writes it, and works out its name, box and
 * drawing. The chunk itself stores the chord record and an appearance override; font, size, scale
 * and name style are looked up through GetOption at each use, so a changed document option shows
 * at the next layout or draw. Layout and Draw both take the text from GetName and the choice of
 * name or diagram from GetAppearance. Insertion and pasting go through operations in an open step
 * and act directly on the measure otherwise.
 */
#include "Items/CGuitarChordChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpTextGuitarChord.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace jx {

namespace {

// Points to page units.
constexpr double kGuitarChordPointUnits = 28.346456692913385;

CString GuitarChordField(const char* field, std::size_t size)
{
    // A field filled to its end holds no zero.
    return CString(field, static_cast<int>(strnlen(field, size)));
}

} // namespace

CGuitarChordChunk::CGuitarChordChunk(ScoreId id) : CMeasureSimplePosChunk(id, kTag, kGuitarChordStartPitch)
{
}

void CGuitarChordChunk::Read(CLnfReader& reader)
{
    CMeasureSimplePosChunk::Read(reader);
    m_chord.Read(reader);
    // Older files give 0, which GetAppearance takes as no override.
    m_nAppearanceOverride = reader.GetVersion() >= kLnfGuitarChordAppearanceVersion ? reader.ReadU8() : 0;
}

void CGuitarChordChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureSimplePosChunk::WriteBody(writer, selectedOnly);
    m_chord.Write(writer);
    writer.WriteU8(static_cast<std::uint8_t>(m_nAppearanceOverride));
}

void CGuitarChordChunk::SetChordRaw(const CGuitarChord& chord, std::int32_t appearanceOverride)
{
    m_chord = chord;
    m_nAppearanceOverride = appearanceOverride;
}

int CGuitarChordChunk::GetAppearance() const
{
    // The stored value is one higher than the appearance, leaving 0 to mean the document's choice:
    // 3 draws appearance 2, the name alone.
    return m_nAppearanceOverride > 0 ? m_nAppearanceOverride - 1 : GetOption(optionGuitarChordAppearance, 0);
}

// Root 1, kind "min", extension "7" and bass 5 give "Cm7/G", or "Cmin7/G" with long names.
CString CGuitarChordChunk::GetName() const
{
    CString name = ChordNoteName(m_chord.Root);
    name += NormalizeChordKind(GuitarChordField(m_chord.KindText, sizeof(m_chord.KindText)),
                               GetOption(optionGuitarChordLongNames, 0) != 0);
    name += GuitarChordField(m_chord.ExtensionText, sizeof(m_chord.ExtensionText));
    name += GuitarChordField(m_chord.AlterationText, sizeof(m_chord.AlterationText));
    // Without this test a chord with no bass would end in "/" and a blank, since ChordNoteName
    // returns a blank for 0.
    if (m_chord.Bass != 0) {
        name += "/";
        name += ChordNoteName(m_chord.Bass);
    }
    return name;
}

const CScoreDocumentCore* CGuitarChordChunk::GetOptionsOwner() const
{
    const CMeasure* measure = GetMeasure();
    const CScore* score = measure ? measure->GetScore() : nullptr;
    // Inside a score the score's document is returned even when it is null; the set owner counts
    // only for a symbol without a measure or score.
    return score ? score->GetDocument() : m_pOptionsOwner;
}

int CGuitarChordChunk::GetOption(UINT id, int fallback) const
{
    if (const CScoreDocumentCore* owner = GetOptionsOwner()) {
        const auto& options = owner->GetNumberedOptions();
        if (const auto found = options.find(id); found != options.end())
            return found->second;
    }
    return GetProgramInt(id, fallback);
}

CGuitarChordChunk* CGuitarChordChunk::Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position)
{
    const ScoreId id = transaction.NextId();
    IScorePathModel* score = transaction.PathScore(measure.GetScore());
    if (transaction.IsStepOpen() && score)
        transaction.Execute(std::make_unique<COpGuitarChordChunkIns>(*score, measure, id, position));
    else
        COpGuitarChordChunkIns::Apply(measure, id, position);
    // Both paths insert under the id drawn above, so the symbol is found by it whichever ran; the
    // result is null if the measure holds no such symbol.
    return dynamic_cast<CGuitarChordChunk*>(measure.FindChunkById(id));
}

void CGuitarChordChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    if (index < 0)
        return;
    const int scale = GetOption(optionGuitarChordScale, 100);
    // Page units per diagram point at the chosen scale: about 28.35 at 100 percent, 14.17 at 50.
    const double k = scale * kGuitarChordPointUnits / 100;
    const int n = m_chord.GetStringCount();
    const int f = m_chord.GetFretCount();
    const int b = m_chord.BaseFret & 0xF;
    const int L = GetName().GetLength();
    const int z = std::abs(static_cast<int>(GetOption(optionGuitarChordSize, 100) * -8 / 100.0));
    const int h = GetAppearance();
    // A staff space of 0 adds no height rather than dividing by zero.
    const double half = args.staffSpace > 0 ? args.staffSpace / 2.0 : 0.0;
    const auto perHalfSpace = [half](double v) { return half > 0 ? static_cast<int>(v / half) : 0; };

    // The diagram takes 14.4 points per string. Six strings at 100 percent give m = 2449 for all
    // strings, W = 2040 between the outer two, and c = -1020, which centres the strings on the
    // anchor.
    const int m = static_cast<int>(k * 14.4 * n);
    const int W = static_cast<int>(k * 14.4 * (n - 1));
    const int c = static_cast<int>(-(n - 1) * 14.4 * scale * kGuitarChordPointUnits / 200);
    int t = 0, u = 0, v = 0, w = 0;
    if (h > 1)
        t = m;
    if (h == 0 || h == 1) {
        // A base fret above 1 needs more room, 40 units for one digit and 60 for two: b = 1 adds
        // 0, b = 5 adds 40, b = 12 adds 60.
        t = m + 60 - (b <= 1 ? 40 : 0) - (b <= 9 ? 20 : 0);
        const int F = h == 0 ? L * static_cast<int>(z * 1.9) : 0;
        u = std::max(t, F / 2 + t / 2);
        v = std::max(F / 2 - W / 2, static_cast<int>(k * 14.4));
        w = 1 + perHalfSpace(16 * f * k);
        if (h == 0)
            w += perHalfSpace(z * 3.7);
    } else if (h == 2) {
        u = static_cast<int>(z * 1.9 * kGuitarChordPointUnits * L) / 2;
        w = perHalfSpace(z * 2.7);
        v = u - W / 2 + 20;
        u += t / 2;
    }
    const std::int32_t x = args.xOffset + GetPageX();
    // The height is in pitch units, 256 to half a staff space, with two half spaces added to w.
    // The last argument is the anchor that Draw starts from.
    pool.GetAt(index).SetGeometry(this, x + c - v, m_nPitch, x + c + u, m_nPitch + (w + 2) * 256, x);
    boxes.push_back(index);
}

void CGuitarChordChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    if (IsSelected())
        flags |= chunkDrawSelected;
    context.BeginItemDraw(flags, -1);
    LOGFONT font{};
    CString face = "Arial";
    if (const CScoreDocumentCore* owner = GetOptionsOwner()) {
        const auto& texts = owner->GetTextOptions();
        if (const auto found = texts.find(optionGuitarChordFontName); found != texts.end() && !found->second.IsEmpty())
            face = found->second;
    }
    // The font was zeroed, so copying one byte less than the field leaves the name terminated
    // however long the option is.
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
    font.lfItalic = GetOption(optionGuitarChordItalic, 0) != 0 ? 1 : 0;
    font.lfWeight = GetOption(optionGuitarChordBold, 0) != 0 ? 700 : 0;
    const int factor = GetOption(optionGuitarChordAppearance, 0) == 2 ? -10 : -8;
    font.lfHeight = static_cast<LONG>(GetOption(optionGuitarChordSize, 100) * factor / 100);
    context.DrawGuitarChordSymbol(box.anchorX, m_nPitch, m_chord, GetName(), font,
                                  static_cast<COLORREF>(GetOption(optionGuitarChordColour, 0)),
                                  GetOption(optionGuitarChordScale, 100), flags, GetAppearance());
    context.EndItemDraw();
}

bool CGuitarChordChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* measure = GetMeasure();
    IScorePathModel* score = GetPathModel(transaction);
    if (!measure || !score)
        return false;
    transaction.Begin(kIdsDeleteGuitarChord);
    // Both resets must run while the symbol still stands in the measure, before the operation that
    // takes it out.
    transaction.Execute(std::make_unique<COpGuitarChordChunkChange>(*score, *this, CGuitarChord(), 0));
    SetPitch(&transaction, 0);
    const bool deleted = transaction.Execute(std::make_unique<COpGuitarChordChunkDel>(*score, *this));
    transaction.End();
    return deleted;
}

bool CGuitarChordChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // Bit 0 of extra and mode bits 0x100 and 0x100000 accept whatever the tool. Mode 0x40 wants
    // this tool or 0; mode 0x10 wants this tool and takes 0 only when 0x10000 is set too.
    return (extra & 1u) || ((mode & 0x40u) && (tool == kToolId || tool == 0)) || (mode & 0x100u) ||
           (mode & 0x100000u) || ((mode & 0x10u) && (tool == kToolId || ((mode & 0x10000u) && tool == 0)));
}

int CGuitarChordChunk::GetToolId(CChunkBox*)
{
    return kToolId;
}

void CGuitarChordChunk::PasteInto(CMeasure& target, CEditTransaction& transaction,
                                  CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    CGuitarChordChunk* pasted = Insert(transaction, target, GetPosition() + offset);
    if (!pasted)
        return;
    IScorePathModel* score = RecordsHistory(&transaction) ? transaction.PathScore(target.GetScore()) : nullptr;
    if (score && transaction.IsStepOpen())
        transaction.Execute(
            std::make_unique<COpGuitarChordChunkChange>(*score, *pasted, m_chord, m_nAppearanceOverride));
    else
        pasted->SetChordRaw(m_chord, m_nAppearanceOverride);
    pasted->SetPitch(&transaction, m_nPitch);
    associations.Add(GetObjectId(), pasted);
}

} // namespace jx
