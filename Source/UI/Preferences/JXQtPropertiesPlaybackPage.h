// The "Playback" page of a document: whether measures keep to their time
// signature, swing, the randomizer with its two percentages, and where
// dynamics apply. The percentage labels follow their sliders at once.
#pragma once

#include <QWidget>

namespace jx {

class CDialogPropertiesManager;

class JXQtPropertiesPlaybackPage : public QWidget {
public:
    JXQtPropertiesPlaybackPage(CDialogPropertiesManager* manager, QWidget* parent);

private:
    // The dialog writes the slider's value label.
    void OnSliderMoved(int sliderId);

    CDialogPropertiesManager* m_pManager;
};

} // namespace jx
