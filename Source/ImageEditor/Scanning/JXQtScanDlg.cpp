/*
 * Builds the scan dialog's widgets in code and passes window resizes on to the CScanDlg behind it.
 * The constructor gives a new ScanDlgForm to the JXQtDialog base, and SetupForm lays out the
 * preview, the option groups, the buttons and the status line in one grid. Controls get an object
 * name, used for lookups inside the form, and those with an id from CScanDlg are tagged with it
 * through SetControlID. SetupForm has to create and name its widgets before its closing steps,
 * which find them by name.
 */
#include "JXQtScanDlg.h"

#include "CScanDlg.h"
#include "ControlID.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace jx {

namespace {

class ScanDlgForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The translation context is the literal "CScanDlg", not this class's name, so
        // translations of these texts have to be filed under that context.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CScanDlg", text); };
        widget->setObjectName(QStringLiteral("CScanDlg"));
        widget->resize(661, 445);
        widget->setWindowTitle(tr("Scan"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout_2"));

        auto* preview = new JXQtPaintFrame(widget);
        preview->setObjectName(QStringLiteral("previewFrame"));
        preview->setMinimumSize(300, 370);
        preview->setFrameShape(QFrame::WinPanel);
        preview->setFrameShadow(QFrame::Sunken);
        preview->setProperty("text", QString());
        SetControlID(preview, CScanDlg::kPreviewFrameId, kKindStatic);
        // The preview spans rows 0 to 10 of column 0. The right-hand side shares those rows: the
        // scanner group in row 0, the automatic group in rows 1 to 5 and the processing group in
        // rows 6 to 10.
        grid->addWidget(preview, 0, 0, 11, 1);

        auto* scanner = new QGroupBox(tr("Scanner"), widget);
        scanner->setObjectName(QStringLiteral("label9"));
        SetControlID(scanner, CScanDlg::kScannerGroupId, kKindGroupBox);
        auto* scannerGrid = new QGridLayout(scanner);
        scannerGrid->setObjectName(QStringLiteral("gridLayout"));
        scannerGrid->setHorizontalSpacing(12);
        // Adds a label to the scanner grid and returns it so that the caller can set a pixmap. An
        // id of 0 marks a plain caption that gets no control id.
        const auto label = [&](const char* name, const QString& text, int row, int column, int id) {
            auto* item = new QLabel(text, scanner);
            item->setObjectName(QLatin1String(name));
            if (id != 0)
                SetControlID(item, id, kKindStatic);
            scannerGrid->addWidget(item, row, column);
            return item;
        };
        // Bars go into column 2, between the darkness picture in column 1 and the brightness
        // picture in column 3; the value labels stand in column 4.
        const auto bar = [&](const char* name, int row, int id) {
            auto* item = new QScrollBar(Qt::Horizontal, scanner);
            item->setObjectName(QLatin1String(name));
            item->setMinimumWidth(90);
            SetControlID(item, id, kKindScrollBar);
            scannerGrid->addWidget(item, row, 2);
        };
        label("static0", tr("Resolution"), 0, 0, 0);
        bar("scrollBar2", 0, CScanDlg::kResolutionBarId);
        label("label2", QString(), 0, 4, CScanDlg::kResolutionLabelId);
        // This caption and the next four brightness widgets are looked up by object name at the
        // end of the method and hidden. The result of that lookup is used unchecked, so a name
        // changed here must be changed in that list too.
        label("staticBrightness", tr("Brightness"), 1, 0, 0);
        label("labelDarkness", QString(), 1, 1, CScanDlg::kDarknessPictureId)
            ->setPixmap(QPixmap(QStringLiteral(":/icons/other/DARKNESS.PNG")));
        bar("scrollBarBrightness", 1, CScanDlg::kBrightnessBarId);
        label("labelBrightness", QString(), 1, 3, CScanDlg::kBrightnessPictureId)
            ->setPixmap(QPixmap(QStringLiteral(":/icons/other/BRIGHTNS.PNG")));
        label("labelBrightnessValue", QString(), 1, 4, CScanDlg::kBrightnessLabelId);
        grid->addWidget(scanner, 0, 1, 1, 2);

        // Each group gets a QVBoxLayout as its layout. The check lambda adds through
        // box->layout(), and the stretch step casts that layout back to QVBoxLayout, so the layout
        // type must not change alone.
        const auto group = [&](const char* name, const char* layout, const QString& title) {
            auto* box = new QGroupBox(title, widget);
            box->setObjectName(QLatin1String(name));
            auto* column = new QVBoxLayout(box);
            column->setObjectName(QLatin1String(layout));
            return box;
        };
        const auto check = [&](QGroupBox* box, const char* name, const QString& text, int id) {
            auto* item = new QCheckBox(text, box);
            item->setObjectName(QLatin1String(name));
            SetControlID(item, id, kKindCheckBox);
            box->layout()->addWidget(item);
        };
        QGroupBox* automatic = group("static2", "verticalLayout", tr("Automatic"));
        check(automatic, "checkBox6", tr("Resolution"), CScanDlg::kAutoResolutionId);
        check(automatic, "checkBox3", tr("Cropping"), CScanDlg::kCroppingId);
        check(automatic, "checkBox2", tr("Preview"), CScanDlg::kAutoPreviewId);
        grid->addWidget(automatic, 1, 1, 5, 1);
        QGroupBox* processing = group("static3", "verticalLayout_2", tr("Image processing"));
        check(processing, "checkBox1", tr("Deskew"), CScanDlg::kDeskewId);
        check(processing, "checkBox4", tr("Invert"), CScanDlg::kInvertId);
        grid->addWidget(processing, 6, 1, 5, 1);
        // The boxes keep their check boxes together at the top.
        for (QGroupBox* box : {automatic, processing})
            static_cast<QVBoxLayout*>(box->layout())->addStretch(1);

        QGroupBox* device = group("groupBox", "verticalLayout_3", tr("Device"));
        // The device name carries no control id, only an object name, and it stays on one line at
        // least 160 pixels wide.
        auto* deviceName = new QLabel(device);
        deviceName->setObjectName(QStringLiteral("labelDevice"));
        deviceName->setMinimumSize(160, 20);
        deviceName->setWordWrap(false);
        device->layout()->addWidget(deviceName);
        grid->addWidget(device, 1, 2);

        const auto button = [&](const char* name, const QString& text, int row, int id) {
            auto* item = new QPushButton(text, widget);
            item->setObjectName(QLatin1String(name));
            // Push buttons inside a QDialog are auto-default unless told otherwise, and then Enter
            // in the dialog could press one of them, for instance starting a scan.
            item->setAutoDefault(false);
            SetControlID(item, id, kKindButton);
            grid->addWidget(item, row, 2);
        };
        button("selectScanner", tr("Select Scanner"), 3, CScanDlg::kSelectScannerId);
        button("pushButton3", tr("Reset to Default"), 4, CScanDlg::kResetId);
        button("pushButton2", tr("Preview"), 7, CScanDlg::kPreviewId);
        button("pushButton1", tr("Final Scan"), 8, CScanDlg::kFinalScanId);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel, Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        // The id goes on the Cancel button itself and not on the button box, because the button is
        // what gets clicked.
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 9, 2);

        auto* status = new QLabel(widget);
        status->setObjectName(QStringLiteral("labelStatus"));
        SetControlID(status, CScanDlg::kStatusId, kKindStatic);
        // Row 15 lies below the last row used by the preview and the groups, so the status line
        // runs under all three columns.
        grid->addWidget(status, 15, 0, 1, 3);

        // The brightness is the device's business on this platform: the
        // dialog keeps and hands it on without showing it.
        for (const char* name :
             {"staticBrightness", "labelDarkness", "scrollBarBrightness", "labelBrightness", "labelBrightnessValue"})
            widget->findChild<QWidget*>(QLatin1String(name))->hide();
        // Qt matches slots named on_<object name>_<signal> against the children that exist at the
        // time of the call, so this has to follow the creation and naming of the widgets.
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

// The owner goes both to the base and into m_scan, which keeps it as a CScanDlg for the resize
// call.
JXQtScanDlg::JXQtScanDlg(QWidget* parent, CScanDlg* owner) : JXQtDialog(new ScanDlgForm, parent, owner), m_scan(owner) {}

void JXQtScanDlg::resizeEvent(QResizeEvent* event)
{
    // The base handles the event first; the owner is told afterwards.
    JXQtDialog::resizeEvent(event);
    // The dialog can be built without an owner, and then a resize ends with the base. A resize
    // during the base constructor cannot reach this override, so m_scan is never read before it is
    // set.
    if (m_scan != nullptr)
        m_scan->OnFormResized();
}

} // namespace jx
