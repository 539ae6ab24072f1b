/*
 * Checks the exception classes: when Delete frees an object, how class records tell the kinds
 * apart, what the throw functions put into the object, and what GetErrorMessage leaves in its
 * arguments. Exceptions are thrown as pointers to heap objects, so each catch block here owns what
 * it caught and ends with Delete.
 */
#include "CArchiveException.h"
#include "CException.h"
#include "CFileException.h"

#include <gtest/gtest.h>

#include <cstring>

namespace jx {
namespace {

class CountedException : public CException {
public:
    static inline int s_alive = 0;
    CountedException() { ++s_alive; }
    ~CountedException() override { --s_alive; }
};

TEST(Exception, DeleteFreesOnlyAutoDeleteExceptions)
{
    auto* e = new CountedException;
    // With the flag off, Delete leaves the object alive and e stays valid. That lets the test set
    // the flag and free it with the second call, taking s_alive from 1 to 0.
    e->m_bAutoDelete = FALSE;
    e->Delete();
    EXPECT_EQ(CountedException::s_alive, 1);

    e->m_bAutoDelete = TRUE;
    e->Delete();
    EXPECT_EQ(CountedException::s_alive, 0);
}

TEST(Exception, ClassRecordsLetCatchSitesTellKindsApart)
{
    CFileException file;
    CArchiveException archive;
    CUserException user;

    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(file.IsKindOf(RUNTIME_CLASS(CArchiveException)));
    EXPECT_TRUE(archive.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(archive.IsKindOf(RUNTIME_CLASS(CFileException)));
    EXPECT_TRUE(user.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_FALSE(user.IsKindOf(RUNTIME_CLASS(CFileException)));

    EXPECT_STREQ(user.GetRuntimeClass()->m_lpszClassName, "CUserException");
    EXPECT_EQ(RUNTIME_CLASS(CUserException)->m_pBaseClass, RUNTIME_CLASS(CException));
    EXPECT_EQ(RUNTIME_CLASS(CException)->m_pBaseClass, RUNTIME_CLASS(CObject));
    // The record has no create function, so objects of this class cannot be made by name.
    EXPECT_EQ(RUNTIME_CLASS(CFileException)->m_pfnCreateObject, nullptr);
}

TEST(Exception, ThrowFunctionsThrowHeapObjectsByPointer)
{
    try {
        AfxThrowFileException(CFileException::accessDenied, 5, "/a/b.lnf");
        // FAIL records the failure and returns from the test; it is reached only if the call above
        // came back.
        FAIL() << "no throw";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::accessDenied);
        EXPECT_EQ(e->m_lOsError, 5);
        EXPECT_STREQ(e->m_strFileName, "/a/b.lnf");
        e->Delete();
    }

    try {
        AfxThrowArchiveException(CArchiveException::badClass, "/a/c.lnf");
        FAIL() << "no throw";
    } catch (CException* e) {
        // Caught through the base pointer and narrowed by its class record. The assertion on the
        // next line stops the test before a null result is used.
        auto* archive = DYNAMIC_DOWNCAST(CArchiveException, e);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->m_cause, CArchiveException::badClass);
        EXPECT_STREQ(archive->m_strFileName, "/a/c.lnf");
        e->Delete();
    }

    try {
        AfxThrowUserException();
        FAIL() << "no throw";
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CUserException)));
        e->Delete();
    }
}

TEST(Exception, FileExceptionDefaultsToNoCauseNoOsErrorNoName)
{
    CFileException e;
    EXPECT_EQ(e.m_cause, CFileException::none);
    EXPECT_EQ(e.m_lOsError, -1);
    EXPECT_TRUE(e.m_strFileName.IsEmpty());
    EXPECT_EQ(e.m_bAutoDelete, TRUE);
}

TEST(Exception, UserAndArchiveExceptionsHaveNoMessage)
{
    // Both values are set beforehand to show which arguments a call writes. The user exception
    // empties the buffer and sets the help id to 0, though it returns FALSE.
    char buffer[16] = "unchanged";
    UINT help = 99;

    CUserException user;
    EXPECT_FALSE(user.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(help, 0u);

    help = 99;
    // Without a buffer the call gives up before it touches the help id.
    EXPECT_FALSE(user.GetErrorMessage(nullptr, 16, &help));
    EXPECT_EQ(help, 99u);

    std::strcpy(buffer, "unchanged");
    // The archive exception behaves differently from the user exception: buffer and help id both
    // stay as they were, so help still holds the 99 set above.
    CArchiveException archive(CArchiveException::endOfFile);
    EXPECT_FALSE(archive.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "unchanged");
    EXPECT_EQ(help, 99u);
}

TEST(Exception, BaseMessageIsEmptyWithHelpIdZero)
{
    CountedException e;
    char buffer[8] = "x";
    UINT help = 99;
    EXPECT_FALSE(e.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(help, 0u);
    EXPECT_EQ(e.ReportError(), 0);
}

} // namespace
} // namespace jx
