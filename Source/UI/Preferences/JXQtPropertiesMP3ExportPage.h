// The "MP3 Export" page: channel mode, bit rate and encoder quality, each
// stored as the index of its list entry, and the volume.
#pragma once

#include <QWidget>

namespace jx {

class JXQtPropertiesMP3ExportPage : public QWidget {
public:
    explicit JXQtPropertiesMP3ExportPage(QWidget* parent);
};

} // namespace jx
