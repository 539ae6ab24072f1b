/*
 * Carries the transpose choices between the program options and the dialog. A run calls Load and
 * ToDialog before the dialog is shown, then FromDialog and Save once it is accepted. The struct
 * holds the values in between, so Save writes whatever the last Load or FromDialog left.
 */
#include "TTransposeSettings.h"

#include "CTransposeDlg.h"
#include "Options/ProgramOptions.h"

namespace jx {

void TTransposeSettings::Load()
{
    // The default 6 is 2 + 4, stem adjustment and symbols on, which matches the member
    // initializers; a change to one needs the other.
    const int flags = GetProgramOption(optionFlags, 6);
    enharmonic = (flags & flagEnharmonic) ? 1 : 0;
    adjustStems = (flags & flagAdjustStems) ? 1 : 0;
    transposeSymbols = (flags & flagTransposeSymbols) ? 1 : 0;
    askForNewChord = (flags & flagAskForNewChord) ? 1 : 0;
    moveRests = (flags & flagMoveRests) ? 1 : 0;
    mode = GetProgramOption(optionMode, 1);
    direction = GetProgramOption(optionDirection, 2);
    halfSteps = GetProgramOption(optionHalfSteps, 0);
    octaves = GetProgramOption(optionOctaves, 0);
    const int stored = GetProgramOption(optionStrategy, 0);
    // Positive values collapse to 1, while zero and negative ones pass unchanged.
    strategy = stored > 0 ? 1 : stored;
}

void TTransposeSettings::Save() const
{
    // The word is built from zero, so bits outside the five flags do not survive a save.
    // Enharmonic with moveRests gives 1 + 16 = 17.
    int flags = 0;
    if (enharmonic)
        flags |= flagEnharmonic;
    if (adjustStems)
        flags |= flagAdjustStems;
    if (transposeSymbols)
        flags |= flagTransposeSymbols;
    if (askForNewChord)
        flags |= flagAskForNewChord;
    if (moveRests)
        flags |= flagMoveRests;
    SetProgramOption(optionFlags, flags);
    SetProgramOption(optionMode, mode);
    SetProgramOption(optionDirection, direction);
    SetProgramOption(optionHalfSteps, halfSteps);
    SetProgramOption(optionOctaves, octaves);
    SetProgramOption(optionStrategy, strategy);
}

void TTransposeSettings::ToDialog(CTransposeDlg& dialog) const
{
    dialog.m_nMode = mode;
    // The direction goes through the dialog's own setter and comes back through GetDirection,
    // unlike the plain members around it.
    dialog.SetDirection(direction);
    dialog.m_nHalfSteps = halfSteps;
    dialog.m_nEnharmonic = enharmonic;
    dialog.m_nOctaves = octaves;
    dialog.m_nAdjustStems = adjustStems;
    dialog.m_nMoveRests = moveRests;
    dialog.m_nTransposeSymbols = transposeSymbols;
    dialog.m_nAskForNewChord = askForNewChord;
    dialog.m_nStrategy = strategy;
}

void TTransposeSettings::FromDialog(CTransposeDlg& dialog)
{
    mode = dialog.GetChangeMode();
    direction = dialog.GetDirection();
    halfSteps = dialog.m_nHalfSteps;
    enharmonic = dialog.m_nEnharmonic;
    octaves = dialog.m_nOctaves;
    adjustStems = dialog.m_nAdjustStems;
    moveRests = dialog.m_nMoveRests;
    transposeSymbols = dialog.m_nTransposeSymbols;
    askForNewChord = dialog.m_nAskForNewChord;
    strategy = dialog.m_nStrategy;
}

} // namespace jx
