#pragma once
// ScriptedDialogService: the dialog service of the tests. It records every
// message box and input box (text, style, title) and answers from queues;
// modal dialogs are handed to queued handlers. An unexpected dialog is
// recorded and answered with the cancelling choice, so the test sees it.
#include "DialogService.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>

class ScriptedDialogService : public DialogService {
public:
    struct Shown {
        enum Kind { Message, Input, Dialog } kind;
        QString text;    // message or prompt; for a dialog its objectName
        int style = 0;   // buttons + icon (+ default, help)
        QString title;
        QString helpFile;
        int helpContext = 0;
        int buttons() const { return style & 7; }
        int icon() const { return style & 0x70; }
    };

    ScriptedDialogService();    // installs itself
    ~ScriptedDialogService() override;   // leaves no service installed

    // Queue answers for the next message boxes, input boxes and dialogs.
    void answer(int msgAnswer) { m_answers.push_back(msgAnswer); }
    void answerInput(const QString& text) { m_inputs.push_back(text); }
    void handleDialog(std::function<int(QDialog&)> handler) { m_dialogs.push_back(std::move(handler)); }

    const QList<Shown>& shown() const { return m_shown; }
    // Only the message boxes, in order.
    QList<Shown> messages() const;
    // Texts of the message boxes, in order.
    QStringList messageTexts() const;
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear();

    int msgBox(const QString& text, int style, const QString& title,
               const QString& helpFile = {}, int helpContext = 0) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText = {}) override;
    int exec(QDialog& dialog) override;

private:
    std::deque<int> m_answers;
    std::deque<QString> m_inputs;
    std::deque<std::function<int(QDialog&)>> m_dialogs;
    QList<Shown> m_shown;
};
