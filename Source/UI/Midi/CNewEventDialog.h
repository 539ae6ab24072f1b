// "Create New Event": the kind of a new MIDI event and, for controllers and
// meta events, its controller number or meta type. The caller says which
// kinds are offered and reads the choice after OK; the dialog changes no
// model data.
#pragma once

#include "Controls/CComboBox.h"
#include "Controls/CDialog.h"
#include "Controls/CStatic.h"

#include <cstdint>

namespace jx {

class CNewEventDialog : public CDialog {
    DECLARE_DYNAMIC(CNewEventDialog)

public:
    static constexpr UINT kTemplateId = 20591;
    static constexpr int kTypeId = 20906;
    static constexpr int kSubtypeId = 20926;
    static constexpr int kSubtypeLabelId = 20927;

    explicit CNewEventDialog(CWnd* pParent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Fills the subtype list for the chosen kind, or empties and disables it.
    void OnTypeChanged();

    CStatic m_labelSubtype;
    CComboBox m_comboType;
    CComboBox m_comboSubtype;
    std::uint16_t m_nTypeMask = 0x7FFF;
    // On entry the kind to preselect; after OK the chosen status, 0 for none.
    int m_nType = 0;
    // After OK the controller number or meta type, 0 for other kinds.
    int m_nSubtype = 0;
    bool m_bScoreLinked = false;
    bool m_bMetaTrack = false;
};

} // namespace jx
