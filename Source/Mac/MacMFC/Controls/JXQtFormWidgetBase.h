// The holder of a generated form: owns the form wrapper and sets the form up
// on the widget it is given.
#pragma once

class QWidget;

namespace jx {

class JXQtUI;

class JXQtFormWidgetBase {
public:
    // Takes ownership of the form and builds it on the widget.
    JXQtFormWidgetBase(JXQtUI* form, QWidget* widget);
    virtual ~JXQtFormWidgetBase();

    JXQtFormWidgetBase(const JXQtFormWidgetBase&) = delete;
    JXQtFormWidgetBase& operator=(const JXQtFormWidgetBase&) = delete;

    virtual JXQtUI* GetForm() { return m_form; }
    virtual const JXQtUI* GetForm() const { return m_form; }

private:
    JXQtUI* m_form;
};

} // namespace jx
