#pragma once
// QtDialogService: the dialog service shown to the user, with Qt's dialogs.
#include "DialogService.h"

class QtDialogService : public DialogService {
public:
    int msgBox(const QString& text, int style, const QString& title,
               const QString& helpFile = {}, int helpContext = 0) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText = {}) override;
    int exec(QDialog& dialog) override;
    bool printDialog(PrintRequest& request) override;
    std::int32_t chooseColor(std::int32_t initial, const QString& title, bool& ok) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons, const QString& lineLabel,
               QString& line, int maxLength) override;

    // Called when the Help button of a message box is pressed; the main window
    // sets it so that the help viewer opens without closing the message.
    static void setHelpHandler(void (*handler)(const QString& helpFile, int helpContext));
};
