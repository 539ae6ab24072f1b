// The one score clipboard the application owns, reachable by the score views.
#include "Operations/CScoreClipboard.h"

namespace jx {

namespace {

CScoreClipboard* g_pApplicationScoreClipboard = nullptr;

} // namespace

CScoreClipboard* CScoreClipboard::GetApplication() { return g_pApplicationScoreClipboard; }

void CScoreClipboard::SetApplication(CScoreClipboard* clipboard) { g_pApplicationScoreClipboard = clipboard; }

} // namespace jx
