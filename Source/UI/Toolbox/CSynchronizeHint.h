// The hint by which a MIDI view, when views are synchronised, moves the
// other views of its document to its position: sent with UpdateAllViews,
// hint number 11 and the hint itself as the hint object.
#pragma once

#include "CObject.h"

namespace jx {

class CSynchronizeHint : public CObject {
    DECLARE_DYNAMIC(CSynchronizeHint)

public:
    static constexpr int kHintCode = 11;

    // The sending view's object identifier and the position to move to.
    CSynchronizeHint(int identifier, int position) : m_nIdentifier(identifier), m_nPosition(position) {}

    int m_nCode = kHintCode;
    int m_nIdentifier;
    int m_nPosition;
};

} // namespace jx
