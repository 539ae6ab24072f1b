// The start-up steps that touch files outside the program: the folder of the
// executable, the factory reset, the sample page images and the run marker.
// None of them stops the start: file errors are swallowed.
#pragma once

#include "CString.h"

namespace jx {

// The executable's folder (no final "/"), kept for later steps.
const CString& GetExecutableFolder();
void SetExecutableFolder(const CString& folder);

// With the reset request set: language 0, every setting cleared (the
// request with them) and the page templates deleted.
void ApplyFactoryResetRequest();

// The sample files' names, in copying order.
const char* const* GetSampleFileNames(int& count);
// Copies every sample missing in the target folder; an existing target is
// left alone and a failed copy leaves no file behind.
void CopySampleFiles(const CString& sourceFolder, const CString& targetFolder);

// HOME/.halvorn/.jxmarkrun with the executable's path (or an empty line).
void WriteRunMarker(bool withPath);

} // namespace jx
