/*
 * Keeps a list of text styles in step with a binary file. Load fills m_styles and, after a
 * complete read, copies it to m_saved; Save writes m_styles and renews that copy. m_loadState
 * remembers how the last load ended, and NeedsSave combines it with a comparison of the two lists.
 * The destructor relies on that answer, so changed styles reach the disk without an explicit Save.
 */
#include "Tables/CETextStyleLib.h"

#include "AppFolders.h"
#include "CFileException.h"
#include "IO/CFile.h"
#include "IO/CMirrorFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace jx {

namespace {

constexpr char kETextStyleLibMagic[4] = {'M', 'T', 'S', 'L'};
constexpr unsigned char kETextStyleLibVersion[4] = {0, 0, 0, 1};

// Compares raw bytes, so a difference in any byte counts as a change. The empty check keeps memcmp
// away from the null pointers an empty vector may give.
bool ETextStyleLibSameStyles(const std::vector<tagETextStyle>& a, const std::vector<tagETextStyle>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(tagETextStyle)) == 0);
}

} // namespace

CETextStyleLib::CETextStyleLib() : CETextStyleLib(GetAppDataPath(""))
{
}

CETextStyleLib::CETextStyleLib(const CString& folder) : m_strFolder(folder)
{
    RemoveAll();
    Load();
}

CETextStyleLib::~CETextStyleLib()
{
    if (NeedsSave())
        Save();
}

bool CETextStyleLib::NeedsSave() const
{
    // After a failed load m_styles may hold the styles before the damage while m_saved is empty;
    // without the state test that difference would overwrite the file.
    return m_loadState != LoadState::unreadable && !ETextStyleLibSameStyles(m_styles, m_saved);
}

CString CETextStyleLib::LibraryPath() const
{
    return m_strFolder.IsEmpty() ? CString(kETextStyleLibFileName) : m_strFolder + "/" + kETextStyleLibFileName;
}

BOOL CETextStyleLib::Load()
{
    m_styles.clear();
    m_saved.clear();
    m_loadState = LoadState::noFile;

    CFile file;
    const CString primary = LibraryPath();
    // A library file that is there but does not open is not ours to replace,
    // even when the copy beside the program reads.
    bool primaryBlocked = false;
    if (!file.Open(primary, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        primaryBlocked = QFileInfo::exists(QString(primary));
        if (!file.Open(GetModuleDirPath(kETextStyleLibFileName), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            m_loadState = primaryBlocked ? LoadState::unreadable : LoadState::noFile;
            return FALSE;
        }
    }
    // Failure is assumed until the whole file is read, so each early exit below leaves the file
    // barred from the destructor's save.
    m_loadState = LoadState::unreadable;
    try {
        char head[8] = {};
        if (file.Read(head, sizeof head) != sizeof head || std::memcmp(head, kETextStyleLibMagic, 4) != 0 ||
            std::memcmp(head + 4, kETextStyleLibVersion, 4) != 0) {
            file.Close();
            return FALSE;
        }
        for (;;) {
            tagETextStyle style{};
            const UINT got = file.Read(&style, sizeof style);
            // A style of a size no text can have is damage, as a cut one is.
            if (got == sizeof style && ETextStyleSizesValid(style)) {
                m_styles.push_back(style);
                continue;
            }
            file.Close();
            // Only a read of 0 bytes is a proper end. A file of 820 bytes holds the 8-byte head,
            // two 356-byte styles and 100 bytes over: both styles stay, but the result is FALSE.
            if (got != 0)
                return FALSE;
            break;
        }
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    m_loadState = primaryBlocked ? LoadState::unreadable : LoadState::loaded;
    m_saved = m_styles;
    return TRUE;
}

BOOL CETextStyleLib::Save()
{
    QDir().mkpath(QString(m_strFolder));
    CMirrorFile file;
    if (!file.Open(LibraryPath(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary))
        return FALSE;
    try {
        file.Write(kETextStyleLibMagic, 4);
        file.Write(kETextStyleLibVersion, 4);
        for (const tagETextStyle& style : m_styles)
            file.Write(&style, sizeof style);
        // Closing inside the try sends an exception raised here down the abort path too, with
        // m_saved left as it was.
        file.Close();
    } catch (CFileException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    m_saved = m_styles;
    if (m_loadState == LoadState::noFile)
        m_loadState = LoadState::loaded;
    return TRUE;
}

} // namespace jx
