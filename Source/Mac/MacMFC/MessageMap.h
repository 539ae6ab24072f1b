// Message maps: constant tables, one per class, that map a message, a
// notification code and an id range to a handler of the declaring class,
// each chained to the base class's table.
//
// Every entry holds a thunk instantiated for (class, handler, kind): it casts
// the command target to the declaring class and calls the handler with the
// arguments its kind unpacks. Calling through the member pointer keeps virtual
// handlers virtual, so a subclass override is reached through the base's entry,
// and the static_cast adjusts correctly for classes whose first base is not
// the command-target part (dialogs that derive from a Qt class first).
#pragma once

#include "WinTypes.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace jx {

class CCmdTarget;
class CCmdUI;
class CWnd;
class CDC;

// How an entry's handler is called (w = wParam, l = lParam; lo and hi are
// the 16-bit halves of the low 32 bits). 0 ends a table. The names give the
// result (v nothing, i int, b BOOL, u unsigned, l 64-bit, h brush) and the
// arguments.
enum AfxSig : UINT {
    AfxSig_end = 0,

    // Window messages.
    AfxSig_b_dc = 1,                // DC of w
    AfxSig_b_w32 = 2,               // UINT w
    AfxSig_b_w32_2 = 3,
    AfxSig_i_w = 4,                 // full w
    AfxSig_b_wnd_hit_msg = 5,       // window of w, lo(l), hi(l)
    AfxSig_i_wnd_l = 6,             // window of w, l
    AfxSig_b_l = 7,                 // l
    AfxSig_h_dc_wnd_ctl = 8,        // temporary DC and window from a control-colour record in l
    AfxSig_h_dc_ctl = 9,            // temporary DC from a control-colour record in l
    AfxSig_i_lo_wnd_hi = 10,        // lo(w), window of l, hi(w)
    AfxSig_i_lo_hi = 11,            // lo(w), hi(w)
    AfxSig_i_wnd_hit_msg = 12,      // window of w, lo(l), hi(l)
    AfxSig_i_create = 13,           // l
    AfxSig_l_w_l = 14,              // w, l (also registered messages)
    AfxSig_l_lo_hi_menu = 15,       // lo(w), hi(w), null menu
    AfxSig_v_v = 16,                // nothing
    AfxSig_v_w32 = 17,              // UINT w
    AfxSig_v_w32_l32 = 18,          // UINT w, UINT l
    AfxSig_v_lo_hi = 19,            // lo(w), hi(w)
    AfxSig_v_slol_shil = 20,        // signed lo(l), signed hi(l)
    AfxSig_v_key = 21,              // UINT w, lo(l), hi(l)
    AfxSig_v_size = 22,             // UINT w, lo(l), hi(l)
    AfxSig_v_w32_wnd = 23,          // UINT w, window of l
    AfxSig_i_w32 = 24,              // UINT w
    AfxSig_u_w32 = 25,              // UINT w
    AfxSig_i_v = 26,                // nothing
    AfxSig_v_w_l = 27,              // w, l
    AfxSig_v_mdiactivate = 28,      // l is this window, window of l, window of w
    AfxSig_v_dc = 29,               // DC of w
    AfxSig_v_menu = 30,             // null menu
    AfxSig_v_menu_lo_hi = 31,       // null menu, lo(l), hi(l)
    AfxSig_v_wnd = 32,              // window of w
    AfxSig_v_wndl = 33,             // window of l
    AfxSig_v_wnd_lo_hi = 34,        // window of w, lo(l), hi(l)
    AfxSig_v_wnd_pt = 35,           // window of w, point of l
    AfxSig_v_wnd_l = 36,            // window of w, l
    AfxSig_l_v = 37,                // nothing
    AfxSig_v_lo_wnd_hi = 38,        // lo(w), window of l, hi(w)
    AfxSig_v_slo_shi_wnd = 39,      // signed lo(w), signed hi(w), window of l
    AfxSig_v_slo_shi = 40,          // signed lo(w), signed hi(w)
    AfxSig_v_l = 41,                // l
    AfxSig_v_w32_l = 42,            // UINT w, l
    AfxSig_one_w32_l = 43,          // UINT w, l; result 1
    AfxSig_i_w32_l = 44,            // UINT w, l
    AfxSig_u_pt = 45,               // point of l
    AfxSig_u_v = 46,                // nothing
    AfxSig_v_w32_l_2 = 47,
    AfxSig_v_l_2 = 48,
    AfxSig_v_lo_hi_l = 49,          // lo(w), hi(w), l
    AfxSig_v_w32_pt = 50,           // UINT w, point of l
    AfxSig_one_w32_l_2 = 51,
    AfxSig_b_wheel = 52,            // lo(w), hi(w), unsigned point (lo(l), hi(l)); 0 = not handled

    // Commands, notifications and update requests (OnCmdMsg).
    AfxSig_cmd = 53,                // nothing; TRUE
    AfxSig_cmd_b = 54,              // nothing; the handler's BOOL
    AfxSig_cmd_range = 55,          // the id; TRUE
    AfxSig_cmd_ex = 56,             // the id; the handler's BOOL
    AfxSig_notify = 57,             // header, result pointer; TRUE
    AfxSig_notify_b = 58,           // header, result pointer; the handler's BOOL
    AfxSig_notify_range = 59,       // id, header, result pointer; TRUE
    AfxSig_notify_ex_range = 60,    // id, header, result pointer; the handler's BOOL
    AfxSig_cmdui = 61,              // CCmdUI*
    AfxSig_cmdui_id = 62,           // CCmdUI*, id
    AfxSig_cmd_extra = 63,          // extra pointer; TRUE
    AfxSig_cmd_extra_b = 64,        // extra pointer; the handler's BOOL

    AfxSig_l_v_unhandled = 65,      // nothing; non-zero = not handled
};

// A message or command as a thunk sees it: window messages fill the two
// parameters, commands the id and the extra pointer.
struct AFX_MSGCALL {
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    void* pExtra = nullptr;
};

// Calls one handler; answers its result widened to LRESULT (0 for void).
using AFX_PMSG = LRESULT (*)(CCmdTarget* pTarget, const AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;          // window message; 0x111 commands, 0x4E notifications
    UINT nCode;             // notification code; 0xFFFFFFFF update entries
    UINT nID;               // first id of the range
    UINT nLastID;           // last id, inclusive
    UINT nSig;              // AfxSig; 0 ends the table
    AFX_PMSG pfn;
    const UINT* pnRegisteredMessage;   // registered messages only: the variable holding the number
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();   // null only for the root map
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled instead of calling the handler, to learn who would take a command.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// Extra data of notifications.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// The record of the reflected control-colour message.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

inline constexpr UINT WM_REFLECT_BASE = 0xBC00;
inline constexpr UINT WM_REGISTERED_MESSAGE = 0xC000;   // message of registered-message entries
inline constexpr UINT AFX_UPDATE_CODE = 0xFFFFFFFF;     // code of update requests and entries

// What message dispatch needs from the window layer, which installs it; until
// then handles convert to null windows and DCs and commands leave the cursor
// alone. Every member must be set.
struct AFX_WINDOW_LAYER {
    CWnd* (*pfnWindowFromHandle)(HWND);            // the window bound to a handle, or null
    CDC* (*pfnDCFromHandle)(HDC);                  // the DC registered for a handle, or null
    BOOL (*pfnIsOwnHandle)(CCmdTarget*, HWND);     // the target is a window with that handle
    CDC* (*pfnNewTempDC)(HDC);                     // a DC lent the handle for one call
    void (*pfnDeleteTempDC)(CDC*);
    CWnd* (*pfnNewTempWindow)(HWND);               // a window bound to the handle for one call
    void (*pfnDeleteTempWindow)(CWnd*);
    // After a command handler ran: a window target refreshes its cursor
    // (OnSetCursor(itself, HTCLIENT, 0)) unless a window holds the capture.
    void (*pfnRefreshCursor)(CCmdTarget*);
};

// Installs the window layer's record (null restores the default); answers
// the previous one.
const AFX_WINDOW_LAYER* AfxSetWindowLayer(const AFX_WINDOW_LAYER* pLayer);

CWnd* AfxWindowFromHandle(HWND hWnd);
CDC* AfxDCFromHandle(HDC hDC);
BOOL AfxIsOwnHandle(CCmdTarget* pTarget, HWND hWnd);
// Calls a control-colour handler with a temporary DC for the record's DC
// handle and, with bWithWindow, the record's window (a temporary one when the
// handle has none).
LRESULT AfxCallCtlColor(CCmdTarget* pTarget, LPARAM lParam, BOOL bWithWindow,
                        LRESULT (*pfnCall)(CCmdTarget*, CDC*, CWnd*, UINT));

// The first entry with the message and code whose id range holds the id
// (unsigned); null at the end of the table.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);
// The first registered-message entry whose variable holds nMsg.
const AFX_MSGMAP_ENTRY* AfxFindRegisteredMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg);

// Calls a command-kind handler (16 and 53 to 64). With pHandlerInfo the
// handler is only recorded there and TRUE answered.
BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo);

// Calls a window-message entry's handler by its kind. FALSE when the kind
// leaves the message unhandled (52 answering 0, 65 answering non-zero);
// otherwise TRUE with the result stored through pResult when it is not null.
// Command kinds and unknown kinds call nothing and give 0.
BOOL AfxCallWndMsg(const AFX_MSGMAP_ENTRY* pEntry, CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam,
                   LRESULT* pResult);

namespace afx_detail {

template <class F> struct PmfTraits;
template <class R, class C, class... A> struct PmfTraits<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A> struct PmfTraits<R (C::*)(A...) const> : PmfTraits<R (C::*)(A...)> {};

template <class F, std::size_t I> using Arg = std::tuple_element_t<I, typename PmfTraits<F>::Args>;

// A message value as the parameter type the handler declares; pointers take
// the full value.
template <class P, class V> P Cv(V v)
{
    if constexpr (std::is_pointer_v<P>)
        return reinterpret_cast<P>(static_cast<UINT_PTR>(v));
    else
        return static_cast<P>(v);
}

// A window as the handler's window parameter (CWnd* or a window subclass).
// A window of another class than the handler expects arrives as null.
template <class P> P Wnd(CWnd* pWnd)
{
    if constexpr (std::is_same_v<P, CWnd*>)
        return pWnd;
    else
        return dynamic_cast<P>(pWnd);
}

template <class P> P Dc(CDC* pDC)
{
    return pDC;
}

template <class P> std::remove_cvref_t<P> Pt(int x, int y)
{
    return std::remove_cvref_t<P>(x, y);
}

template <class R> LRESULT Result(R r)
{
    if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<LRESULT>(r);
    else
        return static_cast<LRESULT>(r);
}

inline UINT Lo(UINT_PTR v) { return LOWORD(v); }
inline UINT Hi(UINT_PTR v) { return HIWORD(v); }
inline int SLo(UINT_PTR v) { return static_cast<SHORT>(LOWORD(v)); }
inline int SHi(UINT_PTR v) { return static_cast<SHORT>(HIWORD(v)); }
inline HWND H(UINT_PTR v) { return reinterpret_cast<HWND>(v); }

} // namespace afx_detail

// The thunk of one entry: unpacks the message by kind and calls Pmf on the
// target as a T.
template <class T, auto Pmf, UINT nSig>
LRESULT AfxThunk(CCmdTarget* pTarget, const AFX_MSGCALL& c)
{
    using F = decltype(Pmf);
    using R = typename afx_detail::PmfTraits<F>::Result;
    namespace d = afx_detail;
    T* const p = static_cast<T*>(pTarget);
    const auto call = [p](auto&&... a) -> LRESULT {
        if constexpr (std::is_void_v<R>) {
            (p->*Pmf)(std::forward<decltype(a)>(a)...);
            return 0;
        } else {
            return d::Result((p->*Pmf)(std::forward<decltype(a)>(a)...));
        }
    };
    const UINT_PTR w = c.wParam;
    const UINT_PTR l = static_cast<UINT_PTR>(c.lParam);
    const UINT w32 = static_cast<UINT>(w);
    // Point of l: x the signed low word, y the low 32 bits shifted right by 16.
    const auto ptX = [l] { return d::SLo(l); };
    const auto ptY = [l] { return static_cast<int>(static_cast<std::int32_t>(static_cast<UINT>(l)) >> 16); };
    const auto notify = [&c] { return static_cast<AFX_NOTIFY*>(c.pExtra); };

    if constexpr (nSig == AfxSig_b_dc || nSig == AfxSig_v_dc) {
        return call(d::Dc<d::Arg<F, 0>>(AfxDCFromHandle(reinterpret_cast<HDC>(w))));
    } else if constexpr (nSig == AfxSig_b_w32 || nSig == AfxSig_b_w32_2 || nSig == AfxSig_i_w32 ||
                         nSig == AfxSig_u_w32 || nSig == AfxSig_v_w32) {
        return call(d::Cv<d::Arg<F, 0>>(w32));
    } else if constexpr (nSig == AfxSig_i_w) {
        return call(d::Cv<d::Arg<F, 0>>(w));
    } else if constexpr (nSig == AfxSig_b_wnd_hit_msg || nSig == AfxSig_i_wnd_hit_msg ||
                         nSig == AfxSig_v_wnd_lo_hi) {
        return call(d::Wnd<d::Arg<F, 0>>(AfxWindowFromHandle(d::H(w))), d::Cv<d::Arg<F, 1>>(d::Lo(l)),
                    d::Cv<d::Arg<F, 2>>(d::Hi(l)));
    } else if constexpr (nSig == AfxSig_i_wnd_l || nSig == AfxSig_v_wnd_l) {
        return call(d::Wnd<d::Arg<F, 0>>(AfxWindowFromHandle(d::H(w))), d::Cv<d::Arg<F, 1>>(c.lParam));
    } else if constexpr (nSig == AfxSig_b_l || nSig == AfxSig_i_create || nSig == AfxSig_v_l ||
                         nSig == AfxSig_v_l_2) {
        return call(d::Cv<d::Arg<F, 0>>(c.lParam));
    } else if constexpr (nSig == AfxSig_h_dc_wnd_ctl) {
        return AfxCallCtlColor(pTarget, c.lParam, TRUE, [](CCmdTarget* t, CDC* dc, CWnd* wnd, UINT type) {
            return d::Result((static_cast<T*>(t)->*Pmf)(d::Dc<d::Arg<F, 0>>(dc), d::Wnd<d::Arg<F, 1>>(wnd),
                                                          d::Cv<d::Arg<F, 2>>(type)));
        });
    } else if constexpr (nSig == AfxSig_h_dc_ctl) {
        return AfxCallCtlColor(pTarget, c.lParam, FALSE, [](CCmdTarget* t, CDC* dc, CWnd*, UINT type) {
            return d::Result((static_cast<T*>(t)->*Pmf)(d::Dc<d::Arg<F, 0>>(dc), d::Cv<d::Arg<F, 1>>(type)));
        });
    } else if constexpr (nSig == AfxSig_i_lo_wnd_hi || nSig == AfxSig_v_lo_wnd_hi) {
        return call(d::Cv<d::Arg<F, 0>>(d::Lo(w)), d::Wnd<d::Arg<F, 1>>(AfxWindowFromHandle(d::H(l))),
                    d::Cv<d::Arg<F, 2>>(d::Hi(w)));
    } else if constexpr (nSig == AfxSig_i_lo_hi || nSig == AfxSig_v_lo_hi) {
        return call(d::Cv<d::Arg<F, 0>>(d::Lo(w)), d::Cv<d::Arg<F, 1>>(d::Hi(w)));
    } else if constexpr (nSig == AfxSig_l_w_l || nSig == AfxSig_v_w_l) {
        return call(d::Cv<d::Arg<F, 0>>(w), d::Cv<d::Arg<F, 1>>(c.lParam));
    } else if constexpr (nSig == AfxSig_l_lo_hi_menu) {
        return call(d::Cv<d::Arg<F, 0>>(d::Lo(w)), d::Cv<d::Arg<F, 1>>(d::Hi(w)), d::Arg<F, 2>(nullptr));
    } else if constexpr (nSig == AfxSig_v_v || nSig == AfxSig_i_v || nSig == AfxSig_l_v || nSig == AfxSig_u_v ||
                         nSig == AfxSig_l_v_unhandled || nSig == AfxSig_cmd || nSig == AfxSig_cmd_b) {
        return call();
    } else if constexpr (nSig == AfxSig_v_w32_l32) {
        return call(d::Cv<d::Arg<F, 0>>(w32), d::Cv<d::Arg<F, 1>>(static_cast<UINT>(l)));
    } else if constexpr (nSig == AfxSig_v_slol_shil) {
        return call(d::Cv<d::Arg<F, 0>>(d::SLo(l)), d::Cv<d::Arg<F, 1>>(d::SHi(l)));
    } else if constexpr (nSig == AfxSig_v_key || nSig == AfxSig_v_size) {
        return call(d::Cv<d::Arg<F, 0>>(w32), d::Cv<d::Arg<F, 1>>(d::Lo(l)), d::Cv<d::Arg<F, 2>>(d::Hi(l)));
    } else if constexpr (nSig == AfxSig_v_w32_wnd) {
        return call(d::Cv<d::Arg<F, 0>>(w32), d::Wnd<d::Arg<F, 1>>(AfxWindowFromHandle(d::H(l))));
    } else if constexpr (nSig == AfxSig_v_mdiactivate) {
        return call(d::Cv<d::Arg<F, 0>>(AfxIsOwnHandle(pTarget, d::H(l))),
                    d::Wnd<d::Arg<F, 1>>(AfxWindowFromHandle(d::H(l))),
                    d::Wnd<d::Arg<F, 2>>(AfxWindowFromHandle(d::H(w))));
    } else if constexpr (nSig == AfxSig_v_menu) {
        return call(d::Arg<F, 0>(nullptr));
    } else if constexpr (nSig == AfxSig_v_menu_lo_hi) {
        return call(d::Arg<F, 0>(nullptr), d::Cv<d::Arg<F, 1>>(d::Lo(l)), d::Cv<d::Arg<F, 2>>(d::Hi(l)));
    } else if constexpr (nSig == AfxSig_v_wnd) {
        return call(d::Wnd<d::Arg<F, 0>>(AfxWindowFromHandle(d::H(w))));
    } else if constexpr (nSig == AfxSig_v_wndl) {
        return call(d::Wnd<d::Arg<F, 0>>(AfxWindowFromHandle(d::H(l))));
    } else if constexpr (nSig == AfxSig_v_wnd_pt) {
        return call(d::Wnd<d::Arg<F, 0>>(AfxWindowFromHandle(d::H(w))), d::Pt<d::Arg<F, 1>>(ptX(), ptY()));
    } else if constexpr (nSig == AfxSig_v_slo_shi_wnd) {
        return call(d::Cv<d::Arg<F, 0>>(d::SLo(w)), d::Cv<d::Arg<F, 1>>(d::SHi(w)),
                    d::Wnd<d::Arg<F, 2>>(AfxWindowFromHandle(d::H(l))));
    } else if constexpr (nSig == AfxSig_v_slo_shi) {
        return call(d::Cv<d::Arg<F, 0>>(d::SLo(w)), d::Cv<d::Arg<F, 1>>(d::SHi(w)));
    } else if constexpr (nSig == AfxSig_v_w32_l || nSig == AfxSig_v_w32_l_2 || nSig == AfxSig_one_w32_l ||
                         nSig == AfxSig_one_w32_l_2 || nSig == AfxSig_i_w32_l) {
        return call(d::Cv<d::Arg<F, 0>>(w32), d::Cv<d::Arg<F, 1>>(c.lParam));
    } else if constexpr (nSig == AfxSig_u_pt) {
        return call(d::Pt<d::Arg<F, 0>>(ptX(), ptY()));
    } else if constexpr (nSig == AfxSig_v_lo_hi_l) {
        return call(d::Cv<d::Arg<F, 0>>(d::Lo(w)), d::Cv<d::Arg<F, 1>>(d::Hi(w)), d::Cv<d::Arg<F, 2>>(c.lParam));
    } else if constexpr (nSig == AfxSig_v_w32_pt) {
        return call(d::Cv<d::Arg<F, 0>>(w32), d::Pt<d::Arg<F, 1>>(ptX(), ptY()));
    } else if constexpr (nSig == AfxSig_b_wheel) {
        return call(d::Cv<d::Arg<F, 0>>(d::Lo(w)), d::Cv<d::Arg<F, 1>>(d::Hi(w)),
                    d::Pt<d::Arg<F, 2>>(static_cast<int>(d::Lo(l)), static_cast<int>(d::Hi(l))));
    } else if constexpr (nSig == AfxSig_cmd_range || nSig == AfxSig_cmd_ex) {
        return call(d::Cv<d::Arg<F, 0>>(c.nID));
    } else if constexpr (nSig == AfxSig_notify || nSig == AfxSig_notify_b) {
        return call(notify()->pNMHDR, notify()->pResult);
    } else if constexpr (nSig == AfxSig_notify_range || nSig == AfxSig_notify_ex_range) {
        return call(d::Cv<d::Arg<F, 0>>(c.nID), notify()->pNMHDR, notify()->pResult);
    } else if constexpr (nSig == AfxSig_cmdui) {
        return call(static_cast<CCmdUI*>(c.pExtra));
    } else if constexpr (nSig == AfxSig_cmdui_id) {
        return call(static_cast<CCmdUI*>(c.pExtra), d::Cv<d::Arg<F, 1>>(c.nID));
    } else if constexpr (nSig == AfxSig_cmd_extra || nSig == AfxSig_cmd_extra_b) {
        return call(d::Cv<d::Arg<F, 0>>(c.pExtra));
    } else {
        static_assert(nSig != nSig, "no thunk for this signature kind");
    }
}

} // namespace jx

// ---- Declaring and defining maps -------------------------------------------

// In the class body. Leaves the access at protected.
#define DECLARE_MESSAGE_MAP()                                        \
public:                                                              \
    static const ::jx::AFX_MSGMAP* GetThisMessageMap();              \
    const ::jx::AFX_MSGMAP* GetMessageMap() const override;          \
protected:

// In one source file; the entries name handlers of theClass by their bare
// name (ON_COMMAND(ID_X, OnX)).
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    const ::jx::AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::jx::AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                                     \
        using ThisClass [[maybe_unused]] = theClass;                                      \
        using TheBaseClass = baseClass;                                                   \
        static constexpr ::jx::AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                 \
            {0, 0, 0, 0, ::jx::AfxSig_end, nullptr, nullptr}};                            \
        static constexpr ::jx::AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,  \
                                                        &_messageEntries[0]};             \
        return &messageMap;                                                               \
    }

#define JX_MSG_THUNK(memberFxn, sig) (&::jx::AfxThunk<ThisClass, &ThisClass::memberFxn, (sig)>)

#define JX_MSG_ENTRY(msg, code, first, last, sig, memberFxn)                                   \
    {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(first),               \
     static_cast<UINT>(last), (sig), JX_MSG_THUNK(memberFxn, sig), nullptr},

// ---- Commands, notifications, update requests --------------------------------

#define ON_COMMAND(id, memberFxn) JX_MSG_ENTRY(::jx::WM_COMMAND, 0, id, id, ::jx::AfxSig_cmd, memberFxn)
#define ON_COMMAND_EX(id, memberFxn) JX_MSG_ENTRY(::jx::WM_COMMAND, 0, id, id, ::jx::AfxSig_cmd_ex, memberFxn)
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_COMMAND, 0, idFirst, idLast, ::jx::AfxSig_cmd_range, memberFxn)
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_COMMAND, ::jx::AFX_UPDATE_CODE, id, id, ::jx::AfxSig_cmdui, memberFxn)

// Notification codes are stored as their low 16 bits, as OnCmdMsg splits them.
#define JX_NOTIFY_CODE(code) static_cast<::jx::WORD>(code)
#define ON_NOTIFY(code, id, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_NOTIFY, JX_NOTIFY_CODE(code), id, id, ::jx::AfxSig_notify, memberFxn)
#define ON_NOTIFY_EX(code, id, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_NOTIFY, JX_NOTIFY_CODE(code), id, id, ::jx::AfxSig_notify_b, memberFxn)
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_NOTIFY, JX_NOTIFY_CODE(code), idFirst, idLast, ::jx::AfxSig_notify_range, memberFxn)
#define ON_NOTIFY_EX_RANGE(code, idFirst, idLast, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_NOTIFY, JX_NOTIFY_CODE(code), idFirst, idLast, ::jx::AfxSig_notify_ex_range, memberFxn)

// Control notifications arrive as WM_COMMAND with the notification code.
#define ON_CONTROL(code, id, memberFxn) JX_MSG_ENTRY(::jx::WM_COMMAND, code, id, id, ::jx::AfxSig_cmd, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(::jx::BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(::jx::BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(::jx::EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(::jx::EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(::jx::EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(::jx::EN_UPDATE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(::jx::CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(::jx::CBN_DBLCLK, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(::jx::CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(::jx::CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(::jx::CBN_SELENDOK, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(::jx::LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(::jx::LBN_DBLCLK, id, memberFxn)

// Notifications reflected back to the control that sent them.
#define ON_CONTROL_REFLECT(code, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_REFLECT_BASE + ::jx::WM_COMMAND, code, 0, 0, ::jx::AfxSig_cmd, memberFxn)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_REFLECT_BASE + ::jx::WM_COMMAND, code, 0, 0, ::jx::AfxSig_cmd_b, memberFxn)
#define ON_NOTIFY_REFLECT(code, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_REFLECT_BASE + ::jx::WM_NOTIFY, JX_NOTIFY_CODE(code), 0, 0, ::jx::AfxSig_notify, memberFxn)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn) \
    JX_MSG_ENTRY(::jx::WM_REFLECT_BASE + ::jx::WM_NOTIFY, JX_NOTIFY_CODE(code), 0, 0, ::jx::AfxSig_notify_b, memberFxn)
// HBRUSH CtlColor(CDC*, UINT nCtlColor)
#define ON_WM_CTLCOLOR_REFLECT() \
    JX_MSG_ENTRY(::jx::WM_REFLECT_BASE + ::jx::WM_CTLCOLOR, 0, 0, 0, ::jx::AfxSig_h_dc_ctl, CtlColor)

// ---- Window messages ---------------------------------------------------------

// LRESULT fn(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) JX_MSG_ENTRY(message, 0, 0, 0, ::jx::AfxSig_l_w_l, memberFxn)
// void fn()
#define ON_MESSAGE_VOID(message, memberFxn) JX_MSG_ENTRY(message, 0, 0, 0, ::jx::AfxSig_v_v, memberFxn)
// LRESULT fn(WPARAM, LPARAM); nMessageVariable is a UINT holding the registered number.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                  \
    {::jx::WM_REGISTERED_MESSAGE, 0, 0, 0, ::jx::AfxSig_l_w_l,                            \
     JX_MSG_THUNK(memberFxn, ::jx::AfxSig_l_w_l), &(nMessageVariable)},

#define JX_ON_WM(message, sig, memberFxn) JX_MSG_ENTRY(::jx::message, 0, 0, 0, ::jx::sig, memberFxn)

#define ON_WM_PAINT() JX_ON_WM(WM_PAINT, AfxSig_v_v, OnPaint)
#define ON_WM_DESTROY() JX_ON_WM(WM_DESTROY, AfxSig_v_v, OnDestroy)
#define ON_WM_CLOSE() JX_ON_WM(WM_CLOSE, AfxSig_v_v, OnClose)
#define ON_WM_NCDESTROY() JX_ON_WM(WM_NCDESTROY, AfxSig_v_v, OnNcDestroy)
#define ON_WM_CANCELMODE() JX_ON_WM(WM_CANCELMODE, AfxSig_v_v, OnCancelMode)
#define ON_WM_MOUSELEAVE() JX_ON_WM(WM_MOUSELEAVE, AfxSig_v_v, OnMouseLeave)
#define ON_WM_SETTINGCHANGE() JX_ON_WM(WM_SETTINGCHANGE, AfxSig_v_v, OnSettingChange)
#define ON_WM_CREATE() JX_ON_WM(WM_CREATE, AfxSig_i_create, OnCreate)
#define ON_WM_NCCREATE() JX_ON_WM(WM_NCCREATE, AfxSig_i_create, OnNcCreate)
#define ON_WM_SIZE() JX_ON_WM(WM_SIZE, AfxSig_v_size, OnSize)
#define ON_WM_TIMER() JX_ON_WM(WM_TIMER, AfxSig_v_w32, OnTimer)
#define ON_WM_ENABLE() JX_ON_WM(WM_ENABLE, AfxSig_v_w32, OnEnable)
#define ON_WM_DROPFILES() JX_ON_WM(WM_DROPFILES, AfxSig_v_w32, OnDropFiles)
#define ON_WM_MOUSEMOVE() JX_ON_WM(WM_MOUSEMOVE, AfxSig_v_w32_pt, OnMouseMove)
#define ON_WM_LBUTTONDOWN() JX_ON_WM(WM_LBUTTONDOWN, AfxSig_v_w32_pt, OnLButtonDown)
#define ON_WM_LBUTTONUP() JX_ON_WM(WM_LBUTTONUP, AfxSig_v_w32_pt, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() JX_ON_WM(WM_LBUTTONDBLCLK, AfxSig_v_w32_pt, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() JX_ON_WM(WM_RBUTTONDOWN, AfxSig_v_w32_pt, OnRButtonDown)
#define ON_WM_MOUSEWHEEL() JX_ON_WM(WM_MOUSEWHEEL, AfxSig_b_wheel, OnMouseWheel)
#define ON_WM_HSCROLL() JX_ON_WM(WM_HSCROLL, AfxSig_v_slo_shi_wnd, OnHScroll)
#define ON_WM_VSCROLL() JX_ON_WM(WM_VSCROLL, AfxSig_v_slo_shi_wnd, OnVScroll)
#define ON_WM_KEYDOWN() JX_ON_WM(WM_KEYDOWN, AfxSig_v_key, OnKeyDown)
#define ON_WM_CHAR() JX_ON_WM(WM_CHAR, AfxSig_v_key, OnChar)
#define ON_WM_SETCURSOR() JX_ON_WM(WM_SETCURSOR, AfxSig_b_wnd_hit_msg, OnSetCursor)
#define ON_WM_SETFOCUS() JX_ON_WM(WM_SETFOCUS, AfxSig_v_wnd, OnSetFocus)
#define ON_WM_KILLFOCUS() JX_ON_WM(WM_KILLFOCUS, AfxSig_v_wnd, OnKillFocus)
#define ON_WM_ACTIVATE() JX_ON_WM(WM_ACTIVATE, AfxSig_v_lo_wnd_hi, OnActivate)
#define ON_WM_MOUSEACTIVATE() JX_ON_WM(WM_MOUSEACTIVATE, AfxSig_i_wnd_hit_msg, OnMouseActivate)
#define ON_WM_SHOWWINDOW() JX_ON_WM(WM_SHOWWINDOW, AfxSig_v_w32_l32, OnShowWindow)
#define ON_WM_SYSCOMMAND() JX_ON_WM(WM_SYSCOMMAND, AfxSig_v_w_l, OnSysCommand)
#define ON_WM_PARENTNOTIFY() JX_ON_WM(WM_PARENTNOTIFY, AfxSig_v_w_l, OnParentNotify)
#define ON_WM_WINDOWPOSCHANGING() JX_ON_WM(WM_WINDOWPOSCHANGING, AfxSig_v_l_2, OnWindowPosChanging)
#define ON_WM_DRAWITEM() JX_ON_WM(WM_DRAWITEM, AfxSig_one_w32_l, OnDrawItem)
#define ON_WM_MEASUREITEM() JX_ON_WM(WM_MEASUREITEM, AfxSig_one_w32_l, OnMeasureItem)
#define ON_WM_DELETEITEM() JX_ON_WM(WM_DELETEITEM, AfxSig_one_w32_l, OnDeleteItem)
#define ON_WM_COMPAREITEM() JX_ON_WM(WM_COMPAREITEM, AfxSig_i_w32_l, OnCompareItem)
#define ON_WM_CHARTOITEM() JX_ON_WM(WM_CHARTOITEM, AfxSig_i_lo_wnd_hi, OnCharToItem)
#define ON_WM_VKEYTOITEM() JX_ON_WM(WM_VKEYTOITEM, AfxSig_i_lo_wnd_hi, OnVKeyToItem)
#define ON_WM_ERASEBKGND() JX_ON_WM(WM_ERASEBKGND, AfxSig_b_dc, OnEraseBkgnd)
#define ON_WM_NCACTIVATE() JX_ON_WM(WM_NCACTIVATE, AfxSig_b_w32, OnNcActivate)
#define ON_WM_CTLCOLOR() JX_ON_WM(WM_CTLCOLOR, AfxSig_h_dc_wnd_ctl, OnCtlColor)
#define ON_WM_HELPINFO() JX_ON_WM(WM_HELP, AfxSig_b_l, OnHelpInfo)
#define ON_WM_ENTERIDLE() JX_ON_WM(WM_ENTERIDLE, AfxSig_v_w32_wnd, OnEnterIdle)
#define ON_WM_INITMENU() JX_ON_WM(WM_INITMENU, AfxSig_v_menu, OnInitMenu)
#define ON_WM_MDIACTIVATE() JX_ON_WM(WM_MDIACTIVATE, AfxSig_v_mdiactivate, OnMDIActivate)
