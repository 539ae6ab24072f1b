// Lists the display names of a template map, in map order, in a combo box.
#pragma once

#include "Controls/CComboBox.h"

namespace jx {

template <class TemplateMap>
void FillTemplateNameCombo(CComboBox& combo, const TemplateMap& templates)
{
    combo.ResetContent();
    for (const auto& entry : templates)
        combo.AddString(entry.first);
}

} // namespace jx
