// The instrument plug-in lists kept in options 1824 (in use) and 8374 (the
// library): records of name, library path and flags joined by "|", the
// records by ";".
#pragma once

#include "CNativePluginsModel.h"

namespace jx {

class CVstPluginsModel : public CNativePluginsModel {
public:
    struct VstPlugin : Plugin {
        std::unique_ptr<Plugin> Clone() const override { return std::make_unique<VstPlugin>(*this); }

        std::string path;
    };

    // Option values from this length on may not fit a registry value; they
    // are stored all the same.
    static constexpr std::size_t kWarnedLength = 16383;

    using CNativePluginsModel::CNativePluginsModel;

    // Records of other than three fields, or with flags that are not a
    // decimal number, are skipped.
    void FromString(const std::string& text) override;
    std::string ToString() const override;
    // The row's library path.
    QString ToolTip(int row) const override;
};

} // namespace jx
