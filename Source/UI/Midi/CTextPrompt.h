// Asks the user for one line of text in a small modal box with a title, a
// label and a default. Tests answer it through an answerer instead.
#pragma once

#include "CString.h"

#include <functional>

class QString;

namespace jx {

class CWnd;

class CTextPrompt {
public:
    // Given the title and the label, fills the text and tells whether the
    // user confirmed.
    using Answerer = std::function<bool(const QString& title, const QString& label, CString& text)>;
    // Returns the answerer before; an empty one brings back the box.
    static Answerer SetAnswerer(Answerer answerer);

    // The text keeps the default unless the user confirms.
    static bool Ask(CWnd* parent, const QString& title, const QString& label, CString& text);
};

} // namespace jx
