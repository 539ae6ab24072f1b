// The spin box of the forms. A hidden companion line edit mirrors its text,
// so that dialogs can treat the spin box as an edit control (the control id
// goes to the companion). With the inverted flag the arrows run backwards.
#pragma once

#include <QSpinBox>

class QLineEdit;

namespace jx {

class JXQtSpinBox : public QSpinBox {
public:
    explicit JXQtSpinBox(QWidget* parent = nullptr);

    QLineEdit* GetEdit() const { return m_pEdit; }

    void SetInverted(bool inverted) { m_bInverted = inverted; }

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    QLineEdit* m_pEdit;   // owned as a child widget
    bool m_bInverted = false;
};

} // namespace jx
