// A combo box in the program's flat look (JXQtComboBoxStyle). Its arrow can
// be switched off, for rows where the box shows a value more than a choice;
// the label then takes the whole box.
#pragma once

#include <QComboBox>

namespace jx {

class JXQtStyledComboBox : public QComboBox {
public:
    explicit JXQtStyledComboBox(QWidget* parent = nullptr);

    // On after construction.
    bool GetShowArrow() const { return m_bShowArrow; }
    void SetShowArrow(bool show);

protected:
    // Only the style's drawing of the whole control, without the arrow while
    // the flag is off.
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_bShowArrow = true;
    bool m_bTakingStyle = false;
};

} // namespace jx
