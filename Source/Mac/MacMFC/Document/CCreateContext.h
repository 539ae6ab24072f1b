// What a document template hands to a new frame's LoadFrame, and the frame on
// to its view: none of the pointers is owned.
#pragma once

namespace jx {

struct CRuntimeClass;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;

class CCreateContext {
public:
    const CRuntimeClass* m_pNewViewClass = nullptr;   // null for a frame without a view
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;              // the frame to copy, or null
};

} // namespace jx
