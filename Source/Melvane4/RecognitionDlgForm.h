// The form of the Begin Recognition dialog: the preview and options tabs
// beside the page list with its buttons, and the vertical button box.
#pragma once

class QString;
class QWidget;

namespace jx {

class JXQtUI;

JXQtUI* MakeRecognitionDlgForm();
// The text drawn over the preview (the instrument-name display).
void SetRecognitionPreviewText(QWidget* preview, const QString& text);

} // namespace jx
