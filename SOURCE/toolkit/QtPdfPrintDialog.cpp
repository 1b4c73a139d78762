/*
 * Shows a dialog for choosing the pages and the PDF file of a print job, then writes the choice
 * back into the caller's PrintRequest. The constructor builds the widgets from the request's page
 * limits and proposed path. On confirmation, accept turns the typed name into a full path with
 * pdfFile, lets mayWrite check it and ask about replacing an existing file, and only then fills
 * the request. The folder of the proposed path is kept so that a relative name typed later is
 * resolved against it.
 */
#include "QtPdfPrintDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

namespace {
// The toolkit's print-dialog texts, translated as its own dialogs are.
QString text(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}
}

QtPdfPrintDialog::QtPdfPrintDialog(PrintRequest& request, QWidget* parent)
    : QDialog(parent), m_request(request), m_folder(QFileInfo(request.pdfPath).absolutePath())
{
    setObjectName("cdlDRUCKEN");
    setWindowTitle(text("QPrintDialog", "Print"));

    m_all = new QRadioButton(text("QPrintSettingsOutput", "Print all"), this);
    m_range = new QRadioButton(text("QPrintSettingsOutput", "Pages from"), this);
    m_from = new QSpinBox(this);
    m_to = new QSpinBox(this);
    for (QSpinBox* page : {m_from, m_to}) {
        // The upper bound is at least minPage, so a request whose maxPage is below minPage still
        // gets a valid range that holds only minPage.
        page->setRange(request.minPage, std::max(request.minPage, request.maxPage));
        // Choosing a page chooses the range.
        connect(page, &QSpinBox::valueChanged, m_range, [this] { m_range->setChecked(true); });
    }
    // The values are set after the range, so a page outside the limits is clamped to them.
    m_from->setValue(request.fromPage);
    m_to->setValue(request.toPage);
    // Setting the values above can check "Pages from" through valueChanged; checking "Print all"
    // last keeps it as the starting choice either way.
    m_all->setChecked(true);

    m_file = new QLineEdit(QDir::toNativeSeparators(request.pdfPath), this);
    m_file->setObjectName("filename");
    // Wide enough for about fifty characters in the dialog's font.
    m_file->setMinimumWidth(fontMetrics().horizontalAdvance(QString(50, 'x')));
    auto* label = new QLabel(text("QPrintWidget", "Output &file:"), this);
    label->setBuddy(m_file);
    auto* browse = new QPushButton(text("QPrintWidget", "..."), this);
    // Enter in the file field then confirms the dialog instead of opening the file chooser.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &QtPdfPrintDialog::browse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QtPdfPrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QtPdfPrintDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_file, 0, 1, 1, 4);
    layout->addWidget(browse, 0, 5);
    layout->addWidget(m_all, 1, 0, 1, 6);
    layout->addWidget(m_range, 2, 0);
    layout->addWidget(m_from, 2, 1);
    layout->addWidget(new QLabel(text("QPrintSettingsOutput", "to"), this), 2, 2);
    layout->addWidget(m_to, 2, 3);
    // Only the file field reaches into column 4, so extra width goes to the file name and the spin
    // boxes keep their size.
    layout->setColumnStretch(4, 1);
    layout->addWidget(buttons, 3, 0, 1, 6);

    m_file->setFocus();
    // With the proposal selected, typing replaces it whole.
    m_file->selectAll();
}

QString QtPdfPrintDialog::pdfFile(const QString& typed, const QString& folder)
{
    // For example, " report " with the folder /home/u/out becomes /home/u/out/report.pdf;
    // "Plan.PDF" keeps its own ending, because the check ignores case.
    QString path = QDir::fromNativeSeparators(typed.trimmed());
    if (QDir::isRelativePath(path))
        path = QDir(folder).filePath(path);
    if (!path.endsWith(".pdf", Qt::CaseInsensitive))
        path += ".pdf";
    return QDir::cleanPath(path);
}

void QtPdfPrintDialog::browse()
{
    const QString chosen = QFileDialog::getSaveFileName(
        this, text("QPrintDialog", "Print To File ..."), pdfFile(m_file->text(), m_folder), "PDF (*.pdf)", nullptr,
        QFileDialog::DontConfirmOverwrite);   // asked once, when the dialog is confirmed
    // An empty result means the chooser was cancelled, and the field keeps its text.
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

bool QtPdfPrintDialog::mayWrite(const QString& path)
{
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (file.isDir()) {
        QMessageBox::warning(this, windowTitle(),
                             text("QPrintDialog", "%1 is a directory.\nPlease choose a different file name.").arg(shown));
        return false;
    }
    // Refused when the parent folder does not exist, or when the file exists but cannot be
    // written.
    if (!QFileInfo(file.absolutePath()).isDir() || (file.exists() && !file.isWritable())) {
        QMessageBox::warning(
            this, windowTitle(),
            text("QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.").arg(shown));
        return false;
    }
    if (file.exists()) {
        // The default answer is No, so Enter or closing the box keeps the existing file.
        const auto answer = QMessageBox::question(
            this, windowTitle(), text("QPrintDialog", "%1 already exists.\nDo you want to overwrite it?").arg(shown),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return answer == QMessageBox::Yes;
    }
    return true;
}

void QtPdfPrintDialog::accept()
{
    // With an empty field, confirming does nothing: no message is shown and the dialog stays open.
    if (m_file->text().trimmed().isEmpty())
        return;
    const QString path = pdfFile(m_file->text(), m_folder);
    if (!mayWrite(path))
        return;
    m_request.allPages = m_all->isChecked();
    // Reversed limits are put in order, so from 7 to 3 is stored as 3 to 7; the limits are stored
    // even when "Print all" is chosen.
    m_request.fromPage = std::min(m_from->value(), m_to->value());
    m_request.toPage = std::max(m_from->value(), m_to->value());
    // The request then leaves with no printer name and the cleaned PDF path.
    m_request.printerName.clear();
    m_request.pdfPath = path;
    QDialog::accept();
}
