// The "User Interface" page: the interface language, which the dialog reads
// and sets itself (the box carries no option), the playback console, the
// score views' defaults, start-up and recognition behaviour.
#pragma once

#include "CString.h"

#include <QWidget>

class QComboBox;

namespace jx {

class JXQtPropertiesUIPage : public QWidget {
public:
    explicit JXQtPropertiesUIPage(QWidget* parent);

    CString GetLanguageName() const;
    // Makes the entry with that text current; nothing for another text.
    void SetLanguageName(const CString& name);

private:
    QComboBox* m_pLanguage;
};

} // namespace jx
