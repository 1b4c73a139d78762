/*
 * Runs one reading at a time on a SerialTransport. requestStableWeight opens the port, connects to
 * its received and lost signals, starts the deadline and sends the request. receive passes the
 * bytes to the parser and ends on the first answer that decides the reading; an unstable answer
 * starts the pause after which askAgain sends the request again. succeed and fail both call stop
 * before they emit.
 */
#include "BalanceReader.h"

#include "SerialTransport.h"

namespace {
using Cause = BalanceFailure::Cause;

BalanceFailure failure(Cause cause, const QString& detail = {}, const QString& port = {})
{
    BalanceFailure result;
    result.cause = cause;
    result.detail = detail;
    result.port = port;
    return result;
}
}

BalanceReader::BalanceReader(BalanceSettings settings, SerialTransport& transport, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_transport(transport), m_parser(m_settings.commandSet)
{
    m_deadline.setSingleShot(true);
    m_askAgain.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &BalanceReader::timedOut);
    connect(&m_askAgain, &QTimer::timeout, this, &BalanceReader::askAgain);
}

BalanceReader::~BalanceReader()
{
    stop();
}

// The unit is compared in lower case, so "KG" counts as kg; 250 mg gives 0.25, 1.2 kg gives 1200,
// and an empty unit gives none.
std::optional<double> BalanceReader::grams(double value, const QString& unit)
{
    const QString name = unit.toLower();
    if (name == "g")
        return value;
    if (name == "mg")
        return value / 1000;
    if (name == "kg")
        return value * 1000;
    return std::nullopt;
}

void BalanceReader::requestStableWeight()
{
    if (m_busy)
        return;
    m_busy = true;
    m_answered = false;
    // failLater posts its failure to the event loop and drops it if a cancel or a later reading
    // came first, so failed() never comes from inside this call.
    const int reading = ++m_reading;
    auto failLater = [this, reading](const BalanceFailure& early) {
        QTimer::singleShot(0, this, [this, reading, early] {
            if (m_busy && m_reading == reading)
                fail(early);
        });
    };
    const SerialLine& line = m_settings.line;
    if (line.port.trimmed().isEmpty()) {
        failLater(failure(Cause::NoPort));
        return;
    }
    QString error;
    if (!m_transport.open(line, error)) {
        failLater(failure(Cause::NotOpened, error, line.port));
        return;
    }
    // Clears any cut line left in the parser, so it is not joined to this reading's answers.
    m_parser.reset();
    m_receivedConnection = connect(&m_transport, &SerialTransport::received, this, &BalanceReader::receive);
    m_lostConnection = connect(&m_transport, &SerialTransport::lost, this, &BalanceReader::portLost);
    // The deadline starts once per reading; the requests that askAgain sends later do not restart
    // it.
    m_deadline.start(m_settings.timeoutMs);
    m_transport.send(m_parser.request());
}

void BalanceReader::cancel()
{
    stop();
}

void BalanceReader::receive(const QByteArray& bytes)
{
    using Kind = BalanceAnswer::Kind;
    // The first answer that decides the reading returns at once, and later answers in the same
    // bytes are dropped; any answer, even garbage, sets m_answered.
    for (const BalanceAnswer& answer : m_parser.take(bytes)) {
        m_answered = true;
        const std::optional<double> weight = grams(answer.value, answer.unit);
        switch (answer.kind) {
        case Kind::Stable:
            if (weight)
                return succeed(*weight);
            return fail(failure(Cause::WrongUnit, answer.unit));
        case Kind::Unstable:
            // A unit the reading could not take fails now, not at the time-out.
            if (!answer.unit.isEmpty() && !weight)
                return fail(failure(Cause::WrongUnit, answer.unit));
            // Several unstable answers in one batch start the pause only once.
            if (!m_askAgain.isActive())
                m_askAgain.start(askAgainMs);
            break;
        case Kind::Overload: return fail(failure(Cause::Overload));
        case Kind::Underload: return fail(failure(Cause::Underload));
        case Kind::BalanceError: return fail(failure(Cause::BalanceError, answer.detail));
        case Kind::Garbage: return fail(failure(Cause::Garbage, answer.detail));
        }
    }
}

void BalanceReader::portLost(const QString& reason)
{
    fail(failure(Cause::Lost, reason, m_settings.line.port));
}

void BalanceReader::timedOut()
{
    BalanceFailure timeOut = failure(Cause::TimedOut);
    timeOut.unstable = m_answered;
    fail(timeOut);
}

void BalanceReader::askAgain()
{
    m_transport.send(m_parser.request());
}

void BalanceReader::succeed(double grams)
{
    stop();
    emit weighed(grams);
}

void BalanceReader::fail(const BalanceFailure& why)
{
    stop();
    emit failed(why);
}

void BalanceReader::stop()
{
    // m_receivedConnection is set only after a successful open, so the transport is closed only if
    // this reading opened it.
    const bool portOpen = bool(m_receivedConnection);
    disconnect(m_receivedConnection);
    disconnect(m_lostConnection);
    m_receivedConnection = {};
    m_lostConnection = {};
    m_deadline.stop();
    m_askAgain.stop();
    if (portOpen)
        m_transport.close();
    m_busy = false;
}
