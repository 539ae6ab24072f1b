/*
 * Holds the one factory pointer behind the getter and setter; nothing here owns or deletes it.
 */
#include "IMidiParamEditors.h"

namespace jx {

namespace {
IMidiParamEditorFactory* g_pMidiParamEditorFactory = nullptr;
} // namespace

IMidiParamEditorFactory* GetMidiParamEditorFactory()
{
    return g_pMidiParamEditorFactory;
}

void SetMidiParamEditorFactory(IMidiParamEditorFactory* factory)
{
    g_pMidiParamEditorFactory = factory;
}

} // namespace jx
