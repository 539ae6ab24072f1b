// Pieces of the small property forms of score symbols: each widget gets its
// object name, its caption through Qt translation in the form's context and
// its control id (kind inferred from the widget; -1 for none).
#pragma once

#include <QString>

#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QWidget;

namespace jx {

class SymbolFormBuilder {
public:
    // Names and sizes the form widget and sets its title.
    SymbolFormBuilder(QWidget* form, const char* context, int width, int height, const char* title);

    QString Tr(const char* text) const;
    QLabel* Label(QWidget* parent, const char* name, const char* text, int id = -1) const;
    // A list that cannot be edited.
    QComboBox* Combo(QWidget* parent, const char* name, int id, std::initializer_list<const char*> items) const;
    QCheckBox* Check(QWidget* parent, const char* name, const char* text, int id) const;
    QPushButton* Button(QWidget* parent, const char* name, const char* text, int id) const;
    // OK and Cancel; the dialog gives them their ids when it starts.
    QDialogButtonBox* OkCancel(QWidget* parent) const;

private:
    const char* m_context;
};

} // namespace jx
