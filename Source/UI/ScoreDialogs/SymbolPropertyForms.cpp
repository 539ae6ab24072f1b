/*
 * Creates the widgets of small symbol forms so that each one leaves with its object name and,
 * where it has them, translated text and a control id. The constructor prepares the form widget
 * and keeps the translation context, which the other methods use through Tr. The widgets are
 * handed back without a layout, so placing them is left to the caller.
 */
#include "SymbolPropertyForms.h"

#include "ControlID.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace jx {

SymbolFormBuilder::SymbolFormBuilder(QWidget* form, const char* context, int width, int height, const char* title)
    : m_context(context)
{
    // The context serves as the form's object name too. Only its pointer is kept, so the string
    // must outlive the builder, as a literal does.
    form->setObjectName(QLatin1String(context));
    form->resize(width, height);
    form->setWindowTitle(Tr(title));
}

QString SymbolFormBuilder::Tr(const char* text) const
{
    return QCoreApplication::translate(m_context, text);
}

QLabel* SymbolFormBuilder::Label(QWidget* parent, const char* name, const char* text, int id) const
{
    auto* label = new QLabel(Tr(text), parent);
    label->setObjectName(QLatin1String(name));
    // Plain text keeps Qt from rendering a caption that looks like markup as rich text.
    label->setTextFormat(Qt::PlainText);
    if (id != -1)
        SetControlID(label, id, kKindStatic);
    return label;
}

QComboBox* SymbolFormBuilder::Combo(QWidget* parent, const char* name, int id,
                                    std::initializer_list<const char*> items) const
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    for (const char* item : items)
        combo->addItem(Tr(item));
    SetControlID(combo, id, 0);
    return combo;
}

QCheckBox* SymbolFormBuilder::Check(QWidget* parent, const char* name, const char* text, int id) const
{
    auto* box = new QCheckBox(Tr(text), parent);
    box->setObjectName(QLatin1String(name));
    SetControlID(box, id, 0);
    return box;
}

QPushButton* SymbolFormBuilder::Button(QWidget* parent, const char* name, const char* text, int id) const
{
    auto* button = new QPushButton(Tr(text), parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // this one.
    button->setAutoDefault(false);
    SetControlID(button, id, 0);
    return button;
}

QDialogButtonBox* SymbolFormBuilder::OkCancel(QWidget* parent) const
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
    box->setObjectName(QStringLiteral("buttonBox"));
    return box;
}

} // namespace jx
