// The form of the document page setup dialog, built in code.
#pragma once

namespace jx {

class JXQtUI;

JXQtUI* MakeDocumentPageSetupForm();

} // namespace jx
