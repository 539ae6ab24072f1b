// The "Text symbols" page of a document: font, style and size of seven
// kinds of score text, and a button to the text styles. Each size spin box
// copies its text into a zero-sized edit beside it, which is what the
// dialog exchanges.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesTextSymbolsPage : public QWidget {
public:
    JXQtPropertiesTextSymbolsPage(CDialogPropertiesManager* manager, QWidget* parent);
};

} // namespace jx
