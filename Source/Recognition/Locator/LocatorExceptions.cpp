/*
 * Builds the text with which each locator exception describes itself. The plain types give their
 * class name, and the others add the rectangle or number they carry; the root CLocExc has a fixed
 * text. Two macros produce the bodies that differ in the class name only. Since describe is
 * virtual, a handler that catches a root type by reference still gets the text of the type thrown.
 */
#include "Locator/LocatorExceptions.h"

#include "Geometry.h"

namespace jx {

CString CLocExc::describe() const
{
    return CString("CLocExc - unknown");
}

// Each name given to the header's plain macro needs its line here too, or its declared describe
// has no body at link time.
#define MELVANE_LOCEXC_TEXT(Name)                                                                                      \
    CString Name::describe() const { return CString(#Name); }
MELVANE_LOCEXC_TEXT(CLocExc_BadStaveParamsTrBuf)
MELVANE_LOCEXC_TEXT(CLocExc_BadStaveParamsCut)
MELVANE_LOCEXC_TEXT(CLocExc_BadStaveParams)
MELVANE_LOCEXC_TEXT(CLocExc_NoMemory)
MELVANE_LOCEXC_TEXT(CLocExc_NoStemsInBeam)
MELVANE_LOCEXC_TEXT(CLocExc_NoEmptyStem)
MELVANE_LOCEXC_TEXT(CLocExc_NoEmptyNote)
MELVANE_LOCEXC_TEXT(CLocExc_NoEmptyNoteTry)
MELVANE_LOCEXC_TEXT(CLocExc_NoTakenNote)
MELVANE_LOCEXC_TEXT(CLocExc_NotRecognizedBeam)
#undef MELVANE_LOCEXC_TEXT

CLocExc_BadRect::CLocExc_BadRect(const CRect& rect)
    : left(rect.left), top(rect.top), right(rect.right), bottom(rect.bottom)
{
}

CString CLocExc_BadRect::describe() const
{
    CString text;
    text.Format("CLocExc_BadRect(%d,%d,%d,%d)", left, top, right, bottom);
    return text;
}

CString CLocExc_BadNum::describe() const
{
    CString text;
    text.Format("CLocExc_BadNum(%d)", m_number);
    return text;
}

// The class name and the format are joined into one literal at compile time: CLocExc_BadNumStem
// thrown with 7 reads "CLocExc_BadNumStem(7)".
#define MELVANE_LOCEXC_NUMBER_TEXT(Name)                                                                               \
    CString Name::describe() const                                                                                     \
    {                                                                                                                  \
        CString text;                                                                                                  \
        text.Format(#Name "(%d)", m_number);                                                                           \
        return text;                                                                                                   \
    }
MELVANE_LOCEXC_NUMBER_TEXT(CLocExc_BadStaveParamsTrBufNum)
MELVANE_LOCEXC_NUMBER_TEXT(CLocExc_BadNumStave)
MELVANE_LOCEXC_NUMBER_TEXT(CLocExc_BadNumStem)
MELVANE_LOCEXC_NUMBER_TEXT(CLocExc_BadNumNote)
#undef MELVANE_LOCEXC_NUMBER_TEXT

} // namespace jx
