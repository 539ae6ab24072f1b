// What the main window does with the instrument plug-in device of slot 4:
// show or toggle the editor of its plug-in, and open it again once the
// plug-in list has changed.
#pragma once

namespace jx {

class CVstDevice;

// The open device of slot 4, or null.
CVstDevice* FindVstDevice();
// Shows the editor of the device's plug-in, creating its window; false
// without a device or an editor window.
bool ShowVstEditor();
// Hides a visible editor, else shows it.
bool ToggleVstEditor();
bool IsVstEditorVisible();
// Closes and opens the device again, so that the host loads the plug-in
// list anew. The driver's clock thread sends to the device whenever it
// holds the driver lock, so both steps run under that lock; the caller
// stops playback first. False without a device or when opening fails.
bool ReopenVstDevice();

} // namespace jx
