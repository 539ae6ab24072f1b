// The short-lived context of one MIDI-to-score conversion: while it exists
// it is the process-wide current one, through which the new score document
// finds the MIDI document to convert and the page format of its score.
#pragma once

#include <memory>

namespace jx {

class CMidi;
class CPageFormat;

class CMidi2ScoreContext {
public:
    CMidi2ScoreContext();
    ~CMidi2ScoreContext();
    CMidi2ScoreContext(const CMidi2ScoreContext&) = delete;
    CMidi2ScoreContext& operator=(const CMidi2ScoreContext&) = delete;

    // The live context, or null.
    static CMidi2ScoreContext* GetCurrent();

    // Not owned; set by the convert command.
    CMidi* midi = nullptr;
    CPageFormat& GetPageFormat() { return *m_pPageFormat; }

private:
    std::unique_ptr<CPageFormat> m_pPageFormat;
};

} // namespace jx
