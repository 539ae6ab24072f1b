// Window titles from UTF-8 text.
#pragma once

class QWidget;

namespace jx {

void AfxSetWindowText(QWidget* widget, const char* text);

} // namespace jx
