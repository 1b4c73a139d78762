#pragma once
// QtPdfPrintDialog: the print dialog where no printer exists. It offers the
// pages (all, or a range) and the PDF file that takes them, proposed by the
// caller. The file always ends in ".pdf"; a file that exists is replaced
// only when the user says so. Its texts are the toolkit's own print-dialog
// texts, in the user's language like the other common dialogs.
#include "DialogService.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QSpinBox;

class QtPdfPrintDialog : public QDialog {
    Q_OBJECT
public:
    // The request gives the pages and the proposed file; it receives the
    // choice when the dialog is accepted.
    QtPdfPrintDialog(PrintRequest& request, QWidget* parent = nullptr);

    void accept() override;

private:
    // The file a typed name stands for: relative to the proposal's folder,
    // with ".pdf" added when it does not end so.
    static QString pdfFile(const QString& typed, const QString& folder);
    void browse();
    // Whether the file may be written, asking before one that exists is replaced.
    bool mayWrite(const QString& path);

    PrintRequest& m_request;
    QString m_folder;
    QRadioButton* m_all;
    QRadioButton* m_range;
    QSpinBox* m_from;
    QSpinBox* m_to;
    QLineEdit* m_file;
};
