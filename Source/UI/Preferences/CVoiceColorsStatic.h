// The colour column beside the instrument templates list: one swatch per
// visible row, level with it.
#pragma once

#include "Controls/CStatic.h"

#include <QPointer>

namespace jx {

class CListBox;
class JXQtPaintFrame;

class CVoiceColorsStatic : public CStatic {
    DECLARE_DYNAMIC(CVoiceColorsStatic)

public:
    explicit CVoiceColorsStatic(const CListBox& list) : m_list(list) {}
    ~CVoiceColorsStatic() override;

    void PreSubclassWindow() override;
    void OnDraw(CDC* dc) override;

private:
    const CListBox& m_list;
    QPointer<JXQtPaintFrame> m_pFrame;
};

} // namespace jx
