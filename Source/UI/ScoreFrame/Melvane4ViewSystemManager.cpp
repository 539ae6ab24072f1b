// The System Manager opened from the score view, and "Apply to New": a new
// score document made from this document's current part, with the
// dialog's edits applied to it while this document stays as it was.
#include "AfxMessageBox.h"
#include "CEMFSystemDlg.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CScoreContext.h"
#include "Document/CDocTemplate.h"
#include "CFrameWnd.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

// "The document could not be created."
constexpr UINT kIdsDocumentNotCreated = 61700;

// The new document, its frame shown, or null after the message.
CMelvane4Doc* SystemManagerNewDocument(CMelvane4Doc& source, CPart* part)
{
    CDocTemplate* docTemplate = source.GetDocTemplate();
    auto* document = docTemplate != nullptr ? dynamic_cast<CMelvane4Doc*>(docTemplate->CreateNewDocument()) : nullptr;
    if (document == nullptr) {
        AfxMessageBox(kIdsDocumentNotCreated, MB_OK);
        return nullptr;
    }
    CString failure;
    if (!document->CopyFromDocument(&source, part, &failure)) {
        if (failure.IsEmpty())
            AfxMessageBox(kIdsDocumentNotCreated, MB_OK);
        else
            AfxMessageBox(failure, MB_OK | MB_ICONEXCLAMATION);
        delete document;
        return nullptr;
    }
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = docTemplate->CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        AfxMessageBox(kIdsDocumentNotCreated, MB_OK);
        delete document;
        return nullptr;
    }
    docTemplate->SetDefaultTitle(document);
    docTemplate->InitialUpdateFrame(frame, document, TRUE);
    return document;
}

} // namespace

void CMelvane4View::OpenSystemManager(bool addPart)
{
    if (!EnsureContext())
        return;
    CScoreContext& context = *m_pContext;
    CEMFSystemDlg::SetAddPartRequest(addPart);
    {
        CEMFSystemDlg dialog(this);
        context.m_bLinkingOverlay = true;
        Invalidate(FALSE);
        dialog.SetController(&context);
        if (dialog.DoModal() == CEMFSystemDlg::kResultNewDocument) {
            CMelvane4Doc* source = GetDocument();
            CPart* part = context.GetPart();
            CMelvane4Doc* document = source != nullptr ? SystemManagerNewDocument(*source, part) : nullptr;
            CScore* score = document != nullptr ? document->GetScore() : nullptr;
            if (score != nullptr && score->GetPartCount() > 0 && document->GetLayout() != nullptr) {
                CPart& first = *score->GetPart(0);
                if (part != nullptr)
                    first.PageFormats() = part->PageFormats();
                dialog.ApplyToDocument(*document->GetTransaction(), first, *document->GetLayout());
                document->UpdateAllViews(nullptr);
            }
        }
    }
    context.m_bLinkingOverlay = false;
    AfterStructureCommand(true);
}

} // namespace jx
