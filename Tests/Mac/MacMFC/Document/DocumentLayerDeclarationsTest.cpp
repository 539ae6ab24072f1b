// The document/view layer's class relations: every header compiles on its
// own here, and the bases are the ones the framework's casts rely on.
#include <gtest/gtest.h>

#include <type_traits>

#include "CChildFrame.h"
#include "CDockState.h"
#include "CMenu.h"
#include "CPrintPreviewState.h"
#include "CPushRoutingFrame.h"
#include "CFrameWnd.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CPrintInfo.h"
#include "CRecentFileList.h"
#include "CWinApp.h"
#include "Document/CCreateContext.h"
#include "Document/CDocManager.h"
#include "Document/CDocTemplate.h"
#include "Document/CDocument.h"
#include "Document/CFormView.h"
#include "Document/CMultiExtDocTemplate.h"
#include "Document/CPushRoutingView.h"
#include "Document/CScrollView.h"
#include "Document/CView.h"
#include "Threads/CWinThread.h"

namespace jx {
namespace {

template <class Base, class Derived> constexpr bool kDerives = std::is_base_of_v<Base, Derived>;

static_assert(kDerives<CCmdTarget, CWinThread>);
static_assert(kDerives<CWinThread, CWinApp>);
static_assert(kDerives<QApplication, CWinApp>);
static_assert(kDerives<CCmdTarget, CDocument>);
static_assert(kDerives<CCmdTarget, CDocTemplate>);
static_assert(kDerives<CDocTemplate, CMultiDocTemplate>);
static_assert(kDerives<CMultiDocTemplate, CMultiExtDocTemplate>);
static_assert(kDerives<CObject, CDocManager>);
static_assert(!kDerives<CCmdTarget, CDocManager>);
static_assert(kDerives<CWnd, CView>);
static_assert(kDerives<CView, CScrollView>);
static_assert(kDerives<CScrollView, CFormView>);
static_assert(kDerives<CWnd, CFrameWnd>);
static_assert(kDerives<CFrameWnd, CMDIFrameWnd>);
static_assert(kDerives<CFrameWnd, CMDIChildWnd>);
static_assert(kDerives<CMDIChildWnd, CChildFrame>);
static_assert(!kDerives<CObject, CRecentFileList>);
static_assert(kDerives<CObject, CDockState>);
static_assert(!kDerives<CCmdTarget, CDockState>);
static_assert(kDerives<QMenu, CMenu>);
static_assert(!std::is_copy_constructible_v<CPushRoutingFrame>);
static_assert(!std::is_copy_constructible_v<CPushRoutingView>);

// The template base and every view without its own OnDraw cannot be made
// directly.
static_assert(std::is_abstract_v<CDocTemplate>);
static_assert(std::is_abstract_v<CView>);
static_assert(!std::is_abstract_v<CMultiDocTemplate>);
static_assert(std::is_abstract_v<CScrollView>);
static_assert(!std::is_abstract_v<CFormView>);

} // namespace
} // namespace jx
