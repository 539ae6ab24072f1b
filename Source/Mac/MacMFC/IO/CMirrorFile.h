// A file that is saved through a temporary file beside its target: the
// target is replaced in one step on Close and stays untouched on any failure.
#pragma once

#include "IO/CFile.h"

namespace jx {

class CMirrorFile : public CFile {
public:
    CMirrorFile() = default;
    // A mirror still open here means the save did not finish: it is removed.
    ~CMirrorFile() override;

    // With modeCreate the data goes to a new file in the target's folder;
    // fails, without touching the target, when that file cannot be made.
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // Closes the temporary file and renames it over the target. On failure
    // the target stays as it was, the temporary file is removed, and a
    // CFileException is thrown.
    void Close() override;
    // Closes and removes the temporary file; the target stays as it was.
    void Abort() override;

    // Makes `data` the whole new content of the file at `path`: the target is
    // replaced only once every byte was written. FALSE, the target as it
    // was, on any failure.
    static BOOL WriteWholeFile(LPCTSTR path, const void* data, UINT size);

private:
    CString m_strMirrorName;
};

} // namespace jx
