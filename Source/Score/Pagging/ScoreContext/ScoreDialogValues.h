// What the controller puts into the score's property dialogs and reads back
// from them. A dialog answers with its result code: 1 OK, 2 Cancel, or a
// code of its own.
#pragma once

#include "CString.h"
#include "Tables/CDrumData.h"
#include "Tables/CDrumTrackArrangement.h"
#include "Tables/ETextStyle.h"

#include <cstdint>

namespace jx {

class CScore;

enum ScoreDialogResult : int {
    dialogResultOk = 1,
    dialogResultCancel = 2,
    // The format dialog asks for the page setup instead.
    dialogResultPageSetup = 10,
    // The page setup's Apply: its settings are taken as after OK.
    dialogResultApply = 20900,
    // The automatic drum track's Modify: edit the pattern it hands over.
    dialogResultEditDrumPattern = 2125,
    // The automatic drum track's New Pattern: record a new one.
    dialogResultNewDrumPattern = 2126,
};

// The value dialog of tempo lines, crescendos, hairpins, dynamic marks,
// slurs and tempo words: one or two values in a range, the built-in and the
// current defaults, an optional text and the three choices.
struct TDynaChunkDialog {
    CString title;
    CString startLabel;
    CString endLabel;                // empty: one value only
    CString applyToAllText;
    CString backToDefaultText;       // empty: the usual reset choice
    int minimum = 0, maximum = 0;
    int factoryStart = 0, factoryEnd = 0;
    // The current defaults; the dialog's default fields.
    int defaultStart = 0, defaultEnd = 0;
    // Shown, then entered.
    int start = 0, end = 0;
    bool rising = false;
    bool hasText = false;
    CString text;
    // The slur's extension flag; for a tempo word, that it plays the
    // score's tempo.
    bool flag = false;
    bool applyToAll = false;
    bool setAsDefault = false;
    bool resetDefaults = false;
    // Shown with a "%" after each value.
    bool percent = false;
    // The flag has a box of its own (captioned backToDefaultText, or "None"
    // when that is empty), with its current and built-in defaults.
    bool hasFlag = false;
    bool defaultFlag = false;
    bool factoryFlag = false;
};

// Positions 0 to 14: seven flats up to seven sharps, 7 is C.
// noCourtesy: the key change is not shown again at the end of the staff.
struct TKeySignatureDialog {
    int position = 7;
    bool noCourtesy = false;
};

// A denominator of 0 is common time (numerator 4) or cut time (2).
struct TTimeSignatureDialog {
    int numerator = 4;
    int denominator = 4;
    bool noCourtesy = false;
};

// The ratio (number of notes in the time of inTimeOf), whether the number
// shows the first figure only, whether the tuplet is hidden; the number
// text for every tuplet of the new ratio in the score, the visibility for
// the following tuplets of the ratio on the staff.
struct TTupletDialog {
    int number = 3;
    int inTimeOf = 2;
    bool hideNumber = false;
    bool hideSymbol = false;
    bool numberForAll = false;
    bool symbolForFollowing = false;
};

// An arpeggio's play length in 128ths of the chord (0 not rolled), for this
// arpeggio or all of the score, and kept as the default of new ones.
struct TArpeggioDialog {
    int playLength = 64;
    bool applyToAll = false;
    bool applyToFuture = false;
};

// A trill's permutation level (trill notes per quarter, 1 to 32), for this
// trill or all of the score.
struct TTrillDialog {
    int level = 8;
    bool applyToAll = false;
};

// The format dialog: distances in the unit shown (centimetres or inches).
struct TFormatScoreDialog {
    int systemsInLine = 0;
    double indent = 0, lineSpaceAbove = 0, staffSpaceAbove = 0, staffSpaceBelow = 0;
    int scaleLimit = 0;              // per cent; 0 when no page has room
    CString unitLabel;
    int unitsPerUnit = 0;            // page units in one unit shown
    // Chosen.
    bool indentOn = false, measuresOn = false, spacingOn = false, scaleOn = false, autoSpaceOn = false;
    int measuresPerSystem = 0;       // shown as the current line's systems
    int scale = 100;
};

// "Measure Properties" of a barline: each row with whether it may change.
struct TBarlineDialog {
    bool playbackEnabled = false;
    int playback = 0;                // 0 "Current Time Signature", 1 "As written"
    bool splitEnabled = false;
    int layout = 0;                  // 0 default, 1 break page here, 2 never break here
    bool repeatEnabled = false;
    int repeatIndex = 0;             // 0 is two times
    bool invisible = false;
    bool splitSystems = false;
};

// The score header: title and subtitle of the score, the current part's
// name and whether its pages show them, and the two header styles.
struct TScoreHeaderDialog {
    CString title, subtitle, partName;
    bool titleShown = false, subtitleShown = false;
    tagETextStyle titleStyle{}, subtitleStyle{};
};

// The automatic drum track: its patterns, pan and volume, and the part
// (index) whose rendition carries the drums, -1 for none; the score whose
// parts the dialog offers. After Modify, the pattern to edit, with its
// strokes.
struct TDrumTrackDialog {
    const CScore* score = nullptr;
    CDrumTrackArrangement patterns;
    int pan = 64, volume = 100;
    int part = -1;
    CDrumData handOver;
};

// The note and stem properties of a chord or a rest: what the dialog shows
// of the item, then what the user chose.
struct TStemDialog {
    // Articulation kinds in the order of the result bytes and flags.
    enum Kind { kStaccato = 0, kTenuto = 1, kFermata = 2, kAccent = 3, kKinds = 4 };
    enum Flag { kDontUse = 0, kApplyToAll = 1, kFutureFiles = 2, kFlags = 3 };

    bool hasChord = false;           // a note's chord; false for a rest
    bool hasNote = false;            // the clicked note's head is offered
    bool noteSelected = false;
    bool beamed = false;
    int durationCode = 4;            // shown: 3 half, 4 quarter ...
    std::int8_t articulations[15] = {};
    bool fermata = false;
    int fermataAmount = 50;          // amount in bits 0-6, bit 7 "not used"
    // Shown, then chosen.
    int durationIndex = 3;           // the code minus one
    int dots = 0;
    int headType = 0;
    int halfBeamSide = 0;            // 0 left, 1 right
    // Chosen.
    int applyToSimilar = 0;
    int applyToSelected = 0;
    int upIndex = 0, downIndex = 0;  // None, Sharp, Flat, Natural
    bool present[kKinds] = {};
    std::uint8_t result[kKinds] = {};
    int flags[kKinds][kFlags] = {};
};

} // namespace jx
