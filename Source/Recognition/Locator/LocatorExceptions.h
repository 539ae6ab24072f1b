// Exceptions of the recognition passes. A CLocExc gives up the one item it
// was thrown for; the CLocExc_BadNum family guards internal indexes and,
// should one ever be thrown, fails the page. Thrown and caught by value.
#pragma once

#include "CString.h"

namespace jx {

// A forward declaration is enough, since CLocExc_BadRect takes the rectangle by reference and
// keeps only four integers.
class CRect;

// Root of the exceptions that cost one item. It does not derive from std::exception, so a handler
// for that type does not catch it.
class CLocExc {
public:
    virtual ~CLocExc() = default;
    virtual CString describe() const;
};

// These types add no data; they differ in type and text only, and a handler for const CLocExc&
// takes them all.
#define MELVANE_LOCEXC_PLAIN(Name)                                                                                     \
    class Name : public CLocExc {                                                                                      \
    public:                                                                                                            \
        CString describe() const override;                                                                             \
    };
MELVANE_LOCEXC_PLAIN(CLocExc_BadStaveParamsTrBuf)
MELVANE_LOCEXC_PLAIN(CLocExc_BadStaveParamsCut)
MELVANE_LOCEXC_PLAIN(CLocExc_BadStaveParams)
MELVANE_LOCEXC_PLAIN(CLocExc_NoMemory)
MELVANE_LOCEXC_PLAIN(CLocExc_NoStemsInBeam)
MELVANE_LOCEXC_PLAIN(CLocExc_NoEmptyStem)
MELVANE_LOCEXC_PLAIN(CLocExc_NoEmptyNote)
MELVANE_LOCEXC_PLAIN(CLocExc_NoEmptyNoteTry)
MELVANE_LOCEXC_PLAIN(CLocExc_NoTakenNote)
MELVANE_LOCEXC_PLAIN(CLocExc_NotRecognizedBeam)
#undef MELVANE_LOCEXC_PLAIN

class CLocExc_BadRect : public CLocExc {
public:
    explicit CLocExc_BadRect(const CRect& rect);
    CString describe() const override;

    // Copies of the edges, so the exception stays valid after the rectangle it was made from is
    // gone.
    int left, top, right, bottom;
};

// A root of its own, deliberately unrelated to CLocExc by inheritance: a loop that catches CLocExc
// to go on with the next item lets this one through. Code that wants to survive both must name
// both, as CLocStemLists::InsertIntoStave does.
class CLocExc_BadNum {
public:
    explicit CLocExc_BadNum(int number) : m_number(number) {}
    virtual ~CLocExc_BadNum() = default;
    virtual CString describe() const;
    int Number() const { return m_number; }

protected:
    // Protected rather than private because the describe of each numbered type formats it
    // directly.
    int m_number;
};

// The constructor has to pass the number on, as CLocExc_BadNum has no default constructor.
#define MELVANE_LOCEXC_NUMBERED(Name)                                                                                  \
    class Name : public CLocExc_BadNum {                                                                               \
    public:                                                                                                            \
        explicit Name(int number) : CLocExc_BadNum(number) {}                                                          \
        CString describe() const override;                                                                             \
    };
MELVANE_LOCEXC_NUMBERED(CLocExc_BadStaveParamsTrBufNum)
MELVANE_LOCEXC_NUMBERED(CLocExc_BadNumStave)
MELVANE_LOCEXC_NUMBERED(CLocExc_BadNumStem)
MELVANE_LOCEXC_NUMBERED(CLocExc_BadNumNote)
#undef MELVANE_LOCEXC_NUMBERED

} // namespace jx
