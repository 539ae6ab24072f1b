#include "AfxTry.h"

#include "CException.h"

namespace jx {

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK()
    : m_pException(nullptr)
{
    AFX_EXCEPTION_CONTEXT* context = AfxGetExceptionContext();
    m_pLinkPrev = context->m_pLinkTop;
    context->m_pLinkTop = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK()
{
    AfxTryCleanup();
}

AFX_EXCEPTION_CONTEXT* AfxGetExceptionContext()
{
    // One chain per thread, so that worker threads may use TRY blocks while
    // the user-interface thread is inside one.
    thread_local AFX_EXCEPTION_CONTEXT context;
    return &context;
}

void AfxTryCleanup()
{
    AFX_EXCEPTION_CONTEXT* context = AfxGetExceptionContext();
    AFX_EXCEPTION_LINK* top = context->m_pLinkTop;
    if (top == nullptr)
        return;
    if (top->m_pException != nullptr) {
        CException* pending = top->m_pException;
        top->m_pException = nullptr;
        pending->Delete();
    }
    context->m_pLinkTop = top->m_pLinkPrev;
}

} // namespace jx
