// The cause of the CFileException or CArchiveException that a call throws,
// the exception deleted; -1 when nothing is thrown.
#pragma once

namespace jx::test {

template <class Exception, class Call>
int CaughtCause(Call&& call)
{
    try {
        call();
    } catch (Exception* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace jx::test
