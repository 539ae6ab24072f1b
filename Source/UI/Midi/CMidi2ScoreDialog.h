// "MIDI To LNF": how MIDI data is turned into notation. Note onsets and note
// ends (or durations) go onto grids of the quantization list, notes that
// sound together get one length, a staff holds up to four voices, a
// format-0 file may be split by MIDI channel, and a line holds a number of
// measures. The two grids are kept consistent: the duration grid is never
// coarser than the onset grid, and both are triplets or neither is. The
// dialog changes nothing; the caller reads the members after OK.
#pragma once

#include "Controls/CDialog.h"

namespace jx {

class CMidi;
struct MidiToScoreOptions;

class CMidi2ScoreDialog : public CDialog {
    DECLARE_DYNAMIC(CMidi2ScoreDialog)

public:
    static constexpr UINT kTemplateId = 178;
    static constexpr int kNoneId = 1040;
    static constexpr int kTupletsId = 1041;
    static constexpr int kByChannelId = 1042;
    static constexpr int kDivideByBeatsId = 1043;
    static constexpr int kSmoothVoicesId = 1044;
    static constexpr int kNoteOffModeId = 1059;
    static constexpr int kDurationModeId = 1060;
    static constexpr int kShortenId = 1061;
    static constexpr int kLengthenId = 1062;
    static constexpr int kJustifyId = 1063;
    static constexpr int kDurationLabelId = 1088;
    static constexpr int kNoteOnLabelId = 1089;
    static constexpr int kNoteOnQuantId = 1136;
    static constexpr int kDurationQuantId = 1137;
    static constexpr int kMeasuresPerSystemId = 1138;
    static constexpr int kSystemsPerPageId = 1139;
    static constexpr int kMaxVoicesId = 1140;
    // Indices of the quantization list.
    static constexpr int kQuant128th = 0;
    static constexpr int kQuant16th = 6;

    CMidi2ScoreDialog(CMidi* pMidi, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The grid in ticks of a quantization list index; any other index reads
    // as "1/128".
    int QuantumFromIndex(int index) const;
    int GetNoteOnQuantum() const { return QuantumFromIndex(m_nNoteOnQuant); }
    int GetDurationQuantum() const { return QuantumFromIndex(m_nDurationQuant); }
    // The members as the conversion takes them.
    MidiToScoreOptions GetOptions() const;

    // "None" was clicked.
    void OnNoQuantize();
    // A mode button was clicked.
    void OnQuantMode(UINT id);
    void OnLengthMode();
    // The onset or the duration grid was chosen.
    void OnNoteOnQuant();
    void OnDurationQuant();

    int m_bSmoothVoices = 1;
    int m_bByMidiChannel = 0;
    int m_bInterpretTuplets = 0;
    int m_bDivideByBeats = 1;
    int m_bNoQuantize = 0;
    int m_nNoteOnQuant = -1;
    int m_nDurationQuant = -1;
    int m_nMaxVoices = -1;
    int m_nQuantMode = -1;
    int m_nLengthMode = 2;
    int m_nMeasuresPerSystem = -1;
    int m_nSystemsPerPage = -1;
    int m_nSystemsPerPageMax = 0;
    CMidi* m_pMidi;

private:
    // The index selected in the combo box with its signals blocked, then the
    // combo box's handler run as the user's choice would run it.
    void SetNoteOnQuant(int index);
    void SetDurationQuant(int index);
    void SetTupletCheck(int index);
    void EnableControl(int id, bool enable);
};

} // namespace jx
