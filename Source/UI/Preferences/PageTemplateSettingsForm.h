// The form of the page margins dialog, built in code.
#pragma once

namespace jx {

class JXQtUI;

JXQtUI* MakePageTemplateSettingsForm();

} // namespace jx
