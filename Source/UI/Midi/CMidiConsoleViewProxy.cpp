/*
 * Finds the playback data by casting the view's document to CMelvane4Doc, giving null for no
 * document or another kind, and passes each update hint, narrowed to int, to NotifyMidiConsole
 * with its hint object.
 */
#include "CMidiConsoleViewProxy.h"

#include "CMelvane4Doc.h"
#include "IMidiConsoleNotifier.h"

namespace jx {

IMPLEMENT_DYNCREATE(CMidiConsoleViewProxy, CView)

CMidiConsoleViewProxy::CMidiConsoleViewProxy() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("MidiConsoleViewProxy"));
}

CMidi* CMidiConsoleViewProxy::GetMidi() const
{
    const auto* document = dynamic_cast<const CMelvane4Doc*>(GetDocument());
    return document != nullptr ? document->GetMidi() : nullptr;
}

void CMidiConsoleViewProxy::OnUpdate(CView* /*sender*/, LPARAM hint, CObject* hintObject)
{
    NotifyMidiConsole(GetDocument(), static_cast<int>(hint), hintObject);
}

} // namespace jx
