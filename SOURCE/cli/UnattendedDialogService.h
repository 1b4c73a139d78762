#pragma once
// UnattendedDialogService: the dialog service of a run nobody watches (the
// command-line evaluation). Nothing is shown: every message box is recorded
// and answered with its cancelling choice (Cancel, No, Abort; OK when it is
// the only button), so a procedure that reports an error stops there — or,
// while continuing is set, with the choice that goes on (OK, Ignore), as
// somebody would answer a message about a drawing. Input boxes are answered
// empty, modal, print and colour dialogs and questions with buttons of
// their own are cancelled (the question is recorded as a message). The caller reads
// what was reported and turns it into its own message. It installs itself
// while it lives.
#include "DialogService.h"

#include <QList>
#include <QString>

class UnattendedDialogService : public DialogService {
public:
    struct Message {
        QString text;
        QString title;
    };

    UnattendedDialogService();
    ~UnattendedDialogService() override;
    UnattendedDialogService(const UnattendedDialogService&) = delete;
    UnattendedDialogService& operator=(const UnattendedDialogService&) = delete;

    const QList<Message>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }
    void setContinuing(bool continuing) { m_continuing = continuing; }

    int msgBox(const QString& text, int style, const QString& title,
               const QString& helpFile = {}, int helpContext = 0) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText = {}) override;
    int exec(QDialog& dialog) override;
    bool printDialog(PrintRequest& request) override;
    std::int32_t chooseColor(std::int32_t initial, const QString& title, bool& ok) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons, const QString& lineLabel,
               QString& line, int maxLength) override;

private:
    QList<Message> m_messages;
    bool m_continuing = false;
};
