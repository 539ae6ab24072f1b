// The splitter operations behind the split windows: orientation and the
// share of the first pane.
#pragma once

class QSplitter;

namespace jx {

// Mode 1 is vertical, 2 horizontal; changing it swaps the first two panes.
void SplitterSetOrientation(QSplitter* splitter, int mode);
// The first pane's share of the first two panes' sizes; 1 when both are 0.
float SplitterGetRatio(const QSplitter* splitter);
// Splits the splitter's extent by the ratio between the first two panes.
void SplitterSetRatio(QSplitter* splitter, float ratio);

} // namespace jx
