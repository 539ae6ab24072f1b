// The transpose dialog's choices kept between runs in program options 784
// to 789: the check boxes as bits of 784, then mode, direction, half steps,
// octaves and strategy.
#pragma once

namespace jx {

class CTransposeDlg;

struct TTransposeSettings {
    enum Option : unsigned {
        optionFlags = 784,
        optionMode = 785,
        optionDirection = 786,
        optionHalfSteps = 787,
        optionOctaves = 788,
        optionStrategy = 789,
    };
    enum Flag : int {
        flagEnharmonic = 1,
        flagAdjustStems = 2,
        flagTransposeSymbols = 4,
        flagAskForNewChord = 8,
        flagMoveRests = 16,
    };

    int enharmonic = 0;
    int adjustStems = 1;
    int transposeSymbols = 1;
    int askForNewChord = 0;
    int moveRests = 0;
    int mode = 1;
    int direction = 2;
    int halfSteps = 0;
    int octaves = 0;
    int strategy = 0;

    void Load();
    void Save() const;
    void ToDialog(CTransposeDlg& dialog) const;
    void FromDialog(CTransposeDlg& dialog);
};

} // namespace jx
