// The window of the instrument templates dialog: its form, and a resize
// that commits an open cell editor.
#pragma once

#include "Controls/JXQtDialog.h"

namespace jx {

class CInstrumentTemplatesDialog;

class JXQtInstrumentTemplatesDialog : public JXQtDialog {
public:
    JXQtInstrumentTemplatesDialog(QWidget* parent, CInstrumentTemplatesDialog* owner);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CInstrumentTemplatesDialog* m_pTemplates;
};

JXQtDialog* MakeInstrumentTemplatesDialog(QWidget* parent, CInstrumentTemplatesDialog* owner);

} // namespace jx
