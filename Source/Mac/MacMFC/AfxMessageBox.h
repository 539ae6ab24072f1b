// Message boxes by text and by text id, shown through the application.
#pragma once

#include "WinTypes.h"

namespace jx {

// Shows a box and answers the code of the button that closed it. The
// application installs its own (its DoMessageBox); a null handler brings
// back the built-in one. Answers the handler it replaces.
using AfxMessageBoxHandler = int (*)(const char* text, UINT type, UINT helpId);
AfxMessageBoxHandler AfxSetMessageBoxHandler(AfxMessageBoxHandler handler);

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// Shows the text with id `textId` (empty when the table has none); a help id
// of -1 stands for the text id.
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// The type the built-in box shows: OK, OK/Cancel, Yes/No/Cancel and Yes/No
// boxes without an icon get the exclamation icon.
UINT AfxDefaultMessageBoxType(UINT type);

} // namespace jx
