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

// is_base_of also holds for private or ambiguous bases. These lines therefore fix the inheritance
// itself, not whether a pointer converts without a cast.
static_assert(std::is_base_of_v<CCmdTarget, CWinThread>);
static_assert(std::is_base_of_v<CWinThread, CWinApp>);
// CWinApp joins two class trees, CWinThread's and QApplication's. The two base parts can lie at
// different addresses, so going from one to the other needs a proper C++ cast and not a
// reinterpretation.
static_assert(std::is_base_of_v<QApplication, CWinApp>);
static_assert(std::is_base_of_v<CCmdTarget, CDocument>);
static_assert(std::is_base_of_v<CCmdTarget, CDocTemplate>);
static_assert(std::is_base_of_v<CDocTemplate, CMultiDocTemplate>);
static_assert(std::is_base_of_v<CMultiDocTemplate, CMultiExtDocTemplate>);
static_assert(std::is_base_of_v<CObject, CDocManager>);
// The manager is a plain CObject, so it cannot be passed where a command target is expected.
static_assert(!std::is_base_of_v<CCmdTarget, CDocManager>);
static_assert(std::is_base_of_v<CWnd, CView>);
static_assert(std::is_base_of_v<CView, CScrollView>);
static_assert(std::is_base_of_v<CScrollView, CFormView>);
static_assert(std::is_base_of_v<CWnd, CFrameWnd>);
static_assert(std::is_base_of_v<CFrameWnd, CMDIFrameWnd>);
static_assert(std::is_base_of_v<CFrameWnd, CMDIChildWnd>);
static_assert(std::is_base_of_v<CMDIChildWnd, CChildFrame>);
static_assert(!std::is_base_of_v<CObject, CRecentFileList>);
static_assert(std::is_base_of_v<CObject, CDockState>);
static_assert(!std::is_base_of_v<CCmdTarget, CDockState>);
static_assert(std::is_base_of_v<QMenu, CMenu>);
// This covers copy construction; assignment is not checked.
static_assert(!std::is_copy_constructible_v<CPushRoutingFrame>);
static_assert(!std::is_copy_constructible_v<CPushRoutingView>);

// The template base and every view without its own OnDraw cannot be made
// directly.
static_assert(std::is_abstract_v<CDocTemplate>);
static_assert(std::is_abstract_v<CView>);
static_assert(!std::is_abstract_v<CMultiDocTemplate>);
static_assert(std::is_abstract_v<CScrollView>);
// CFormView supplies the drawing that CScrollView leaves pure, so a form class derived from it
// needs no OnDraw, whereas one derived from CScrollView does.
static_assert(!std::is_abstract_v<CFormView>);

} // namespace
} // namespace jx
