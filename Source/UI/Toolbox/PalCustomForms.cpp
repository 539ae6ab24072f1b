/*
 * Describes three small number-entry forms as data and builds them with one class. Each Make
 * function passes its labels, spin boxes and upper limit to PalCustomForm, whose SetupForm()
 * creates the widgets in a grid and gives them their control ids. Those ids, not the object names,
 * tell the first number from the second in the same way on each form.
 */
#include "PalCustomForms.h"

#include "ControlID.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jx {

namespace {

// Both texts are held as plain pointers, so they must outlive the form; the Make functions pass
// string literals.
struct PalCustomLabel {
    const char* name;
    const char* text;
    int row;
    int column;
};

// One number carries two ids, because the spin box and the edit inside it are registered as
// separate controls.
struct PalCustomSpin {
    const char* name;
    int row;
    int column;
    int editId;
    int spinId;
};

// One form: its object name, size, title, labels and spin boxes; the spin
// boxes take the range their dialog gives them.
class PalCustomForm : public JXQtUI {
public:
    // The maximum holds for each spin box of the form.
    PalCustomForm(const char* name, QSize size, const char* title, std::vector<PalCustomLabel> labels,
                  std::vector<PalCustomSpin> spins, int maximum, bool withButtons = false)
        : m_name(name), m_size(size), m_title(title), m_labels(std::move(labels)), m_spins(std::move(spins)),
          m_maximum(maximum), m_withButtons(withButtons)
    {
    }

protected:
    void SetupForm(QWidget* widget) override
    {
        // The form's object name doubles as its translation context, so renaming the form also
        // cuts it off from its translations.
        const auto tr = [this](const char* text) { return QCoreApplication::translate(m_name, text); };
        widget->setObjectName(QLatin1String(m_name));
        widget->resize(m_size);
        widget->setWindowTitle(tr(m_title));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        for (const PalCustomLabel& label : m_labels) {
            auto* text = new QLabel(tr(label.text), widget);
            text->setObjectName(QLatin1String(label.name));
            // The colon between the two numbers of a group stands centred.
            if (QLatin1String(label.text) == QLatin1String(":"))
                text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            grid->addWidget(text, label.row, label.column);
        }
        // Qt's default tab order follows creation, so the order of this list is also the order in
        // which Tab visits the numbers.
        for (const PalCustomSpin& spin : m_spins) {
            auto* box = new JXQtSpinBox(widget);
            box->setObjectName(QLatin1String(spin.name));
            // Zero is never accepted, as the range starts at 1.
            box->setRange(1, m_maximum);
            grid->addWidget(box, spin.row, spin.column);
            SetControlID(box->GetEdit(), spin.editId, kKindEdit);
            SetControlID(box, spin.spinId, kKindSpin);
        }
        if (m_withButtons) {
            auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
            box->setObjectName(QStringLiteral("buttonBox"));
            // The row count is read after the labels and spin boxes are in place, so the buttons
            // land in a new row across all columns. In the rest form that is row 1, spanning 2
            // columns.
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
            // The standard ids let OK and Cancel be addressed like those of any other dialog.
            SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
            SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        }
    }

private:
    const char* m_name;
    QSize m_size;
    const char* m_title;
    std::vector<PalCustomLabel> m_labels;
    std::vector<PalCustomSpin> m_spins;
    int m_maximum;
    bool m_withButtons;
};

} // namespace

// The form is created with new and handed to the caller as a raw pointer.
JXQtUI* MakePalCustomRestForm(bool withButtons)
{
    return new PalCustomForm("CPalCustomRestDlg", QSize(184, 44), "Multiple-measure Rest",
                             {{"static0", "Measure Count:", 0, 0}},
                             {{"scrollBar1", 0, 1, kPalCustomFirstEdit, kPalCustomFirstSpin}}, 127, withButtons);
}

JXQtUI* MakePalCustomTimeSignatureForm()
{
    return new PalCustomForm("CPalCustomTimeSignatureDlg", QSize(184, 76), "Time Signature",
                             {{"static0", "Numerator:", 0, 0}, {"static1", "Denominator:", 1, 0}},
                             {{"scrollBar1", 0, 1, kPalCustomFirstEdit, kPalCustomFirstSpin},
                              {"scrollBar2", 1, 1, kPalCustomSecondEdit, kPalCustomSecondSpin}},
                             64);
}

// The captions stand in row 0 at columns 0 and 2, above their spin boxes in row 1; the colon takes
// column 1 between the two.
JXQtUI* MakePalCustomRhytmicGroupForm()
{
    return new PalCustomForm("CPalCustomRhytmicGroupDlg", QSize(184, 67), "Rhythmic Groups",
                             {{"static0", "Divisions", 0, 0}, {"static1", "Value", 0, 2}, {"static2", ":", 1, 1}},
                             {{"scrollBar1", 1, 0, kPalCustomFirstEdit, kPalCustomFirstSpin},
                              {"scrollBar2", 1, 2, kPalCustomSecondEdit, kPalCustomSecondSpin}},
                             64);
}

} // namespace jx
