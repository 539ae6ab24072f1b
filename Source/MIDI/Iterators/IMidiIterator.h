// A walk over MIDI events in time, forward or backward, positioned at a tick
// of the played or the written timeline (mode 0 or 1) with repeats and jumps
// unfolded. The position record is public: the player advances its message
// index while it fills its buffers.
#pragma once

#include "Iterators/MidiPosition.h"

#include <cstdint>

namespace jx {

class CMidiSystem;

class IMidiIterator {
public:
    virtual ~IMidiIterator() = default;

    // Positions the iterator so that the first Next delivers, going forward,
    // the first event at or after the tick, going backward the last before it.
    virtual void Seek(int mode, std::int64_t tick) = 0;
    virtual void SeekDirection(bool forward, int mode, std::int64_t tick) = 0;
    // Whether the iterator now stands on a position.
    virtual bool Next() = 0;
    virtual CMidiSystem* GetColumn() const = 0;
    virtual std::int64_t GetTime(int mode) const = 0;
    std::int64_t GetTime() const { return GetTime(0); }
    virtual bool IsBeforeStart() const = 0;
    virtual bool IsAtEnd() const = 0;
    bool IsValid() const { return !IsBeforeStart() && !IsAtEnd(); }
    virtual bool IsForward() const = 0;

    const MidiPosition& GetPosition() const { return m_position; }
    MidiPosition& GetPosition() { return m_position; }

protected:
    MidiPosition m_position;
};

} // namespace jx
