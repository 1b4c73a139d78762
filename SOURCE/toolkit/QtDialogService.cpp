/*
 * Implements the dialog service with Qt's dialogs, each opened over the active window. Each is
 * wrapped in NormalPointer, so an hourglass override cursor gives way to the arrow while the
 * dialog runs. msgBox turns a style word into buttons, icon, default button and an optional Help
 * button, then maps the pressed button back to a Msg answer. printDialog uses a PDF dialog when
 * there is no default printer. choose builds its own dialog with a text line and caller-named
 * buttons.
 */
#include "QtDialogService.h"

#include "QtPdfPrintDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Stays null until setHelpHandler is called; until then a Help click does nothing.
void (*helpHandler)(const QString&, int) = nullptr;

// While a command shows the hourglass, a dialog it opens still gets the
// normal pointer; the hourglass returns when the dialog closes.
class NormalPointer {
public:
    // Acts only when an override cursor is already set. It pushes the arrow onto Qt's override
    // stack and pops it in the destructor, which restores whatever cursor was there before.
    NormalPointer() : m_active(QApplication::overrideCursor() != nullptr)
    {
        if (m_active)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointer()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
    }
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    bool m_active;
};

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

QList<ButtonAnswer> buttonsOf(int style)
{
    // The low three bits pick the button set. The list order fixes which button DefaultButton2 and
    // DefaultButton3 select. Any value matching none of the cases gives a single OK.
    switch (style & 7) {
    case Msg::OkCancel: return {{QMessageBox::Ok, Msg::Ok}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::AbortRetryIgnore:
        return {{QMessageBox::Abort, Msg::Abort}, {QMessageBox::Retry, Msg::Retry}, {QMessageBox::Ignore, Msg::Ignore}};
    case Msg::YesNoCancel:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::YesNo: return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}};
    case Msg::RetryCancel: return {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}};
    default: return {{QMessageBox::Ok, Msg::Ok}};
    }
}

QMessageBox::Icon iconOf(int style)
{
    // Bits 4 to 6 (mask 0x70) pick the icon; any other value shows none.
    switch (style & 0x70) {
    case Msg::Critical: return QMessageBox::Critical;
    case Msg::Question: return QMessageBox::Question;
    case Msg::Exclamation: return QMessageBox::Warning;
    case Msg::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}

void QtDialogService::setHelpHandler(void (*handler)(const QString&, int))
{
    helpHandler = handler;
}

int QtDialogService::msgBox(const QString& text, int style, const QString& title,
                            const QString& helpFile, int helpContext)
{
    QMessageBox box(iconOf(style), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    const QList<ButtonAnswer> buttons = buttonsOf(style);
    for (const ButtonAnswer& choice : buttons)
        box.addButton(choice.button);
    // DefaultButton3 takes precedence over DefaultButton2. An index beyond the buttons, such as
    // DefaultButton3 with YesNo's two buttons, leaves Qt's own default.
    const int defaultIndex = (style & Msg::DefaultButton3) ? 2 : (style & Msg::DefaultButton2) ? 1 : 0;
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].button);
    if (style & Msg::HelpButton) {
        QPushButton* help = box.addButton(QMessageBox::Help);
        // The Help button opens the help and leaves the question open.
        help->disconnect();
        QObject::connect(help, &QPushButton::clicked, [helpFile, helpContext] {
            if (helpHandler)
                helpHandler(helpFile, helpContext);
        });
    }
    {
        NormalPointer pointer;
        box.exec();
    }
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonAnswer& choice : buttons)
        if (choice.button == pressed)
            return choice.answer;
    // Escape or the close box: the cancelling answer, as the classic box does.
    for (const ButtonAnswer& choice : buttons)
        if (choice.answer == Msg::Cancel)
            return Msg::Cancel;
    // Reached only when no button was pressed and there is no Cancel button. A one-button box then
    // answers its only button, while YesNo or AbortRetryIgnore still return Cancel.
    return buttons.size() == 1 ? buttons[0].answer : Msg::Cancel;
}

QString QtDialogService::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    NormalPointer pointer;
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    // Cancelling returns an empty string, the same as accepting an empty line.
    return ok ? text : QString();
}

int QtDialogService::exec(QDialog& dialog)
{
    NormalPointer pointer;
    return dialog.exec();
}

bool QtDialogService::printDialog(PrintRequest& request)
{
    NormalPointer pointer;
    QWidget* parent = QApplication::activeWindow();
    if (QPrinterInfo::defaultPrinter().isNull()) {
        // No printer: the pages become a PDF file the user names.
        QtPdfPrintDialog dialog(request, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrinter printer;
    printer.setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    printer.setFromTo(request.fromPage, request.toPage);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only all pages or a page range are enabled above, so anything but PageRange means all pages.
    request.allPages = dialog.printRange() != QAbstractPrintDialog::PageRange;
    request.fromPage = printer.fromPage();
    request.toPage = printer.toPage();
    // When Qt's print-to-file output is chosen, the printer name is cleared so the request carries
    // only the PDF path.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        request.printerName.clear();
        request.pdfPath = printer.outputFileName();
    } else {
        request.printerName = printer.printerName();
    }
    return true;
}

std::int32_t QtDialogService::chooseColor(std::int32_t initial, const QString& title, bool& ok)
{
    NormalPointer pointer;
    // The colour word holds red in the low byte, then green, then blue, and the result is packed
    // the same way: (0, 128, 255) gives 0 + 32768 + 16711680 = 16744448. If the dialog is
    // cancelled, initial comes back unchanged.
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow(), title);
    ok = chosen.isValid();
    return ok ? chosen.red() + 256 * chosen.green() + 65536 * chosen.blue() : initial;
}

int QtDialogService::choose(const QString& text, const QString& title, const QStringList& buttons,
                            const QString& lineLabel, QString& line, int maxLength)
{
    NormalPointer pointer;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("choose");
    dialog.setWindowTitle(title);
    auto* icon = new QLabel(&dialog);
    const int size = dialog.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &dialog).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    auto* message = new QLabel(text, &dialog);
    message->setWordWrap(true);
    auto* label = new QLabel(lineLabel, &dialog);
    auto* edit = new QLineEdit(line, &dialog);
    edit->setObjectName("line");
    edit->setMaxLength(maxLength);
    label->setBuddy(edit);
    auto* box = new QDialogButtonBox(&dialog);
    // Every button sets its 0-based index and accepts the dialog. The last one has RejectRole, and
    // Escape or the close box, which reject, also count as that last button: with buttons A, B and
    // C, Escape returns 2.
    int pressed = int(buttons.size()) - 1;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* button = box->addButton(buttons[i], i + 1 == buttons.size() ? QDialogButtonBox::RejectRole
                                                                               : QDialogButtonBox::AcceptRole);
        button->setDefault(i == 0);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &pressed, i] {
            pressed = i;
            dialog.done(QDialog::Accepted);
        });
    }
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    auto* right = new QVBoxLayout;
    right->addWidget(message);
    right->addSpacing(8);
    right->addWidget(label);
    right->addWidget(edit);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(top);
    layout->addWidget(box);
    if (dialog.exec() != QDialog::Accepted)
        pressed = int(buttons.size()) - 1;
    // The edited line is handed back whichever button ended the dialog.
    line = edit->text();
    return pressed;
}
