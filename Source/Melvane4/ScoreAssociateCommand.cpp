/*
 * Carries the score's image links to the association dialog and back. ListImageLinks flattens
 * parts and pages into one list, the dialog edits it, and after OK WriteImageLinks stores the
 * entries that have a page count. Parts and score pages count from 0 in the list, image pages from
 * 1.
 */
#include "ScoreAssociateCommand.h"

#include "CAssociateDlg.h"
#include "CEMFSplitter.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "Commands/JXQtActionManager.h"
#include "CScoreLayout.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <algorithm>

namespace jx {

namespace {

// Slots may be null for pages without an image, so a list with a size above 0 is not enough; the
// first filled slot settles it.
bool ScoreHasImages(const CScore& score)
{
    for (std::size_t k = 0; k < score.GetPartCount(); ++k) {
        const CPageImageList& images = score.GetPart(k)->PageImages();
        for (int slot = 0; slot < images.GetSize(); ++slot)
            if (images.GetAt(slot) != nullptr)
                return true;
    }
    return false;
}

} // namespace

void RegisterScoreAssociateCommand(JXQtActionManager* registry)
{
    JXQtCommandBinding binding;
    binding.m_targetKind = TargetView;
    binding.m_test = [](CObject* target) { return dynamic_cast<CMelvane4View*>(target) != nullptr; };
    // Relies on m_test having accepted the target, since the cast result is dereferenced
    // unchecked.
    binding.m_handler = [](CObject* target) { RunScoreAssociate(*dynamic_cast<CMelvane4View*>(target)); };
    registry->RegisterCommand(kScoreCmdAssociateImages, std::move(binding));
}

void ListImageLinks(CMelvane4Doc& document, CImgList& links)
{
    CScore* score = document.GetScore();
    CScoreLayout* layout = document.GetLayout();
    if (score == nullptr || layout == nullptr)
        return;
    for (std::size_t k = 0; k < score->GetPartCount(); ++k) {
        const CPageImageList& images = score->GetPart(k)->PageImages();
        const int pages = layout->GetPageCountOfPart(static_cast<int>(k));
        for (int page = 0; page < pages; ++page) {
            const CPageImage* image = images.GetAt(page);
            if (image == nullptr) {
                // The page count of 0 makes WriteImageLinks skip this entry unless the dialog
                // gives it a count.
                links.AddLink(CString(), 0, 0, static_cast<int>(k), page);
                continue;
            }
            // A file not found keeps its link: its page count is at least
            // the page it names.
            const int imagePage = image->GetPage() + 1;
            links.AddLink(CString(image->GetFileName().c_str()), imagePage, std::max(image->GetPageCount(), imagePage),
                          static_cast<int>(k), page);
        }
    }
}

bool WriteImageLinks(CMelvane4Doc& document, const CImgList& links)
{
    CScore* score = document.GetScore();
    if (score == nullptr)
        return false;
    bool written = false;
    for (POSITION pos = links.GetHeadPosition(); pos != nullptr;) {
        const tagImageLink* link = links.GetNext(pos);
        if (link->nPageCount <= 0)
            continue;
        const std::string path = link->strPath.IsEmpty() ? std::string() : std::string(link->strPath);
        score->SetPageImage(static_cast<std::size_t>(link->nPart), link->nPage, path, link->nImagePage);
        document.SetModifiedFlag(TRUE);
        written = true;
    }
    return written;
}

void RunScoreAssociate(CMelvane4View& view)
{
    CMelvane4Doc* document = view.GetDocument();
    if (document == nullptr || document->GetScore() == nullptr)
        return;
    CAssociateDlg dialog(&view);
    ListImageLinks(*document, dialog.m_links);
    dialog.m_nParts = static_cast<int>(document->GetScore()->GetPartCount());
    if (dialog.DoModal() != IDOK)
        return;
    WriteImageLinks(*document, dialog.m_links);
    dialog.m_links.RemoveAll();
    // Checked after writing, so the splitter is centred only if the score still has an image, not
    // when the last link was just removed.
    if (ScoreHasImages(*document->GetScore()))
        if (CEMFSplitter* splitter = view.GetSplitter())
            splitter->CenterSplitter();
    // No sender is named, so this view is updated along with the document's others.
    document->UpdateAllViews(nullptr, CMelvane4View::hintImages);
}

} // namespace jx
