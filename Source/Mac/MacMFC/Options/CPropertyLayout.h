// How a preferences set is laid out: pages (CPropertyGroup), frames drawn as
// group boxes (CPropertyFrame), and for every item the descriptions of the
// controls that edit it (CPropertyControl). The preferences dialog's forms
// give their controls the ids computed here, and the dialog binds controls
// to items by those ids.
#pragma once

#include "CObject.h"
#include "CString.h"
#include "Geometry.h"
#include "WinTypes.h"

#include <map>
#include <memory>
#include <vector>

namespace jx {

class CPropertyGroup;
class CPropertyItem;
class CPropertySet;

// Control kinds; there is no kind 5.
enum PropertyControlKind : int {
    kPropLabel = 1,
    kPropButton = 2,
    kPropCheckBox = 3,
    kPropRadioButton = 4,
    kPropEdit = 6,
    kPropSpin = 7,
    kPropDoubleSpin = 8,
    kPropComboBox = 9,
    kPropSlider = 10,
};

// How a control is tied to its item: its own control (id = item id, sets the
// item's main control kind), a linked second control (id = item id + 0x4000),
// or none (0xFFFF; a label 0).
enum PropertyBinding : int { kBindNone = 0, kBindOwn = 1, kBindLinked = 2 };

inline constexpr int kPropLinkedFlag = 0x4000;
inline constexpr int kPropUnboundId = 0xFFFF;
// An edit box of this style has a spin control with the next id as buddy.
inline constexpr int kPropEditWithSpin = 7;
// A slider of this style shows its value in the static with the next id.
inline constexpr int kPropSliderWithText = 1;

struct CPropertyControl {
    int m_nKind = 0;
    int m_nStyle = 0;
    BYTE m_bFlag = 0;          // given with a combo box made from texts; not read
    int m_nIndex = 0;          // a radio button's place in its group
    int m_nMin = 0;
    int m_nMax = 0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    std::vector<CString> m_texts;
    CRect m_rect;
    CRect m_rectSecond;        // an edit box's label or a slider's value text
    int m_nControlID = kPropUnboundId;
    int m_nLabelValue1 = 0;    // kept with a label, not read
    int m_nLabelValue2 = 0;
    int m_nContainer = -1;     // ordinal of the page or frame registered last
};

class CPropertyFrame {
public:
    CPropertyGroup* m_pPage = nullptr;   // null when no page was current
    CString m_strTitle;
    int m_nTitleId = 0;
    CRect m_rect;
    std::map<UINT, CPropertyItem*> m_items;            // not owned
    std::vector<std::unique_ptr<CObject>> m_attached;  // deleted when the controls are unbound
};

class CPropertyGroup {
public:
    CPropertySet* m_pSet = nullptr;
    int m_nTitleId = 0;   // the page list shows its text; the dialog finds the page widget by it
    std::map<int, std::unique_ptr<CPropertyFrame>> m_frames;
};

} // namespace jx
