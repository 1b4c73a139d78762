#include "ErrorHandler.h"

#include "DialogService.h"
#include "RuntimeError.h"

#include <new>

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
    const int answer = DialogService::instance().msgBox(
        message(m_prefix, error.number(), error.description()),
        Msg::OkCancel | m_icon, m_title);
    return answer == Msg::Ok;
}

bool ErrorHandler::step(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const RuntimeError& error) {
        return report(error);
    } catch (const std::bad_alloc&) {
        return report(RuntimeError(7, "Out of memory"));
    } catch (const std::exception& error) {
        return report(RuntimeError(51, QString::fromUtf8(error.what())));
    }
}

bool ErrorHandler::run(std::initializer_list<std::function<void()>> steps)
{
    for (const auto& body : steps)
        if (!step(body))
            return false;
    return true;
}
