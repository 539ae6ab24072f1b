/*
 * Checks how CFileException turns Win32 error numbers into causes, when it throws, and how it
 * writes its message. An error number is mapped to a cause, the cause selects the text and the
 * help id, and the text is cut to fit the caller's buffer. A missing or zero-sized buffer makes
 * the call fail without writing anything.
 */
#include "CFileException.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(FileException, OsErrorToExceptionMapsWin32Numbers)
{
    struct Case {
        LONG osError;
        int cause;
    };
    // Several numbers may share a cause, as 39 and 112 both give diskFull. Only 0 gives none here;
    // 1, 268, 1000 and the negative -1 all give genericException.
    const Case cases[] = {
        {0, CFileException::none},
        {1, CFileException::genericException},
        {268, CFileException::genericException},
        {1000, CFileException::genericException},
        {-1, CFileException::genericException},
        {2, CFileException::fileNotFound},
        {107, CFileException::fileNotFound},
        {3, CFileException::badPath},
        {267, CFileException::badPath},
        {4, CFileException::tooManyOpenFiles},
        {113, CFileException::tooManyOpenFiles},
        {5, CFileException::accessDenied},
        {999, CFileException::accessDenied},
        {11, CFileException::invalidFile},
        {193, CFileException::invalidFile},
        {16, CFileException::removeCurrentDir},
        {145, CFileException::removeCurrentDir},
        {62, CFileException::directoryFull},
        {24, CFileException::badSeek},
        {132, CFileException::badSeek},
        {20, CFileException::hardIO},
        {995, CFileException::hardIO},
        {997, CFileException::hardIO},
        {32, CFileException::sharingViolation},
        {33, CFileException::lockViolation},
        {167, CFileException::lockViolation},
        {39, CFileException::diskFull},
        {112, CFileException::diskFull},
        {38, CFileException::endOfFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.osError), c.cause) << "OS error " << c.osError;
}

TEST(FileException, ThrowOsErrorThrowsOnlyForAnError)
{
    // Zero means no error, so a caller can pass on an error number without testing it first.
    EXPECT_NO_THROW(CFileException::ThrowOsError(0, "/a.lnf"));

    try {
        // 112 maps to diskFull as in the table above, while m_lOsError keeps the number itself.
        CFileException::ThrowOsError(112, "/a.lnf");
        FAIL() << "no throw";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_EQ(e->m_lOsError, 112);
        EXPECT_STREQ(e->m_strFileName, "/a.lnf");
        e->Delete();
    }
}

TEST(FileException, MessageIsTheCauseTextWithItsHelpId)
{
    CFileException e(CFileException::diskFull);
    char buffer[64] = "x";
    UINT help = 0;
    EXPECT_TRUE(e.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_STREQ(buffer, "The disk is full");
    EXPECT_EQ(help, 61869u);

    // The file name and the error number are stored in the exception but do not appear in its
    // message. The help id argument may be left out.
    CFileException named(CFileException::fileNotFound, 2, "/scores/song.lnf");
    EXPECT_TRUE(named.GetErrorMessage(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "File was not found");
}

TEST(FileException, MessageIsCutToTheBuffer)
{
    CFileException e(CFileException::diskFull);
    char buffer[8] = "xxxxxxx";
    // The size includes the terminating zero: 5 leaves room for the four characters of "The " and
    // the zero, and 1 leaves room for the zero alone. A cut message still counts as success.
    EXPECT_TRUE(e.GetErrorMessage(buffer, 5));
    EXPECT_STREQ(buffer, "The ");

    EXPECT_TRUE(e.GetErrorMessage(buffer, 1));
    EXPECT_STREQ(buffer, "");
}

TEST(FileException, MissingBufferGivesFalseAndNoHelpId)
{
    CFileException e(CFileException::diskFull);
    // 7 is a marker that must survive both failing calls.
    UINT help = 7;
    EXPECT_FALSE(e.GetErrorMessage(nullptr, 64, &help));
    EXPECT_EQ(help, 7u);

    char buffer[4] = "abc";
    EXPECT_FALSE(e.GetErrorMessage(buffer, 0, &help));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(help, 7u);
}

} // namespace
} // namespace jx
