// "Page Margins": edits one page template (name, paper type, orientation,
// paper size and margins) in inches or centimetres as the program's page
// units say, with a preview on which the margin lines can be dragged. The
// caller sets the template before DoModal and takes it back after IDOK;
// the name typed is the template's name then.
#pragma once

#include "CPagePreviewWnd.h"
#include "Controls/CDialog.h"
#include "Tables/CPageFormat.h"

#include <cstdint>

namespace jx {

class CPageTemplateSettings : public CDialog {
    DECLARE_DYNAMIC(CPageTemplateSettings)

public:
    static constexpr UINT kTemplateId = 131;
    static constexpr int kNameId = 1185;
    static constexpr int kTypeId = 1137;
    static constexpr int kOrientationId = 1138;
    // The six values: width, height, left, right, top, bottom; each spin
    // box has its field's id plus 16.
    static constexpr int kWidthId = 1152;
    static constexpr int kHeightId = 1153;
    static constexpr int kLeftId = 1154;
    static constexpr int kRightId = 1155;
    static constexpr int kTopId = 1156;
    static constexpr int kBottomId = 1157;
    static constexpr int kSpinOffset = 16;
    static constexpr int kPreviewId = 1091;
    // The margin lines under the pointer.
    enum DragBits : std::uint32_t { dragBottom = 0x01, dragRight = 0x02, dragTop = 0x10, dragLeft = 0x20 };

    explicit CPageTemplateSettings(CWnd* parent);
    ~CPageTemplateSettings() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The template's width and height from its paper type and orientation;
    // a custom or unset type keeps the size and only turns it.
    void ApplyPaperSize();

    // The handlers of the controls, also reached by the tests.
    void OnTypeChange();
    void OnOrientationChange();
    void OnEditChange(int id);
    void OnSpinChange(int spinId);

    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    // Page units per displayed unit: 9144 for inches, 3600 for centimetres.
    static int GetUnit();
    // The margin lines within grabbing distance of a page point.
    std::uint32_t DragStateAt(CPoint page) const;
    std::uint32_t GetDragState() const { return m_nDragState; }
    CPagePreviewWnd& GetPreview() { return m_preview; }

    CPageFormat m_template;
    CString m_strName;

private:
    void SetValue(int id, std::int32_t value);
    std::int32_t ReadValue(int id);
    std::int32_t* TemplateField(int id);
    void SetSpin(int spinId, std::int32_t value);
    void UpdatePreview();
    void RefreshControls();
    void AfterPaperChange();
    // The dialog's point in the preview's client coordinates; whether it
    // lies inside the preview.
    bool PreviewPoint(CPoint dialogPoint, CPoint& previewPoint);

    CPagePreviewWnd m_preview;
    bool m_bEditGuard = false;
    bool m_bComboGuard = false;
    std::uint32_t m_nDragState = 0;
};

} // namespace jx
