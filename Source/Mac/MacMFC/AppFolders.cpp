/*
 * Builds folder paths as strings from a base folder and an optional relative part. Most go through
 * Append, which supplies the separator, while GetModuleDirPath cuts the folder out of the
 * executable's full name. No folder is created or checked for existence here.
 */
#include "AppFolders.h"

#include "WinApi/WinApiSystem.h"

#include <climits>

#include <QCoreApplication>
#include <QStandardPaths>

namespace jx {

namespace {

CString FirstLocation(QStandardPaths::StandardLocation location)
{
    // Qt lists locations by priority, the writable one first, so the front entry is the preferred
    // folder.
    const QStringList locations = QStandardPaths::standardLocations(location);
    return locations.isEmpty() ? CString() : CString(locations.front());
}

CString Append(CString folder, const char* rel)
{
    // A null or empty `rel` returns the folder without a trailing slash.
    if (rel && *rel) {
        folder += '/';
        folder += rel;
    }
    return folder;
}

QStandardPaths::StandardLocation LocationOf(int type)
{
    switch (type) {
    case STANDARD_FOLDER_PICTURES:
        return QStandardPaths::PicturesLocation;
    case STANDARD_FOLDER_MUSIC:
        return QStandardPaths::MusicLocation;
    case STANDARD_FOLDER_HOME:
        return QStandardPaths::HomeLocation;
    default:
        return QStandardPaths::DocumentsLocation;
    }
}

} // namespace

CString GetAppDataPath(const char* rel)
{
    return Append(FirstLocation(QStandardPaths::AppDataLocation), rel);
}

CString GetStandardFolderPath(const char* rel, int type)
{
    return Append(GetStandardFolder(type), rel);
}

CString GetStandardFolder(int type)
{
    return FirstLocation(LocationOf(type));
}

CString GetAppDirPath(const char* rel)
{
    return Append(CString(QCoreApplication::applicationDirPath()), rel);
}

CString GetResourcesPath()
{
    return GetAppDirPath("resources");
}

CString GetModuleDirPath(const char* rel)
{
    // Room for any path, so that a long one is not cut.
    char name[PATH_MAX] = {};
    GetModuleFileNameA(nullptr, name, PATH_MAX);
    CString path(name);
    // For "/opt/app/bin" the last slash is at index 8, so Left(9) keeps "/opt/app/". With no slash
    // ReverseFind gives -1, and Left(0) leaves the folder empty.
    CString folder = path.Left(path.ReverseFind('/') + 1);
    return folder + (rel ? rel : "");
}

} // namespace jx
