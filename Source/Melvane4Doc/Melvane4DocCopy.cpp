// A new document made from another one's score (the System Manager's "new
// document from this part").
#include "CMelvane4Doc.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "IO/CMemoryScoreStream.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <vector>

namespace jx {

BOOL CMelvane4Doc::CopyFromDocument(CMelvane4Doc* source, CPart* part, CString* failure)
{
    IdleScope idle(m_bIdle);
    if (source == nullptr || source->GetScore() == nullptr)
        return FALSE;
    CScore& from = *source->GetScore();
    // The copy goes through the score file's own form, so that it holds
    // exactly what a save and a reopen would give.
    CLnfWriter writer;
    if (part != nullptr) {
        std::vector<bool> marks;
        for (std::size_t k = 0; k < from.GetPartCount(); ++k) {
            marks.push_back(from.GetPart(k)->IsCopyMarked());
            from.GetPart(k)->SetCopyMark(from.GetPart(k) == part);
        }
        from.Write(writer, true);
        for (std::size_t k = 0; k < from.GetPartCount(); ++k)
            from.GetPart(k)->SetCopyMark(marks[k]);
    } else {
        from.Write(writer, false);
    }
    if (writer.HasFailed()) {
        // A score the format cannot hold fails every time: the user learns
        // which score and why, and the way that keeps it.
        if (failure != nullptr)
            failure->Format("A new document cannot be made from the score \"%s\": %s. The score can be saved as "
                            "MusicXML.",
                            static_cast<const char*>(source->GetTitle()),
                            static_cast<const char*>(writer.GetFailure()));
        return FALSE;
    }
    MakeEmptyScore();
    CLnfReader reader(writer, this);
    if (!m_pScore->LoadFile(*this, reader, nullptr)) {
        DropScore();
        return FALSE;
    }
    CMemoryScoreStream options;
    source->WriteOptions(options);
    CMemoryScoreStream copied(options.GetData(), options.GetVersion());
    ReadOptions(copied);
    ApplyOptionsToScore();
    AttachMidiToScore();
    return CDocument::OnNewDocument();
}

} // namespace jx
