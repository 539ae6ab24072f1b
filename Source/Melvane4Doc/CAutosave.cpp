#include "CAutosave.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "AppFolders.h"
#include "CMelvane4Doc.h"
#include "CWinApp.h"
#include "JXQtTaskEvent.h"
#include "Options/IPropertiesOwner.h"
#include "TextTable.h"
#include "base/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <map>
#include <set>
#include <unistd.h>

namespace jx {

namespace {

constexpr int kAutosaveFileNumbers = 10000;
constexpr UINT kTextRecoveryQuestion = 36;

enum class RecoveryAnswer { unset, yes, no };

// Process-wide recovery state: the copy being reopened, the one answer of
// this run, the locks of copies this process is recovering and the copies
// it has handled (a copy kept because the reopened work could not be saved
// is not offered again in this run).
struct AutosaveRecoveryState {
    CString pendingPath;
    RecoveryAnswer answer = RecoveryAnswer::unset;
    std::map<CString, std::unique_ptr<QLockFile>> locks;
    std::set<CString> handled;
    CAutosave::RecoveryOpener opener;
};

AutosaveRecoveryState& AutosaveRecovery()
{
    static AutosaveRecoveryState state;
    return state;
}

QString AutosaveQString(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

QString AutosaveLockPath(const QString& copyPath)
{
    return copyPath + ".lock";
}

// A lock that a live process holds is never taken over, however old.
std::unique_ptr<QLockFile> AutosaveTryLock(const QString& copyPath)
{
    auto lock = std::make_unique<QLockFile>(AutosaveLockPath(copyPath));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// A folder that only this user can write to: owned by the user, no link,
// no write permission for group or others.
bool AutosaveFolderIsOwn(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir() || info.isSymLink())
        return false;
    if (info.ownerId() != static_cast<uint>(::geteuid()))
        return false;
    return !(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

bool AutosaveMakeOwnFolder(const QString& folder, bool withParents)
{
    constexpr QFile::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFileInfo::exists(folder)) {
        QDir dir;
        if (withParents) {
            const QString parent = QFileInfo(folder).absolutePath();
            dir.mkpath(parent);
        }
        dir.mkdir(folder, kOwnerOnly);
    }
    return AutosaveFolderIsOwn(folder);
}

bool AutosaveIsCopyName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^recover[0-9]{4}\\.lnf$"));
    return pattern.match(name).hasMatch();
}

// The first copy in the folder that no live instance holds and this run has
// not handled yet; empty when there is none.
CString AutosaveFindWaitingCopy()
{
    const QString folder = AutosaveQString(CAutosave::GetAutosaveFolder());
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    AutosaveRecoveryState& state = AutosaveRecovery();
    for (const QString& name : names) {
        if (!AutosaveIsCopyName(name))
            continue;
        const QString path = folder + name;
        const CString pathBytes(path.toUtf8().constData());
        if (state.handled.count(pathBytes) != 0)
            continue;
        if (state.locks.count(pathBytes) != 0)
            return pathBytes;
        if (AutosaveTryLock(path) != nullptr)
            return pathBytes;
    }
    return CString();
}

void AutosaveDeleteCopy(const CString& path)
{
    AutosaveRecoveryState& state = AutosaveRecovery();
    const QString file = AutosaveQString(path);
    QFile::remove(file);
    state.locks.erase(path);
    // A lock this process did not hold is one of a crashed run.
    QFile::remove(AutosaveLockPath(file));
}

CString AutosaveProgramTitle()
{
    const CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pszAppName != nullptr ? CString(app->m_pszAppName) : CString("Melvane");
}

} // namespace

CAutosave::CAutosave(CMelvane4Doc* document)
    : m_pDocument(document)
{
    TakeFileNumber();
}

CAutosave::~CAutosave()
{
    if (m_pLock != nullptr) {
        QFile::remove(AutosaveQString(GetAutosaveFolder() + m_strFileName));
        m_pLock->unlock();
    }
}

void CAutosave::TakeFileNumber()
{
    // An absent option reads as -1, so the first document takes number 0.
    int number = (GetProgramInt(optionAutosaveLastNumber, -1) + 1) % kAutosaveFileNumbers;
    if (number < 0)
        number = 0;
    const QString folder = AutosaveQString(GetAutosaveFolder());
    // Skip numbers whose copy waits for recovery or that a live instance
    // holds, so that no document writes over another's copy.
    for (int tries = 0; tries < kAutosaveFileNumbers; ++tries) {
        CString name;
        name.Format("recover%04d.lnf", number);
        const QString path = folder + AutosaveQString(name);
        if (!QFileInfo::exists(path)) {
            m_pLock = AutosaveTryLock(path);
            if (m_pLock != nullptr)
                break;
        }
        number = (number + 1) % kAutosaveFileNumbers;
    }
    if (m_pLock == nullptr)
        LOG(WARNING) << "autosave: no free copy number in " << folder.toStdString() << "; this document writes no copy";
    m_nFileNumber = number;
    m_strFileName.Format("recover%04d.lnf", number);
    IPropertiesOwner* options = *GetSettingsApp();
    if (options != nullptr)
        options->SetInt(optionAutosaveLastNumber, number);
}

void CAutosave::CountAction()
{
    // A stored count below 1 would divide by zero: it acts as 1.
    const int actions = std::max(1, GetProgramInt(optionAutosaveActions, 30));
    m_nActionCounter = (m_nActionCounter + 1) % actions;
    const int rule = GetProgramInt(optionAutosaveRule, 0);
    if (m_nActionCounter == 0 && (rule == 1 || rule == 2))
        Save();
}

void CAutosave::CountMinute()
{
    const int minutes = std::max(1, GetProgramInt(optionAutosaveMinutes, 5));
    m_nMinuteCounter = (m_nMinuteCounter + 1) % minutes;
    const int rule = GetProgramInt(optionAutosaveRule, 0);
    if (m_nMinuteCounter == 0 && (rule == 0 || rule == 2))
        Save();
}

bool CAutosave::Save()
{
    if (m_pLock == nullptr || m_pDocument == nullptr)
        return false;
    // The copy is replaced only when the new one was written whole.
    return m_pDocument->SaveAutosaveCopy(GetAutosaveFolder() + m_strFileName);
}

CString CAutosave::GetAutosaveFolder()
{
    // "TEMP" may name a folder other users write to: its Autosave folder is
    // used only when it is this user's own, else the application data's.
    const QByteArray temp = qgetenv("TEMP");
    if (!temp.isEmpty()) {
        const QString folder = QString::fromLocal8Bit(temp) + "/Autosave";
        if (AutosaveMakeOwnFolder(folder, false))
            return CString(folder.toUtf8().constData()) + "/";
    }
    const CString appData = GetAppDataPath("Autosave");
    AutosaveMakeOwnFolder(AutosaveQString(appData), true);
    return appData + "/";
}

bool CAutosave::HasRecoveryFiles()
{
    return !AutosaveFindWaitingCopy().IsEmpty();
}

void CAutosave::RecoverNextFile()
{
    AutosaveRecoveryState& state = AutosaveRecovery();
    if (!state.opener)
        return;
    const CString path = AutosaveFindWaitingCopy();
    if (path.IsEmpty())
        return;
    // Held until the reopened work is safe again, so that no other
    // instance takes it meanwhile.
    if (state.locks.count(path) == 0) {
        std::unique_ptr<QLockFile> lock = AutosaveTryLock(AutosaveQString(path));
        if (lock == nullptr)
            return;
        state.locks[path] = std::move(lock);
    }
    state.pendingPath = path;
    if (state.answer == RecoveryAnswer::unset) {
        CString question;
        question.Format(GetTextTableEntry(kTextRecoveryQuestion), static_cast<const char*>(AutosaveProgramTitle()));
        state.answer = AfxMessageBox(question, MB_YESNO) == IDYES ? RecoveryAnswer::yes : RecoveryAnswer::no;
    }
    state.handled.insert(path);
    if (state.answer == RecoveryAnswer::no) {
        AutosaveDeleteCopy(path);
        return;
    }
    // The reopened document lets go of the copy once its own copy exists
    // (ReleaseRecoveredFile) and posts the next step.
    state.opener();
}

void CAutosave::PostRecoveryStep()
{
    PostTask([] { RecoverNextFile(); });
}

const CString& CAutosave::GetPendingRecoveryPath()
{
    return AutosaveRecovery().pendingPath;
}

void CAutosave::ReleaseRecoveredFile(const CString& path)
{
    AutosaveDeleteCopy(path);
}

CAutosave::RecoveryOpener CAutosave::SetRecoveryOpener(RecoveryOpener opener)
{
    RecoveryOpener previous = std::move(AutosaveRecovery().opener);
    AutosaveRecovery().opener = std::move(opener);
    return previous;
}

void CAutosave::ResetRecoveryAnswer()
{
    AutosaveRecoveryState& state = AutosaveRecovery();
    state.answer = RecoveryAnswer::unset;
    state.handled.clear();
    state.locks.clear();
}

} // namespace jx
