#pragma once
// ErrorHandler: the one way a procedure reacts to a failing step.
//
// A procedure runs as a sequence of steps. When a step throws a RuntimeError
// (or any other exception, see RuntimeError::of), the handler shows prefix &
// number, a line break and the description, with OK and Cancel and a warning
// icon, titled with the procedure's title. OK lets the procedure continue
// with its next step; Cancel leaves the procedure. Whatever the procedure set
// up to be undone on leaving (the hourglass pointer, say) is undone by the
// caller's own scope.
//
//   ErrorHandler handler(title);                     // "VB-Error: "
//   if (handler.step([&] { openDatabase(); }) == ErrorHandler::Cancelled) return;
//   if (handler.step([&] { readRows(); }) != ErrorHandler::Succeeded) return;  // needs the rows
#include "RuntimeError.h"

#include <QString>
#include <functional>
#include <initializer_list>

class ErrorHandler {
public:
    static inline const QString English = QStringLiteral("VB-Error: ");
    static inline const QString German = QStringLiteral("VB-Fehler: ");

    // How a step ended: without error, failed and answered OK, or failed and
    // answered Cancel.
    enum class Outcome { Succeeded, Continued, Cancelled };
    static constexpr Outcome Succeeded = Outcome::Succeeded;
    static constexpr Outcome Continued = Outcome::Continued;
    static constexpr Outcome Cancelled = Outcome::Cancelled;

    explicit ErrorHandler(QString title, QString prefix = English);

    // Runs one step (any callable) and reports its failure.
    template <typename Body>
    Outcome step(Body&& body)
    {
        try {
            body();
            return Outcome::Succeeded;
        } catch (const std::exception& error) {
            return report(RuntimeError::of(error)) ? Outcome::Continued : Outcome::Cancelled;
        }
    }

    // Runs the steps in order and stops at the first one cancelled. Succeeded
    // when every step did, Continued when some failed and the user went on.
    Outcome run(std::initializer_list<std::function<void()>> steps);

    // Reports a failure caught elsewhere; returns true for OK, false for Cancel.
    bool report(const RuntimeError& error);

    // How many failures this handler has reported so far.
    int failures() const { return m_failures; }

    const QString& title() const { return m_title; }
    // The icon of the message (a Msg style code); the warning icon unless set.
    void setIcon(int icon) { m_icon = icon; }

    // The message text for an error: prefix & number, line break, description.
    static QString message(const QString& prefix, long number, const QString& description);

private:
    QString m_title;
    QString m_prefix;
    int m_icon;
    int m_failures = 0;
};
