/*
 * Gives audio file writers a default start and stop of playback that also reports success without
 * a document.
 */
#include "CAudioFileWriter.h"

#include "IAudioExportDocument.h"

namespace jx {

bool CAudioFileWriter::Prepare(IAudioExportDocument* document)
{
    if (document != nullptr)
        document->StartPlayback();
    return true;
}

bool CAudioFileWriter::Abort(IAudioExportDocument* document)
{
    if (document != nullptr)
        document->StopPlayback();
    return true;
}

} // namespace jx
