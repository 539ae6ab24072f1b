// Wrappers of the generated form classes: a wrapper owns one form object and
// sets it up on a widget.
#pragma once

#include <QPointer>
#include <QWidget>

class QDialogButtonBox;

namespace jx {

class JXQtUI {
public:
    JXQtUI() = default;
    JXQtUI(const JXQtUI&) = delete;
    JXQtUI& operator=(const JXQtUI&) = delete;
    // Ends only the wrapper: the widgets the form made belong to the widget
    // it was set up on.
    virtual ~JXQtUI() = default;

    // Builds the form's widgets on the widget.
    void Setup(QWidget* widget);
    // The form's button box; null when it has none or is not set up.
    QDialogButtonBox* GetButtonBox() const;

protected:
    virtual void SetupForm(QWidget* widget) = 0;

private:
    QPointer<QWidget> m_widget;
};

// The wrapper of one generated form class; `Target` is the widget class its
// setupUi takes (QDialog for dialog forms).
template <class Form, class Target = QWidget>
class JXQtFormUI : public JXQtUI {
public:
    Form form;

protected:
    void SetupForm(QWidget* widget) override { form.setupUi(static_cast<Target*>(widget)); }
};

} // namespace jx
