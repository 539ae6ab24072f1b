/*
 * Copies a part into another score's document by writing it to a stream, reading the objects back
 * and letting the linker rebuild a part from them. The result is null when the target has no
 * document, the stream fails or the link does not give exactly one part.
 */
#include "Skeleton/CPart.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/ChunkFactory.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CScoreLinker.h"
#include "Skeleton/CSystemManager.h"

#include "base/Logging.h"

namespace jx {

std::unique_ptr<CPart> CPart::Duplicate(CScore& target)
{
    CScoreDocumentCore* document = target.GetDocument();
    if (!document)
        return nullptr;
    CLnfWriter writer;
    Write(writer, false);
    CLnfReader reader(writer, document);
    CScoreObjectList objects;
    if (writer.HasFailed() || !CreateChunkFromStream(objects, reader, document->GetTagTable()))
        return nullptr;
    SortReadObjects(objects, document->GetTagTable());
    std::vector<CScoreObject*> copyOrder;
    for (const auto& object : objects)
        copyOrder.push_back(object.get());

    CScoreLinker linker(objects);
    std::vector<std::unique_ptr<CPart>> parts;
    // The objects are looked up by the source part's id, so the renumbering below has to wait
    // until the link is done.
    if (!linker.Link({GetObjectId()}, target, parts) || parts.size() != 1) {
        LOG(ERROR) << "part copy unreadable: " << static_cast<const char*>(linker.GetFailure());
        return nullptr;
    }
    // Numbered on from the target's counter, never from 0 again: several
    // parts copied into one document must not share ids.
    for (CScoreObject* object : copyOrder)
        object->SetObjectId(document->NextObjectId());
    std::unique_ptr<CPart> copy = std::move(parts.front());
    std::vector<CScoreObject*> linked;
    copy->Collect(linked);
    // AfterLoad runs only when the linked objects already have their final ids.
    for (CScoreObject* object : linked)
        object->AfterLoad();
    copy->GetSystemManager()->Renumber();
    return copy;
}

} // namespace jx
