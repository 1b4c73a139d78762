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
#include <optional>

class ScriptedDialogService : public DialogService {
public:
    struct Shown {
        enum Kind { Message, Input, Dialog, Print, Color, Choice } kind;
        QString text;    // message or prompt; for a dialog its objectName;
                         // for the print dialog "min max from to"; for
                         // the colour chooser the initial colour
        int style = 0;   // buttons + icon (+ default, help)
        QString title;
        QString helpFile;
        int helpContext = 0;
        QString proposal;   // the input box's preset text; the print dialog's proposed PDF file;
                            // the choice's preset line
        QStringList choices;   // the choice's buttons
        QString lineLabel;     // the choice's label of its line
        int maxLength = 0;     // the choice's longest line
        int buttons() const { return style & 7; }
        int icon() const { return style & 0x70; }
    };

    ScriptedDialogService();    // installs itself
    ~ScriptedDialogService() override;   // leaves no service installed

    // Queue answers for the next message boxes, input boxes and dialogs.
    void answer(int msgAnswer) { m_answers.push_back(msgAnswer); }
    void answerInput(const QString& text) { m_inputs.push_back(text); }
    // Answers the next input box with what the handler returns for it (the
    // shown prompt, title and preset); it may act on the screen meanwhile.
    void handleInput(std::function<QString(const Shown&)> handler) { m_inputHandlers.push_back(std::move(handler)); }
    void handleDialog(std::function<int(QDialog&)> handler) { m_dialogs.push_back(std::move(handler)); }
    // The print dialog's answer: all pages or the range from-to, into the
    // PDF file pdfPath; unanswered print dialogs are cancelled.
    void answerPrint(const QString& pdfPath, int fromPage = 0, int toPage = 0)
    {
        m_prints.push_back({fromPage, toPage, pdfPath});
    }
    // The next choice's answer: the index of its button, and the line as the
    // user leaves it (std::nullopt: as preset); meanwhile runs while the
    // choice is open. Unanswered choices are cancelled.
    void answerChoice(int button, std::optional<QString> line = std::nullopt, std::function<void()> meanwhile = {})
    {
        m_choices.push_back({button, std::move(line), std::move(meanwhile)});
    }
    // Only the choices, in order.
    QList<Shown> choices() const;
    // The colour chooser's answer; std::nullopt cancels it (as does none queued).
    void answerColor(std::optional<std::int32_t> colour) { m_colors.push_back(colour); }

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
    bool printDialog(PrintRequest& request) override;
    std::int32_t chooseColor(std::int32_t initial, const QString& title, bool& ok) override;
    int choose(const QString& text, const QString& title, const QStringList& buttons, const QString& lineLabel,
               QString& line, int maxLength) override;

private:
    struct ChoiceAnswer {
        int button;
        std::optional<QString> line;
        std::function<void()> meanwhile;
    };

    struct PrintAnswer {
        int fromPage;   // 0: all pages
        int toPage;
        QString pdfPath;
    };

    std::deque<int> m_answers;
    std::deque<QString> m_inputs;
    std::deque<std::function<QString(const Shown&)>> m_inputHandlers;
    std::deque<std::function<int(QDialog&)>> m_dialogs;
    std::deque<PrintAnswer> m_prints;
    std::deque<std::optional<std::int32_t>> m_colors;
    std::deque<ChoiceAnswer> m_choices;
    QList<Shown> m_shown;
};
