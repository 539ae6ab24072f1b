// One row of the console's track list: the controls of one track
// instrument (track label, voice button, track name, channel, port, lock,
// program, mute, solo, volume, balance, transposition), placed into the
// channels grid, showing and editing what the instrument and its track hold.
#pragma once

#include "CChanBox.h"
#include "CMCButton.h"
#include "CMCScrollBar.h"
#include "Controls/CComboBox.h"
#include "Controls/CEdit.h"
#include "Controls/CScrollBar.h"
#include "Controls/CStatic.h"

#include <array>
#include <memory>

class QWidget;

namespace jx {

class CMidi;
class CMidiTrack;
class CTrPlDlg;
struct TListedInstrument;

// A field of a row: kind 0 to 15, its control id offset from the row's base.
struct TrPlField {
    int kind = 0;
    int idOffset = 0;
    int reserved1 = 0;
    int reserved2 = 0;
};
using TrPlFields = std::array<TrPlField, 16>;

enum TrPlKind : int {
    trplTrack = 0,
    trplVoice = 1,
    trplNameLabel = 2,
    trplNameEdit = 3,
    trplNameCombo = 4,
    trplChannel = 5,
    trplPort = 6,
    trplLock = 7,
    trplProgram = 8,
    trplMute = 9,
    trplSolo = 10,
    trplVolume = 11,
    trplVolumeText = 12,
    trplPan = 13,
    trplPanText = 14,
    trplTransposition = 15,
};

// The new volume or balance for an emulated scroll code: steps of 1 and 10,
// the given position (4, 5), the ends (6, 7); anything else keeps it.
int ConsoleStepValue(int value, int code, int position);

struct CTrPlRow {
    static constexpr int kFirstControlId = 21200;

    CTrPlRow();
    ~CTrPlRow();
    CTrPlRow(const CTrPlRow&) = delete;
    CTrPlRow& operator=(const CTrPlRow&) = delete;

    void Init(CMidiTrack* track, TListedInstrument* instrument, CTrPlDlg* owner, int rowNumber, int baseId);
    void Connect();
    void Update(int first, int last);
    void OnChange(int kind, int code, int position, bool apply);

    // The process-wide row list, newest first.
    static CTrPlRow* First();
    CTrPlRow* next = nullptr;
    CTrPlRow* prev = nullptr;

    CMidiTrack* track = nullptr;
    TListedInstrument* instrument = nullptr;
    CRect rect;
    CTrPlDlg* owner = nullptr;
    TrPlFields fields{};
    int baseId = kFirstControlId;

    CStatic labelTrack;
    CChanBox btnVoice;
    CStatic labelPartName;
    CEdit lineEditPartName;
    CComboBox cbPartName;
    CMCCheckBox checkBoxMute;
    CMCCheckBox checkBoxSolo;
    CMCCheckBox checkBoxLock;
    CScrollBar sliderVolume;
    CMCScrollBar faderVolume;
    CScrollBar sliderPan;
    CMCScrollBar faderPan;
    CStatic labelVolume;
    CStatic labelPan;
    CComboBox cbPort;
    CComboBox cbChan;
    CComboBox cbInstrument;
    CComboBox cbTransp;

    std::unique_ptr<QWidget> form;
    int rowNumber = 0;

private:
    CMidi* Midi() const;
    bool IsScoreLinked() const;
    void BuildPortList();
    void BuildInstrumentList();
    void BuildNameList();
    // The first row of a build measures its combo boxes, the others take
    // those sizes.
    void ShareComboHints();
    void ShowPort();
    void ApplyTrackName(const CString& name);
    void ChangeOutput(int device, int channel);
    void ChangeVoiceColor();
    void ChangeMute();
    void ChangeSolo();
    void ChangeFader(int kind, int code, int position, bool apply);
    void UpdateViews() const;
    bool IsPlaying() const;
};

} // namespace jx
