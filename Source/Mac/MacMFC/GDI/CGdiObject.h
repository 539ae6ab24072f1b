// Base of the drawing objects (pens, brushes, fonts, bitmaps, regions). A
// drawing object that has been made is its own handle; a default-constructed
// one has a null handle.
#pragma once

#include "CObject.h"

namespace jx {

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)

public:
    CGdiObject() = default;
    // Clears the handle.
    ~CGdiObject() override;

    // The handle is the object's own address, so a copy would name the
    // original.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Pens and fonts serve some stock indexes; every other class none.
    virtual BOOL CreateStockObject(int nIndex) { return FALSE; }

    // FALSE for null; otherwise stores the handle.
    BOOL Attach(HGDIOBJ hObject);
    // Clears the handle and answers whether one was set; frees nothing.
    BOOL DeleteObject();
    // The handle; null when called through a null object pointer.
    HGDIOBJ GetSafeHandle() const;

    HGDIOBJ m_hObject = nullptr;
};

} // namespace jx
