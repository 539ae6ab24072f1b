/*
 * Checks the per-thread chain of exception links: a link puts itself at the head when it is
 * constructed, and when its block ends it takes itself off and deletes the exception stored in it.
 * Top() reads the head for the calling thread, and CountedUserException counts its live objects so
 * that a test can see the delete happen. The CreateObject tests use a class whose constructor
 * throws, and expect an empty chain afterwards, whether the exception was swallowed or passed on.
 */
#include "AfxTry.h"
#include "CException.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

namespace jx {
namespace {

AFX_EXCEPTION_LINK* Top()
{
    return AfxGetExceptionContext()->m_pLinkTop;
}

class CountedUserException : public CUserException {
public:
    static inline int s_alive = 0;
    CountedUserException() { ++s_alive; }
    ~CountedUserException() override { --s_alive; }
};

TEST(TryChain, LinksNestAndPopWithTheirBlocks)
{
    ASSERT_EQ(Top(), nullptr);
    {
        AFX_EXCEPTION_LINK outer;
        EXPECT_EQ(Top(), &outer);
        EXPECT_EQ(outer.m_pLinkPrev, nullptr);
        EXPECT_EQ(outer.m_pException, nullptr);
        {
            AFX_EXCEPTION_LINK inner;
            EXPECT_EQ(Top(), &inner);
            EXPECT_EQ(inner.m_pLinkPrev, &outer);
        }
        EXPECT_EQ(Top(), &outer);
    }
    EXPECT_EQ(Top(), nullptr);
}

TEST(TryChain, EndingTheBlockDeletesTheCaughtException)
{
    {
        AFX_EXCEPTION_LINK link;
        try {
            throw new CountedUserException;
        } catch (CException* e) {
            // Hands ownership to the link. Without this store nothing would delete the object and
            // s_alive would stay at 1.
            link.m_pException = e;
        }
        EXPECT_EQ(CountedUserException::s_alive, 1);
    }
    EXPECT_EQ(CountedUserException::s_alive, 0);
}

TEST(TryChain, EachThreadHasItsOwnChain)
{
    AFX_EXCEPTION_LINK mainLink;
    // The two latches keep both links alive at once: the worker stays in its block until the main
    // thread has read its own head.
    std::latch workerInside(1);
    std::latch mainChecked(1);
    // Starts non-null, so the null check after join() proves that the worker wrote it.
    AFX_EXCEPTION_LINK* workerPrev = &mainLink;
    std::thread worker([&] {
        AFX_EXCEPTION_LINK workerLink;
        workerPrev = workerLink.m_pLinkPrev;
        workerInside.count_down();
        mainChecked.wait();
    });
    workerInside.wait();
    EXPECT_EQ(Top(), &mainLink);
    mainChecked.count_down();
    worker.join();
    EXPECT_EQ(workerPrev, nullptr);
    EXPECT_EQ(Top(), &mainLink);
}

// Created by name, fails in its constructor.
class CRefusesToBeMade : public CObject {
    DECLARE_DYNCREATE(CRefusesToBeMade)
public:
    static inline bool s_throwOther = false;
    CRefusesToBeMade()
    {
        if (s_throwOther)
            throw std::runtime_error("not a CException");
        throw new CountedUserException;
    }
};
IMPLEMENT_DYNCREATE(CRefusesToBeMade, CObject)

TEST(TryChain, CreateObjectTurnsACExceptionIntoNullAndDeletesIt)
{
    CRefusesToBeMade::s_throwOther = false;
    EXPECT_EQ(RUNTIME_CLASS(CRefusesToBeMade)->CreateObject(), nullptr);
    EXPECT_EQ(CountedUserException::s_alive, 0);
    EXPECT_EQ(Top(), nullptr);
}

TEST(TryChain, CreateObjectLetsOtherExceptionsThrough)
{
    CRefusesToBeMade::s_throwOther = true;
    EXPECT_THROW(RUNTIME_CLASS(CRefusesToBeMade)->CreateObject(), std::runtime_error);
    EXPECT_EQ(Top(), nullptr);
    CRefusesToBeMade::s_throwOther = false;
}

} // namespace
} // namespace jx
