// The base of the recognizer's tasks on one page picture: each is made for
// one region, run once and thrown away.
#pragma once

#include "vantor/Image.h"

#include <memory>
#include <utility>

namespace vantor {

class RecogTask {
public:
    explicit RecogTask(std::shared_ptr<Image> page) : m_page(std::move(page)) {}
    RecogTask(const RecogTask&) = delete;
    RecogTask& operator=(const RecogTask&) = delete;
    virtual ~RecogTask() = default;

    virtual bool Run() = 0;
    // An opaque pointer the caller hands through; nobody here reads it.
    virtual void SetContext(void* context) { m_context = context; }
    virtual void* GetContext() { return m_context; }

protected:
    std::shared_ptr<Image> m_page;

private:
    void* m_context = nullptr;
};

} // namespace vantor
