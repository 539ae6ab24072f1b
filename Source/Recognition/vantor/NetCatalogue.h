// The 21 symbol nets. Each differs from the others only in its classes, its
// name and its weight table.
#pragma once

#include "vantor/LearnedNet.h"
#include "vantor/SymbolCode.h"

#include <span>
#include <string>

namespace vantor {

enum class NetKind {
    All,
    Dot,
    Flag,
    MusicalSymbols,
    Digits,
    Noteheads,
    Pedals,
    Rests,
    SemicircleTimeSign,
    ShortTie,
    SimileMark,
    SingleDigits,
    SolidNoteheads,
    StemMiddles,
    StemNotesLines,
    StemNotesSpaces,
    TimeSignNumbers,
    Trill,
    WholeNotes,
    WholeNotesOnLine,
    WholeNotesOnSpace,
};
constexpr int kNetKindCount = 21;

struct NetDescription {
    const char* name;                     // also names its table file, name + ".net"
    std::span<const SymbolCode> codes;    // one per output unit, in order
};

const NetDescription& DescribeNet(NetKind kind);

// A net of the catalogue. Its table is read from the program's resources and
// built into a model once per process; every net of the same kind shares it.
class CatalogueNet : public LearnedNet {
public:
    NetKind Kind() const { return m_kind; }

    bool Load() override;
    int GetClassCount() const override;
    // The code of an output unit; 0 for an index past the last class.
    int GetClassCode(unsigned index) const override;
    // The recognizer folder followed by the net's name.
    void GetFileName(std::string& name) const override;
    int GetWeightCount() const override;
    const float* GetWeights() const override;

protected:
    CatalogueNet(NetKind kind, bool load);

private:
    NetKind m_kind;
};

#define VANTOR_CATALOGUE_NET(ClassName, KindName)                                         \
    class ClassName final : public CatalogueNet {                                         \
    public:                                                                               \
        explicit ClassName(bool load = false) : CatalogueNet(NetKind::KindName, load) {} \
    };

VANTOR_CATALOGUE_NET(AllNet, All)
VANTOR_CATALOGUE_NET(DotNet, Dot)
VANTOR_CATALOGUE_NET(FlagNet, Flag)
VANTOR_CATALOGUE_NET(MusicalSymbolsNet, MusicalSymbols)
VANTOR_CATALOGUE_NET(NetDigits, Digits)
VANTOR_CATALOGUE_NET(NoteheadsNet, Noteheads)
VANTOR_CATALOGUE_NET(PedalsNet, Pedals)
VANTOR_CATALOGUE_NET(RestsNet, Rests)
VANTOR_CATALOGUE_NET(SemicircleTimeSignNet, SemicircleTimeSign)
VANTOR_CATALOGUE_NET(ShortTieNet, ShortTie)
VANTOR_CATALOGUE_NET(SimileMarkNet, SimileMark)
VANTOR_CATALOGUE_NET(SingleDigitsNet, SingleDigits)
VANTOR_CATALOGUE_NET(SolidNoteheadsNet, SolidNoteheads)
VANTOR_CATALOGUE_NET(StemMiddlesNet, StemMiddles)
VANTOR_CATALOGUE_NET(StemNotesLinesNet, StemNotesLines)
VANTOR_CATALOGUE_NET(StemNotesSpacesNet, StemNotesSpaces)
VANTOR_CATALOGUE_NET(TimeSignNumbersNet, TimeSignNumbers)
VANTOR_CATALOGUE_NET(TrillNet, Trill)
VANTOR_CATALOGUE_NET(WholeNotesNet, WholeNotes)
VANTOR_CATALOGUE_NET(WholeNotesOnLineNet, WholeNotesOnLine)
VANTOR_CATALOGUE_NET(WholeNotesOnSpaceNet, WholeNotesOnSpace)

#undef VANTOR_CATALOGUE_NET

} // namespace vantor
