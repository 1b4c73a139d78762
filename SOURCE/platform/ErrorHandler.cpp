/*
 * Turns a failing step into an OK/Cancel message box and the answer into an outcome: step()
 * catches the exception, report() counts the failure and asks, and run() chains steps through
 * step().
 */
#include "ErrorHandler.h"

#include "DialogService.h"

ErrorHandler::ErrorHandler(QString title, QString prefix)
    : m_title(std::move(title)), m_prefix(std::move(prefix)), m_icon(Msg::Exclamation)
{
}

QString ErrorHandler::message(const QString& prefix, long number, const QString& description)
{
    return prefix + QString::number(number) + "\n" + description;
}

bool ErrorHandler::report(const RuntimeError& error)
{
    ++m_failures;
    // Any answer other than OK counts as Cancel.
    const int answer = DialogService::instance().msgBox(
        message(m_prefix, error.number(), error.description()),
        Msg::OkCancel | m_icon, m_title);
    return answer == Msg::Ok;
}

ErrorHandler::Outcome ErrorHandler::run(std::initializer_list<std::function<void()>> steps)
{
    Outcome outcome = Succeeded;
    for (const auto& body : steps) {
        // Steps that go OK, then fail and get OK, then go OK give Continued; a Cancel skips the
        // remaining steps.
        const Outcome result = step(body);
        if (result == Cancelled)
            return Cancelled;
        if (result == Continued)
            outcome = Continued;
    }
    return outcome;
}
