// The application's document templates and the save-file prompt.
#include "Document/CDocManager.h"

#include "Controls/JXQtFileDialog.h"
#include "Document/CDocTemplate.h"

#include <QStandardPaths>

#include <regex>
#include <string>

namespace jx {

// All three start from constants, so template constructors that run during static initialisation
// find them set, whichever source file is initialised first.
CPtrList* CDocManager::pStaticList = nullptr;
CDocManager* CDocManager::pStaticDocManager = nullptr;
BOOL CDocManager::bStaticInit = TRUE;

IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager() = default;

CDocManager::~CDocManager()
{
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos != nullptr) {
        // GetNext moves pos on before the entry is removed, so the walk never continues from a
        // removed position. Templates constructed while bStaticInit was set have m_bAutoDelete
        // FALSE and are not deleted here.
        POSITION current = pos;
        auto* docTemplate = static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
        if (docTemplate->m_bAutoDelete) {
            m_templateList.RemoveAt(current);
            delete docTemplate;
        }
    }
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate != nullptr) {
        m_templateList.AddTail(pTemplate);
        return;
    }
    // Each pending template comes back through this method's non-null branch. The list holds plain
    // pointers, so deleting it afterwards leaves the templates alive.
    if (pStaticList != nullptr) {
        POSITION pos = pStaticList->GetHeadPosition();
        while (pos != nullptr)
            AddDocTemplate(static_cast<CDocTemplate*>(pStaticList->GetNext(pos)));
        delete pStaticList;
        pStaticList = nullptr;
    }
    // From now on a CDocTemplate constructor loads its strings at once instead of queueing the
    // template. The flag is cleared even when nothing was pending.
    bStaticInit = FALSE;
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    return static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
}

BOOL CDocManager::SaveAllModified()
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        // Stops at the first refusal; templates asked before it may already have saved their
        // documents.
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession)
{
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount()
{
    int count = 0;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos != nullptr) {
        CDocTemplate* docTemplate = GetNextDocTemplate(pos);
        POSITION docPos = docTemplate->GetFirstDocPosition();
        while (docPos != nullptr) {
            // Called only to advance docPos; the document itself is not needed for the count.
            docTemplate->GetNextDoc(docPos);
            ++count;
        }
    }
    return count;
}

namespace {

// One template's entry of the filter list: its name, then its patterns, each
// part ended by a NUL.
void DocManagerAppendFilter(std::string& filter, const CDocTemplate* docTemplate)
{
    CString extensions;
    CString name;
    // A template without extensions or without a filter name adds nothing, so it cannot leave an
    // unpaired NUL in the list.
    if (!docTemplate->GetDocString(extensions, CDocTemplate::filterExt) || extensions.IsEmpty()
        || !docTemplate->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty())
        return;
    filter += static_cast<const char*>(name);
    filter += '\0';
    const std::string list(static_cast<const char*>(extensions));
    size_t start = 0;
    // Puts a '*' before each extension: ".a;.b" becomes "*.a;*.b;". The loop ends because the last
    // part sets start to one past the size.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        filter += '*';
        filter += list.substr(start, end - start);
        filter += ';';
        start = end + 1;
    }
    // The extensions are not empty, so the loop ran at least once and the last character is a ';'.
    // It becomes the NUL that closes the patterns.
    filter.back() = '\0';
}

} // namespace

QString CDocManager::BuildFilterString(const CPtrList& templates, const CDocTemplate* pTemplate)
{
    std::string filter;
    if (pTemplate != nullptr) {
        DocManagerAppendFilter(filter, pTemplate);
    } else {
        POSITION pos = templates.GetHeadPosition();
        while (pos != nullptr)
            DocManagerAppendFilter(filter, static_cast<const CDocTemplate*>(templates.GetNext(pos)));
    }
    // Only the names stay: the patterns between the NULs give way to the
    // separator of Qt's filter lists.
    static const std::regex patterns(std::string("\\0.*?\\0", 7));
    // The match is non-greedy, so it ends at the NUL closing the same entry. Entries "A", "*.a"
    // and "B", "*.b" become "A;;B;;", and the step below trims the last separator.
    std::string result = std::regex_replace(filter, patterns, ";;");
    if (result.size() >= 2 && result.compare(result.size() - 2, 2, ";;") == 0)
        result.resize(result.size() - 2);
    return QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()));
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT /*nIDSTitle*/, DWORD /*lFlags*/,
                                   BOOL /*bOpenFileDialog*/, CDocTemplate* pTemplate)
{
    const QString filter = BuildFilterString(m_templateList, pTemplate);
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    // Without a documents folder the dialog starts from the home folder.
    const QString folder = locations.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::HomeLocation)
                                               : locations.first();
    // The incoming fileName is the suggested name; when it is empty the path ends at the folder's
    // slash.
    const QString start = folder + "/" + QString::fromUtf8(static_cast<const char*>(fileName));
    const QStringList chosen = JXQtFileDialog::Ask({JXQtFileDialog::Kind::Save, QString(), start, filter, QString()});
    if (chosen.isEmpty()) {
        fileName.Empty();
        return FALSE;
    }
    fileName = chosen.first().toUtf8().constData();
    return TRUE;
}

} // namespace jx
