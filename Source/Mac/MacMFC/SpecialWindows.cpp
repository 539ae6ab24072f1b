// The placeholder windows of SetWindowPos and the default frame rectangle.
#include "CWnd.h"
#include "SpecialWindows.h"

namespace jx {

namespace {

HWND PlaceholderHandle(std::intptr_t value) { return reinterpret_cast<HWND>(value); }

} // namespace

const CWnd CWnd::wndTop(PlaceholderHandle(0));
const CWnd CWnd::wndBottom(PlaceholderHandle(1));
const CWnd CWnd::wndTopMost(PlaceholderHandle(-1));
const CWnd CWnd::wndNoTopMost(PlaceholderHandle(-2));

const CRect rectDefault(400, 400, 800, 800);

} // namespace jx
