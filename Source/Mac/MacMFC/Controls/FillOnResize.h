// Keeps a widget filling an object (usually its container) as it resizes.
#pragma once

class QObject;
class QWidget;

namespace jx {

// On every resize of `object` the widget gets the geometry (0, 0, new width,
// new height); the resize still reaches the object. The filter belongs to
// the object; a widget deleted before it is no longer touched.
void InstallFillOnResize(QObject* object, QWidget* widget);

} // namespace jx
