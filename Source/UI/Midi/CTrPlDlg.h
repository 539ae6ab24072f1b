// The console's track list: one CTrPlRow per instrument of every track of
// the console's MIDI data, built into the channels widget's grid, and the
// updates that show changed values in every row or in the rows of one
// output channel.
#pragma once

#include "CTrPlRow.h"
#include "CWnd.h"

#include <QSize>

#include <map>
#include <utility>
#include <vector>

namespace jx {

class CMidi;
class JXQtMidiConsoleChannelsWidget;

class CTrPlDlg : public CWnd {
    DECLARE_DYNAMIC(CTrPlDlg)

public:
    CTrPlDlg();
    ~CTrPlDlg() override;

    void SetMidi(CMidi* midi) { m_pMidi = midi; }
    CMidi* GetMidi() const { return m_pMidi; }
    void Bind(JXQtMidiConsoleChannelsWidget* widget);
    JXQtMidiConsoleChannelsWidget* GetChannels() const { return m_pChannels; }

    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void BuildRows();

    void DestroyRows();
    void OnDestroy() override;

    const std::vector<CTrPlRow*>& GetRows() const { return m_rows; }
    void SetScoreFollowing(bool following);
    bool IsScoreFollowing() const { return m_bScoreFollowing; }
    const TrPlFields& GetFields() const { return m_fields; }

    // The size hints of the rows' combo boxes of a field kind listing the
    // given items (null: the kind's own fixed list), measured once a build.
    struct ComboHints {
        QSize hint;
        QSize minimum;
    };
    const ComboHints* FindComboHints(int kind, const void* items) const;
    void StoreComboHints(int kind, const void* items, const ComboHints& hints);

private:
    CMidi* m_pMidi = nullptr;
    std::vector<CTrPlRow*> m_rows;
    TrPlFields m_fields{};
    int m_nFirstId = CTrPlRow::kFirstControlId;
    JXQtMidiConsoleChannelsWidget* m_pChannels = nullptr;
    bool m_bScoreFollowing = false;
    std::map<std::pair<int, const void*>, ComboHints> m_comboHints;
};

// Updates the kinds in every row, or in the rows whose instrument shares
// the given one's device and channel.
void UpdateConsoleRows(const TListedInstrument* instrument, int first, int last);
// The rows of that track on the instrument's device and channel.
void UpdateTrackRows(const CMidiTrack* track, const TListedInstrument* instrument, int first, int last);

} // namespace jx
