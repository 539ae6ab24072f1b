/*
 * Builds a settings page with a unit list and a calibration group made of a line, two texts and a
 * length field. The line has a fixed length in pixels, so the length typed for it gives the scale
 * of the screen. The unit list gets no items here, and changes of its index are reported to the
 * manager.
 */
#include "JXQtPropertiesDisplayPage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"
#include "Options/CPropertyLayout.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString DisplayPageText(const char* text) { return QCoreApplication::translate("PropertiesDisplayPage", text); }

constexpr int kDisplayPageUnits = 48;
// The length field uses this id as it is and the line uses it with kPropLinkedFlag added, which
// ties both to one option.
constexpr int kDisplayPageLength = 49;

} // namespace

JXQtPropertiesDisplayPage::JXQtPropertiesDisplayPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesDisplayPage"));
    setWindowTitle(DisplayPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    auto* units = new QGroupBox(DisplayPageText("Display units"), this);
    units->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(units);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* label = new QLabel(DisplayPageText("Page units"), units);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    auto* unitBox = new QComboBox(units);
    unitBox->setObjectName(QStringLiteral("cbPageUnits"));
    SetControlID(unitBox, kDisplayPageUnits, 0);
    grid->addWidget(unitBox, 0, 2);
    column->addWidget(units);

    auto* calibration = new QGroupBox(DisplayPageText("Zoom calibration"), this);
    calibration->setObjectName(QStringLiteral("groupBox_2"));
    auto* inner = new QVBoxLayout(calibration);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* line = new QFrame(calibration);
    line->setObjectName(QStringLiteral("lineCalibration"));
    line->setFrameShape(QFrame::HLine);
    // The layout must not stretch the line, or the measured length would no longer belong to 440
    // pixels. A measured 110 mm, for example, means 440 / 110 = 4 pixels per mm.
    line->setFixedWidth(kCalibrationLineLength);
    SetControlID(line, kDisplayPageLength + kPropLinkedFlag, 0);
    inner->addWidget(line, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    auto* measure = new QLabel(
        DisplayPageText("Please measure the line above and provide its length in the box below."), calibration);
    measure->setObjectName(QStringLiteral("label_2"));
    inner->addWidget(measure);
    auto* purpose = new QLabel(
        DisplayPageText("This will make the score appear on the screen with the same size as on the printed paper"),
        calibration);
    purpose->setObjectName(QStringLiteral("label_3"));
    inner->addWidget(purpose);
    auto* length = new QLineEdit(calibration);
    length->setObjectName(QStringLiteral("lineEditLength"));
    SetControlID(length, kDisplayPageLength, 0);
    inner->addWidget(length);
    column->addWidget(calibration);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // The lambda drops the new index, so the manager has to read the unit for itself. The signal
    // also fires for changes made in code: the first item added to the empty box moves the index
    // from -1 to 0 and already calls OnItemChanged.
    if (manager != nullptr)
        connect(unitBox, &QComboBox::currentIndexChanged, this, [manager] { manager->OnItemChanged(); });
}

} // namespace jx
