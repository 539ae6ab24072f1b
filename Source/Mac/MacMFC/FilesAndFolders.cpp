/*
 * Makes folder chains, collects file paths and proposes temporary file names on top of
 * Windows-style file calls.
 */
#include "FilesAndFolders.h"

#include "CStringArray.h"
#include "IO/CFileFind.h"
#include "WinApi/WinApiFiles.h"

namespace jx {

void MakeDirectories(CString path)
{
    // Parents come first because CreateDirectoryA makes one level at a time: "/a/b" gives "/a"
    // here and "/a/b" after the loop. A slash at position 0 is skipped, as nothing stands before
    // it.
    for (int slash = path.Find('/'); slash >= 0; slash = path.Find('/', slash + 1)) {
        if (slash > 0)
            CreateDirectoryA(path.Left(slash), nullptr);
    }
    CreateDirectoryA(path, nullptr);
}

void ListFiles(const char* folder, CStringArray& list, int recursive)
{
    const CString root(folder);
    CFileFind finder;
    // "*" takes every entry; "*.*" would pass over names without a dot.
    BOOL more = finder.FindFile(root + "/*");
    while (more) {
        // FindNextFile loads an entry and tells whether another follows, so the entry is still
        // handled when more becomes false.
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        // Joined with "/": the finder's own full path uses a backslash.
        const CString path = root + "/" + finder.GetFileName();
        if (!finder.IsDirectory())
            list.Add(path);
        else if (recursive == 1)
            ListFiles(path, list, recursive);
    }
}

CString MakeTempFileName(CString extension)
{
    char folder[MAX_PATH] = {};
    if (GetTempPathA(MAX_PATH, folder) == 0)
        return CString();
    CreateDirectoryA(folder, nullptr);
    char name[MAX_PATH] = {};
    if (GetTempFileNameA(folder, extension, 0, name) == 0)
        return CString();
    return CString(name) + "." + extension;
}

} // namespace jx
