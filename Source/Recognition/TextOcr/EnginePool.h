// Engines that threads share by lending them out, one thread at a time.
// Made for engines that take long to start and are then used briefly: a
// thread that finds none free waits for one to come back (or for the first
// to be made) for as long as making one took, and only then makes its own.
// So short uses on many threads share a few engines, while threads that
// hold theirs long each end up with one. An engine may be lent to any
// thread, so it must keep nothing of one use that changes the next.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace jx {

template <class Engine>
class EnginePool {
public:
    using Maker = std::function<std::unique_ptr<Engine>()>;

    // Gives its engine back to the pool when it goes.
    class Lease {
    public:
        Lease(Lease&& other) noexcept
            : m_pool(std::exchange(other.m_pool, nullptr)), m_engine(std::move(other.m_engine)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease()
        {
            if (m_pool != nullptr)
                m_pool->GiveBack(std::move(m_engine));
        }
        Engine& operator*() const { return *m_engine; }
        Engine* operator->() const { return m_engine.get(); }

    private:
        friend class EnginePool;
        Lease(EnginePool* pool, std::unique_ptr<Engine> engine) : m_pool(pool), m_engine(std::move(engine)) {}
        EnginePool* m_pool;
        std::unique_ptr<Engine> m_engine;
    };

    explicit EnginePool(Maker make) : m_make(std::move(make)) {}
    EnginePool(const EnginePool&) = delete;
    EnginePool& operator=(const EnginePool&) = delete;
    // Every lease has come back by then.
    ~EnginePool() = default;

    // A free engine, or a new one (see above). A maker's exception reaches
    // the caller and leaves the pool as it was.
    Lease Borrow()
    {
        std::unique_lock lock(m_mutex);
        std::optional<Clock::time_point> deadline;
        for (;;) {
            if (!m_free.empty()) {
                std::unique_ptr<Engine> engine = std::move(m_free.back());
                m_free.pop_back();
                return Lease(this, std::move(engine));
            }
            if (m_made == 0 && m_making > 0) {
                m_changed.wait(lock);
                continue;
            }
            if (m_made > 0) {
                if (!deadline)
                    deadline = Clock::now() + m_makeTime;
                if (Clock::now() < *deadline) {
                    m_changed.wait_until(lock, *deadline);
                    continue;
                }
            }
            break;
        }
        ++m_making;
        lock.unlock();
        const Clock::time_point start = Clock::now();
        std::unique_ptr<Engine> engine;
        try {
            engine = m_make();
        } catch (...) {
            Finish(false, {});
            throw;
        }
        Finish(true, Clock::now() - start);
        return Lease(this, std::move(engine));
    }

    // Engines made so far.
    int Made() const
    {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    using Clock = std::chrono::steady_clock;

    void Finish(bool made, Clock::duration took)
    {
        {
            std::lock_guard lock(m_mutex);
            --m_making;
            if (made) {
                ++m_made;
                m_makeTime = took;
            }
        }
        m_changed.notify_all();
    }

    void GiveBack(std::unique_ptr<Engine> engine)
    {
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(engine));
        }
        m_changed.notify_one();
    }

    Maker m_make;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;   // an engine came back, or one was made
    std::vector<std::unique_ptr<Engine>> m_free;
    int m_made = 0;
    int m_making = 0;
    Clock::duration m_makeTime{};   // how long the last one took to make
};

} // namespace jx
