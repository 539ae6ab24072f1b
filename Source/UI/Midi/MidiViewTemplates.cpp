/*
 * Keeps one document template for each MIDI view kind in a single table and opens new views
 * through it. A kind's template must be set before OpenMidiView can open that kind; until then it
 * returns null.
 */
#include "MidiViewTemplates.h"

#include "CFrameWnd.h"
#include "CMidiView.h"
#include "Document/CDocTemplate.h"
#include "Document/CView.h"

#include <array>

namespace jx {

namespace {

std::array<CDocTemplate*, kMidiViewKinds>& RegisteredMidiViewTemplates()
{
    // Built on the first call and filled with null pointers, so the order in which other files
    // initialise their globals does not matter.
    static std::array<CDocTemplate*, kMidiViewKinds> templates{};
    return templates;
}

} // namespace

void SetMidiViewTemplate(int kind, CDocTemplate* docTemplate)
{
    if (kind >= 0 && kind < kMidiViewKinds)
        RegisteredMidiViewTemplates()[static_cast<std::size_t>(kind)] = docTemplate;
}

CDocTemplate* GetMidiViewTemplate(int kind)
{
    return kind >= 0 && kind < kMidiViewKinds ? RegisteredMidiViewTemplates()[static_cast<std::size_t>(kind)] : nullptr;
}

CView* OpenMidiView(CDocument* document, int kind, CMidiPart* part, CMidiTrack* track)
{
    CDocTemplate* docTemplate = GetMidiViewTemplate(kind);
    if (docTemplate == nullptr || document == nullptr)
        return nullptr;
    CFrameWnd* frame = docTemplate->CreateNewFrame(document, nullptr);
    if (frame == nullptr)
        return nullptr;
    docTemplate->InitialUpdateFrame(frame, document, TRUE);
    CView* view = frame->GetActiveView();
    // A view of another class is still returned, but without the part and track.
    if (auto* midiView = dynamic_cast<CMidiView*>(view))
        midiView->Initialize(part, track);
    return view;
}

} // namespace jx
