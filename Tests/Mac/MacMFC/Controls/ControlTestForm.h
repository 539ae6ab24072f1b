// A dialog form for the control tests: a widget bound to a window, into
// which controls are created or form widgets are added with their ids.
#pragma once

#include "CWnd.h"
#include "ControlID.h"

#include <QWidget>

#include <memory>

namespace jx {

class ControlTestForm {
public:
    ControlTestForm() : form(std::make_unique<QWidget>()) { window.Attach(form.get()); }
    ~ControlTestForm() { window.Detach(); }

    template <class W, class... Args>
    W* Add(int id, UINT kind = 0, Args&&... args)
    {
        auto* widget = new W(std::forward<Args>(args)..., form.get());
        SetControlID(widget, id, kind);
        return widget;
    }

    static constexpr RECT kRect{0, 0, 80, 20};

    std::unique_ptr<QWidget> form;
    CWnd window;
};

} // namespace jx
