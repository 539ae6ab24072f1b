/*
 * Builds a notice with two read-only path fields and fills them from two strings by data exchange.
 * The form class creates the Qt widgets and tags each field with a control number; DoDataExchange
 * names the same numbers, which is what ties a string to its field. Both strings have to be set
 * before the exchange towards the controls runs.
 */
#include "CPDFtoTIFFDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace jx {

namespace {

class PDFtoTIFFForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CPDFtoTIFFDlg", text); };
        widget->setObjectName(QStringLiteral("CPDFtoTIFFDlg"));
        // The dialog opens at no less than its form's size: long paths get room.
        widget->resize(394, 143);
        widget->setMinimumSize(394, 143);
        widget->setWindowTitle(tr("PDF to Tiff conversion"));
        auto* layout = new QVBoxLayout(widget);
        layout->setObjectName(QStringLiteral("verticalLayout"));
        // Both helpers append to the vertical layout, so the order of the calls further down is
        // the order on screen.
        const auto addLabel = [&](const char* name, const char* text) {
            auto* label = new QLabel(tr(text), widget);
            label->setObjectName(QLatin1String(name));
            layout->addWidget(label);
        };
        const auto addPath = [&](const char* name, int id) {
            auto* path = new QLineEdit(widget);
            path->setObjectName(QLatin1String(name));
            path->setReadOnly(true);
            SetControlID(path, id, kKindEdit);
            layout->addWidget(path);
        };
        addLabel("static0", "Melvane is converting the PDF file to TIF:");
        addPath("edit1", CPDFtoTIFFDlg::kPdfPathId);
        addLabel("static1", "Converted file will be saved as ");
        addPath("edit4", CPDFtoTIFFDlg::kTiffPathId);
        addLabel("static2", "Please wait...");
        // Qt matches slots to children by object name here, so the call has to follow the creation
        // and naming of the widgets.
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CPDFtoTIFFDlg, CDialog)

CPDFtoTIFFDlg::CPDFtoTIFFDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The owner is looked up when the factory runs, not when it is set; without one the Qt dialog
    // gets no parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new PDFtoTIFFForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CPDFtoTIFFDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kPdfPathId, pdfPath);
    DDX_Text(pDX, kTiffPathId, tiffPath);
}

} // namespace jx
