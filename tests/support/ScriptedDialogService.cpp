/*
 * Stands in for the program's dialogs during tests. Each call records what would be shown in
 * m_shown and then takes the next answer from the queue of its kind; with that queue empty it
 * falls back to a cancelling default. The constructor installs the service and the destructor
 * removes it, so the service is in effect exactly while the object lives. Tests queue answers
 * before the code under test opens dialogs and read shown(), messages() or choices() afterwards;
 * clear() resets both.
 */
#include "ScriptedDialogService.h"

#include <QDialog>

ScriptedDialogService::ScriptedDialogService()
{
    DialogService::install(this);
}

ScriptedDialogService::~ScriptedDialogService()
{
    DialogService::install(nullptr);
}

QList<ScriptedDialogService::Shown> ScriptedDialogService::messages() const
{
    QList<Shown> result;
    for (const Shown& shown : m_shown)
        if (shown.kind == Shown::Message)
            result << shown;
    return result;
}

QList<ScriptedDialogService::Shown> ScriptedDialogService::choices() const
{
    QList<Shown> result;
    for (const Shown& shown : m_shown)
        if (shown.kind == Shown::Choice)
            result << shown;
    return result;
}

QStringList ScriptedDialogService::messageTexts() const
{
    QStringList texts;
    for (const Shown& shown : messages())
        texts << shown.text;
    return texts;
}

void ScriptedDialogService::clear()
{
    // Queued answers are dropped along with the record, so answers left over from one step cannot
    // answer the dialogs of the next.
    m_answers.clear();
    m_inputs.clear();
    m_inputHandlers.clear();
    m_dialogs.clear();
    m_prints.clear();
    m_colors.clear();
    m_choices.clear();
    m_shown.clear();
}

int ScriptedDialogService::msgBox(const QString& text, int style, const QString& title,
                                  const QString& helpFile, int helpContext)
{
    m_shown << Shown{Shown::Message, text, style, title, helpFile, helpContext, {}, {}, {}};
    // Queued answers are taken in order whatever the box says; with none left the box gets
    // cancellingAnswer for its style.
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return cancellingAnswer(style);
}

QString ScriptedDialogService::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    m_shown << Shown{Shown::Input, prompt, 0, title, {}, 0, defaultText, {}, {}};
    // Handlers come before queued texts: while any handler is queued, texts from answerInput wait.
    if (!m_inputHandlers.empty()) {
        auto handler = std::move(m_inputHandlers.front());
        m_inputHandlers.pop_front();
        // The entry is copied because a handler that shows further dialogs appends to m_shown,
        // which could invalidate a reference to its last element.
        const Shown shown = m_shown.back();   // the handler may show more
        return handler(shown);
    }
    // With nothing queued the input box returns a null string.
    if (m_inputs.empty())
        return QString();
    const QString text = m_inputs.front();
    m_inputs.pop_front();
    return text;
}

int ScriptedDialogService::exec(QDialog& dialog)
{
    m_shown << Shown{Shown::Dialog, dialog.objectName(), 0, dialog.windowTitle(), {}, 0, {}, {}, {}};
    // Without a queued handler the dialog is rejected without being shown; otherwise the handler's
    // return value, e.g. QDialog::Accepted, becomes exec's result.
    if (m_dialogs.empty())
        return QDialog::Rejected;
    auto handler = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    return handler(dialog);
}

bool ScriptedDialogService::printDialog(PrintRequest& request)
{
    // The page limits are recorded as one text; e.g. min 1, max 3, from 1, to 3 gives "1 3 1 3".
    m_shown << Shown{Shown::Print,
                     QString("%1 %2 %3 %4").arg(request.minPage).arg(request.maxPage).arg(request.fromPage).arg(
                         request.toPage),
                     0, {}, {}, 0, request.pdfPath, {}, {}};
    if (m_prints.empty())
        return false;
    const PrintAnswer answer = m_prints.front();
    m_prints.pop_front();
    // fromPage 0 means all pages and leaves the request's range untouched; answerPrint(path, 2, 3)
    // gives pages 2 to 3.
    request.allPages = answer.fromPage == 0;
    if (!request.allPages) {
        request.fromPage = answer.fromPage;
        request.toPage = answer.toPage;
    }
    // An answered print dialog always names a PDF file and no printer.
    request.printerName.clear();
    request.pdfPath = answer.pdfPath;
    return true;
}

std::int32_t ScriptedDialogService::chooseColor(std::int32_t initial, const QString& title, bool& ok)
{
    m_shown << Shown{Shown::Color, QString::number(initial), 0, title, {}, 0, {}, {}, {}};
    // A queued std::nullopt and an empty queue both cancel: ok is false and the initial colour
    // comes back.
    std::optional<std::int32_t> answer;
    if (!m_colors.empty()) {
        answer = m_colors.front();
        m_colors.pop_front();
    }
    ok = answer.has_value();
    return answer.value_or(initial);
}

int ScriptedDialogService::choose(const QString& text, const QString& title, const QStringList& buttons,
                                  const QString& lineLabel, QString& line, int maxLength)
{
    // Every choice is recorded with the style Msg::Question.
    m_shown << Shown{Shown::Choice, text, Msg::Question, title, {}, 0, line, buttons, lineLabel, maxLength};
    if (m_choices.empty())
        return int(buttons.size()) - 1;
    const ChoiceAnswer answer = m_choices.front();
    m_choices.pop_front();
    // meanwhile runs before line is set and the button is returned, so it acts while the choice is
    // still open.
    if (answer.meanwhile)
        answer.meanwhile();
    // The scripted line is cut to maxLength characters.
    if (answer.line)
        line = answer.line->left(maxLength);
    return answer.button;
}
