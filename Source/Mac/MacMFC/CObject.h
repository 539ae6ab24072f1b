// Root of the class hierarchy and the run-time class records that give type
// tests and creation by class independently of the language's own RTTI.
#pragma once

#include "WinTypes.h"

namespace jx {

class CObject;
class CArchive;

// One constant record per class. Only the next-class link changes, once,
// when a serializable class is registered at start-up.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                                  // 0xFFFF: not serializable
    CObject* (*m_pfnCreateObject)();                 // null: not creatable by name
    const CRuntimeClass* m_pBaseClass;               // null only for CObject
    mutable const CRuntimeClass* m_pNextClass;       // class-list link
    const void* m_pClassInit;                        // registration object of a serial class

    // A new object of the class, or null when the class has no factory or
    // its factory threw a CException.
    CObject* CreateObject() const;
    // TRUE when this record or one of its bases is pBaseClass (identity).
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // Writes the class description: 16-bit schema, 16-bit name length, name.
    void Store(CArchive& ar) const;
    // Reads a class description into the registered class of that name and
    // its stored schema; null when no such class is registered, the name is
    // 64 bytes or longer (then only the two numbers are read) or pSchema is
    // null (then nothing is read).
    static const CRuntimeClass* Load(CArchive& ar, UINT* pSchema);
};

// The process-wide list of registered serializable classes.
struct AFX_CLASSLIST {
    const CRuntimeClass* m_pHead = nullptr;
};
AFX_CLASSLIST& AfxGetClassList();

// Inserts a record at the head of the class list.
void AfxClassInit(const CRuntimeClass* pNewClass);

// The registration object that a serializable class constructs at start-up.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass) { AfxClassInit(pNewClass); }
};

class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = 0;
    virtual void Serialize(CArchive& ar);
    // Views answer TRUE; every other class FALSE.
    virtual BOOL IsViewObject() const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The object when it is not null and a kind of pClass, else null.
CObject* AfxDynamicDownCast(const CRuntimeClass* pClass, CObject* pObject);

} // namespace jx

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DYNAMIC_DOWNCAST(class_name, object) \
    static_cast<class_name*>(::jx::AfxDynamicDownCast(RUNTIME_CLASS(class_name), object))

#define DECLARE_DYNAMIC(class_name)                                   \
public:                                                               \
    static const ::jx::CRuntimeClass class##class_name;               \
    const ::jx::CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                 \
    DECLARE_DYNAMIC(class_name)                                       \
    static ::jx::CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, factory, init) \
    constinit const ::jx::CRuntimeClass class_name::class##class_name{                 \
        #class_name, static_cast<int>(sizeof(class_name)), schema, factory,            \
        RUNTIME_CLASS(base_class_name), nullptr, init};                                \
    const ::jx::CRuntimeClass* class_name::GetRuntimeClass() const                     \
    {                                                                                  \
        return RUNTIME_CLASS(class_name);                                              \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                \
    ::jx::CObject* class_name::CreateObject() { return new class_name; }                 \
    JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject, nullptr)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                           \
    ::jx::CObject* class_name::CreateObject() { return new class_name; }                 \
    extern const ::jx::AFX_CLASSINIT _init_##class_name;                                 \
    JX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject, \
                              &_init_##class_name)                                       \
    const ::jx::AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));
