#pragma once
// DialogService: every message box, input box and modal dialog of the program
// goes through the one installed service. The program installs QtDialogService;
// tests install a scripted service that records what was shown and answers it.
#include <QString>
#include <QStringList>
#include <cstdint>

class QDialog;

// The print dialog's pages and destination. The caller fills the page
// limits, the proposed range and the proposed PDF file; the dialog says
// whether the user kept "all pages" or chose a range, and where the
// document goes: the chosen printer, or a PDF file the user named when there
// is no printer (a file that exists only once the user agreed to replace it).
struct PrintRequest {
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
    bool allPages = true;
    QString printerName;   // empty: write the PDF file pdfPath
    QString pdfPath;       // proposed, then chosen
};

// Button, icon and answer codes of the message box, with the classic values.
namespace Msg {
enum Style : int {
    OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5,
    Critical = 16, Question = 32, Exclamation = 48, Information = 64,
    DefaultButton2 = 256, DefaultButton3 = 512,
    HelpButton = 16384,
};
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
}

class DialogService {
public:
    virtual ~DialogService() = default;

    // Shows a message box; style combines buttons, icon and default button.
    // helpFile and helpContext serve the Help button (Msg::HelpButton).
    // Returns the Msg::Answer of the button pressed.
    virtual int msgBox(const QString& text, int style, const QString& title,
                       const QString& helpFile = {}, int helpContext = 0) = 0;

    // Asks for a line of text; returns empty text when cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText = {}) = 0;

    // Runs a modal dialog and returns its result code.
    virtual int exec(QDialog& dialog) = 0;

    // The print dialog; false when the user cancelled it.
    virtual bool printDialog(PrintRequest& request) = 0;

    // The colour chooser, starting at an RGB colour (red + 256 green +
    // 65536 blue); ok tells whether a colour was chosen (else initial returns).
    virtual std::int32_t chooseColor(std::int32_t initial, const QString& title, bool& ok) = 0;

    // A question with the caller's own buttons and a line of text the user
    // may edit (lineLabel above it, at most maxLength characters), as a
    // question icon's message box shows it. Returns the index of the button
    // pressed; the last button cancels, and closing the box answers it.
    // line returns what the user left in it.
    virtual int choose(const QString& text, const QString& title, const QStringList& buttons,
                       const QString& lineLabel, QString& line, int maxLength) = 0;

    // The answer of the message box's button that gives up — Cancel, No,
    // Abort; OK when it is the only one: what a box nobody answers gets.
    static int cancellingAnswer(int style);

    // The installed service. There is none by default: without one the
    // program stops with a message instead of opening dialogs of its own.
    static DialogService& instance();
    // Installs a service; the caller keeps ownership. nullptr removes it.
    static void install(DialogService* service);
};
