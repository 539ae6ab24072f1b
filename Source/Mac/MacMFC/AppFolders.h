// The folders the program keeps its files in, from Qt's standard locations
// and the executable's place. `rel` is appended after a "/" only when it is
// not empty; a location Qt does not know counts as empty.
#pragma once

#include "CString.h"

namespace jx {

// The first application-data location.
CString GetAppDataPath(const char* rel);

// Folder types of GetStandardFolder.
enum StandardFolder : int {
    STANDARD_FOLDER_DOCUMENTS = 0,   // also every value not listed here
    STANDARD_FOLDER_PICTURES = 1,
    STANDARD_FOLDER_MUSIC = 2,
    STANDARD_FOLDER_HOME = 3,
};

CString GetStandardFolderPath(const char* rel, int type);
CString GetStandardFolder(int type);

// The folder of the running executable as Qt reports it.
CString GetAppDirPath(const char* rel);
// The "resources" folder beside the executable.
CString GetResourcesPath();

// The executable's folder with its final "/", then `rel` directly; just
// `rel` when the executable's name is not known.
CString GetModuleDirPath(const char* rel);

} // namespace jx
