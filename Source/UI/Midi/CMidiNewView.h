// "MIDI Views": the kind of a new MIDI view of the document (piano roll,
// event list or overview) and the track, or for the overview the part, it
// shows. After OK the caller opens the chosen kind on the chosen track.
#pragma once

#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CListBox.h"

namespace jx {

class CMelvane4Doc;
class CMidiTrack;

class CMidiNewView : public CDialog {
    DECLARE_DYNAMIC(CMidiNewView)

public:
    static constexpr UINT kTemplateId = 20777;
    static constexpr int kKindId = 20889;
    static constexpr int kTrackListId = 20890;

    CMidiNewView(CMelvane4Doc* document, CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // A new kind: its default track, and the list refilled for it.
    void OnSelchangeType();

    CListBox trackList;
    CComboBox kindCombo;
    // 0 piano roll, 1 event list, 2 overview; may be preset.
    int viewType = 0;
    CMidiTrack* selectedTrack = nullptr;
    int selectedRow = -1;

private:
    void ReadControls();
    void PickDefaultTrack();
    void FillList();

    CMelvane4Doc* m_pDocument;
    bool m_bFilling = false;
};

// Runs the chooser with the kind preset (-1 for none) and opens the chosen
// view; the overview of a document with fewer than two parts opens at once,
// and the karaoke view, which shows every track, always does.
void ChooseAndOpenMidiView(CMelvane4Doc& document, int presetKind);

} // namespace jx
