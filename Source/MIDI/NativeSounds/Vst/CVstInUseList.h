// The plug-ins in use, as the host reads them from their option: records of
// name, library path and flags joined by "|", the records by ";". A record
// flagged in use (bit 0) is kept first; a name already listed is refused.
#pragma once

#include "CPropertyStringManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jx {

class CVstInUseList : public CPropertyStringManager {
public:
    struct Plugin {
        std::string name;
        std::string path;
        std::uint32_t flags = 0;
    };
    static constexpr std::uint32_t kFlagInUse = 1;
    static constexpr std::uint32_t kFlagInstrument = 2;

    explicit CVstInUseList(std::int32_t option) : CPropertyStringManager(option) {}

    void FromString(const std::string& text) override;
    std::string ToString() const override;
    // False for a name already listed.
    bool Add(const Plugin& plugin);

    const std::vector<Plugin>& GetRows() const { return m_rows; }

private:
    std::vector<Plugin> m_rows;
};

} // namespace jx
