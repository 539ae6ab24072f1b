// The chain of TRY blocks: each block pushes a link record that keeps the
// CException it caught, and ending the block deletes that exception.
//
//     AFX_EXCEPTION_LINK link;
//     try { ... } catch (CException* e) { link.m_pException = e; }
//
// Every thread has a chain of its own.
#pragma once

namespace jx {

class CException;

struct AFX_EXCEPTION_LINK {
    // Pushes this record onto the calling thread's chain.
    AFX_EXCEPTION_LINK();
    // Pops it again (AfxTryCleanup), however the block is left.
    ~AFX_EXCEPTION_LINK();

    AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
    AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;

    AFX_EXCEPTION_LINK* m_pLinkPrev;
    CException* m_pException;   // caught and still to be deleted; null while none
};

struct AFX_EXCEPTION_CONTEXT {
    AFX_EXCEPTION_LINK* m_pLinkTop = nullptr;   // innermost TRY block
};

// The calling thread's chain.
AFX_EXCEPTION_CONTEXT* AfxGetExceptionContext();

// Ends the innermost TRY block: deletes the exception its record still holds
// and makes the previous record the top.
void AfxTryCleanup();

} // namespace jx
