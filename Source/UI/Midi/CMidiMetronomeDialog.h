// "Metronome Settings": the program-wide options of the recording
// metronome (on, the primary and secondary beat's pitch, volume and switch,
// the channel and output port of the clicks, the lead-in measures and
// "Synchro On", which means no lead-in). OK writes the options; Cancel
// writes nothing.
#pragma once

#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CEdit.h"
#include "Controls/CSpinButtonCtrl.h"

namespace jx {

class CMidiMetronomeDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiMetronomeDialog)

public:
    static constexpr UINT kTemplateId = 20618;
    static constexpr int kMetronomeId = 21032;
    static constexpr int kStepId = 21033;
    static constexpr int kPortId = 21034;
    static constexpr int kSynchroId = 21035;
    static constexpr int kLeadInEditId = 21036;
    static constexpr int kLeadInSpinId = 21037;
    static constexpr int kPrimaryOnId = 21038;
    static constexpr int kPrimaryPitchId = 21039;
    static constexpr int kPrimaryVolumeEditId = 21040;
    static constexpr int kPrimaryVolumeSpinId = 21041;
    static constexpr int kSecondaryOnId = 21042;
    static constexpr int kSecondaryPitchId = 21043;
    static constexpr int kSecondaryVolumeEditId = 21044;
    static constexpr int kSecondaryVolumeSpinId = 21045;
    static constexpr int kChannelId = 20905;
    // The drum names of the percussion channels' pitch lists.
    static constexpr int kDrumNameSet = 8;

    explicit CMidiMetronomeDialog(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnMetronomeOn();
    void OnStepOn();
    void OnSynchro();
    void OnLeadInChange(int value);
    void OnChannelChange();
    void OnPortChange();
    void OnPrimaryPitchChange();
    void OnSecondaryPitchChange();

    int m_bMetronomeOn;
    int m_bPrimaryOn;
    int m_bSecondaryOn;
    int m_bSynchro;
    int m_nLeadIn;
    int m_nPrimaryVolume;
    int m_nSecondaryVolume;
    int m_nChannel;
    int m_bStepOn = 0;
    int m_nPort;
    int m_nPrimaryPitch;
    int m_nSecondaryPitch;

    CButton m_checkStep;
    CSpinButtonCtrl m_spinSecondaryVolume;
    CSpinButtonCtrl m_spinPrimaryVolume;
    CSpinButtonCtrl m_spinLeadIn;
    CEdit m_editSecondaryVolume;
    CEdit m_editPrimaryVolume;
    CEdit m_editLeadIn;
    CComboBox m_comboSecondaryPitch;
    CComboBox m_comboPrimaryPitch;
    CComboBox m_comboChannel;
    CButton m_checkSynchro;
    CButton m_checkSecondaryOn;
    CButton m_checkPrimaryOn;
    CButton m_checkMetronome;
    CComboBox m_comboPort;

private:
    // Both pitch lists again, for the percussion test of the port's device
    // and the channel, keeping the pitches.
    void FillPitchLists();
    static int SelectedData(const CComboBox& list, int fallback);
    static void SetChecked(CButton& box, int checked);
};

} // namespace jx
