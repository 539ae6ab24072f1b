// The "Notifications" page: which questions and warnings the program asks
// and shows, and what the part-linking buttons and MIDI writing do without
// asking.
#pragma once

#include <QWidget>

namespace jx {

class JXQtPropertiesNotificationsPage : public QWidget {
public:
    explicit JXQtPropertiesNotificationsPage(QWidget* parent);
};

} // namespace jx
