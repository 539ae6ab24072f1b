// A list of text items.
#pragma once

#include "CWnd.h"

namespace jx {

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    CListBox();
};

} // namespace jx
