/*
 * Cuts a "/"-separated path into directory, file name, title and extension by searching for a
 * separator or dot and copying the text on one side of it.
 */
#include "PathNames.h"

#include <cstring>

namespace jx {

CString GetPathDirectory(CString path, bool withSlash)
{
    int slash = path.ReverseFind('/');
    if (slash < 0)
        return CString();
    return path.Left(withSlash ? slash + 1 : slash);
}

CString GetPathFileName(CString path)
{
    // Without a "/" ReverseFind gives -1, so Mid starts at 0 and returns the whole path.
    return path.Mid(path.ReverseFind('/') + 1);
}

CString GetPathTitle(CString path)
{
    CString name = GetPathFileName(path);
    int dot = name.Find('.');
    return dot < 0 ? name : name.Left(dot);
}

CString GetFileExtension(CString path)
{
    if (std::strcmp(path, ".") == 0 || std::strcmp(path, "..") == 0)
        return CString();
    int dot = path.ReverseFind('.');
    return dot < 0 ? CString() : path.Mid(dot);
}

} // namespace jx
