// The score view's MusicXML export command.
#include "AfxMessageBox.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "Controls/JXQtFileDialog.h"
#include "Melvane4DocOptions.h"
#include "Skeleton/CScore.h"
#include "TextTable.h"

namespace jx {

namespace {

// Asks for a file name, seeded with one taken from the document, and has the document write its
// score there as MusicXML; a cancelled dialog ends quietly, a failed write with a message.
constexpr UINT kTextUnnamedScore = 63527;

} // namespace

CString CMelvane4View::ProposeMusicXmlName() const
{
    const CMelvane4Doc* document = GetDocument();
    if (document == nullptr || document->GetScore() == nullptr)
        return CString();
    CString name = document->GetPathName();
    // The extension added here is the one the last line strips, so a dot inside the title
    // survives: "Op. 5" becomes "Op. 5.xml" and comes out as "Op. 5" again.
    if (name.IsEmpty() && !document->GetScore()->GetTitle().IsEmpty())
        name = document->GetScore()->GetTitle() + ".xml";
    if (name.IsEmpty())
        name = GetTextTableEntry(kTextUnnamedScore);
    return Melvane4DocWithoutExtension(name);
}

void CMelvane4View::OnExportMusicXml()
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr || document->GetScore() == nullptr)
        return;
    const QString chosen = JXQtFileDialog::GetSaveFileName(
        JXQtFileDialog::kMusicXml, JXQtFileDialog::kMusicXml,
        QString::fromUtf8(static_cast<const char*>(ProposeMusicXmlName())));
    if (chosen.isEmpty())
        return;
    CString path(chosen.toUtf8().constData());
    // An extension the user typed is kept, even one other than ".xml".
    if (Melvane4DocExtension(path).IsEmpty())
        path += ".xml";
    if (!document->ExportMusicXml(path)) {
        CString text;
        text.Format("The file \"%s\" could not be written.", static_cast<const char*>(path));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

} // namespace jx
