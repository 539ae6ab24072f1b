// The score document's MusicXML export.
#include "CMelvane4Doc.h"

#include "AfxMessageBox.h"
#include "MusicXmlExporter.h"
#include "Skeleton/CScore.h"
#include "TextTable.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace jx {

namespace {

constexpr UINT kTextSeveralPartFiles = 24763;

} // namespace

bool CMelvane4Doc::ExportMusicXml(const CString& path)
{
    if (m_pScore == nullptr)
        return false;
    m_bBusy = true;
    // The written layout is the centred one when the program asks for it.
    const TemporaryPageSettings centred = BeginTemporaryPageSettings();
    const int parts = static_cast<int>(m_pScore->GetPartCount());
    if (parts > 1) {
        CString text;
        text.Format(GetTextTableEntry(kTextSeveralPartFiles), parts);
        AfxMessageBox(text, MB_OK);
    }
    // What each file needs of the model is gathered here, on this thread,
    // by an exporter of its own; the worker only reads it.
    std::vector<std::unique_ptr<CMusicXmlExporter>> exporters;
    bool prepared = true;
    for (int part = 0; part < parts; ++part) {
        exporters.push_back(std::make_unique<CMusicXmlExporter>(*m_pScore, path));
        prepared = exporters.back()->Prepare(part) && prepared;
    }
    CMacProgressThread runner(
        [&](CProgressInterface* progress) {
            bool written = prepared;
            progress->BeginRange(std::max(1, parts));
            for (int part = 0; part < parts && !progress->IsCancelled(); ++part) {
                written = exporters[static_cast<std::size_t>(part)]->ExportPart(progress, part) && written;
                progress->Step(1);
            }
            progress->EndRange();
            return written && !progress->IsCancelled();
        },
        1);
    const bool written = runner.Execute() != 0;
    EndTemporaryPageSettings(centred);
    m_bBusy = false;
    return written;
}

} // namespace jx
