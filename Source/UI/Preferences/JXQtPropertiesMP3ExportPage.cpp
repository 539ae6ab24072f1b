/*
 * Builds the MP3 export form in one pass: a table of three lists becomes rows of label and combo
 * box, and a volume spin box is added below them. Each input is tagged through SetControlID with
 * its own number. The constructor neither fills the lists nor connects a signal.
 */
#include "JXQtPropertiesMP3ExportPage.h"

#include "ControlID.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString Mp3PageText(const char* text) { return QCoreApplication::translate("PropertiesMP3ExportPage", text); }

struct Mp3PageRow {
    const char* label;
    const char* labelName;
    const char* name;
    int controlId;
};

// Table order is row order, so the first entry lands in grid row 0. The ids run from 8368 to 8370,
// and the volume follows with 8371.
constexpr Mp3PageRow kMp3PageLists[] = {
    {"Channeling", "label", "comboBoxChanneling", 8368},
    {"Bitrate", "label_2", "comboBoxBitrate", 8369},
    {"Quality", "label_3", "comboBoxQuality", 8370},
};

constexpr int kMp3PageVolume = 8371;

} // namespace

JXQtPropertiesMP3ExportPage::JXQtPropertiesMP3ExportPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesMP3ExportPage"));
    resize(404, 292);
    setWindowTitle(Mp3PageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* box = new QGroupBox(Mp3PageText("MP3 Export"), this);
    box->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // After the three lists this stands at 3, which is the volume's row; another table entry would
    // move the volume down by itself.
    int row = 0;
    for (const Mp3PageRow& entry : kMp3PageLists) {
        auto* label = new QLabel(Mp3PageText(entry.label), box);
        label->setObjectName(QLatin1String(entry.labelName));
        grid->addWidget(label, row, 0);
        auto* list = new QComboBox(box);
        list->setObjectName(QLatin1String(entry.name));
        SetControlID(list, entry.controlId, 0);
        grid->addWidget(list, row, 2);
        ++row;
    }
    // Column 1 holds nothing but this stretch, which pushes labels and inputs apart.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    auto* volumeLabel = new QLabel(Mp3PageText("Volume"), box);
    volumeLabel->setObjectName(QStringLiteral("label_4"));
    grid->addWidget(volumeLabel, row, 0);
    auto* volume = new QDoubleSpinBox(box);
    volume->setObjectName(QStringLiteral("spinBoxGain"));
    volume->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    volume->setDecimals(1);
    // The minimum stays at Qt's default of 0.0, so the range is 0.0 to 10.0, or 50 steps of 0.2.
    volume->setMaximum(10.0);
    volume->setSingleStep(0.2);
    SetControlID(volume, kMp3PageVolume, 0);
    grid->addWidget(volume, row, 2);
    column->addWidget(box);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace jx
