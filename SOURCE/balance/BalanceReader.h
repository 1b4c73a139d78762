#pragma once
// BalanceReader: asks the balance for a stable weight and reports it in
// grams, or why there is none.
//
// A reading opens the port, sends the command set's request and waits in the
// event loop, never blocking and never running a loop of its own: an
// unstable answer is asked again after a short pause, until the time-out. A
// stable weight in g, mg or kg ends it with weighed() in grams; any other
// unit, a refusal of the balance, an answer nobody can read, the time-out or
// the port's loss end it with failed(). Either signal comes from the event
// loop, never from within requestStableWeight(), and the port is closed
// before it is emitted. After cancel() nothing is sent and nothing reported.
//
// The transport must outlive the reader.
#include "BalanceCommandSet.h"
#include "BalanceFailure.h"
#include "BalanceSettings.h"

#include <QObject>
#include <QTimer>
#include <optional>

class SerialTransport;

class BalanceReader : public QObject {
    Q_OBJECT

public:
    BalanceReader(BalanceSettings settings, SerialTransport& transport, QObject* parent = nullptr);
    ~BalanceReader() override;

    // Starts a reading; does nothing while one is running.
    void requestStableWeight();
    // Ends a running reading silently (Escape).
    void cancel();
    bool busy() const { return m_busy; }

    const BalanceSettings& settings() const { return m_settings; }

    // The pause before an unstable balance is asked again.
    static constexpr int askAgainMs = 200;

    // The weight in grams: g as it is, mg / 1000, kg * 1000; other units none.
    static std::optional<double> grams(double value, const QString& unit);

signals:
    void weighed(double grams);
    void failed(const BalanceFailure& failure);

private:
    void receive(const QByteArray& bytes);
    void portLost(const QString& reason);
    void timedOut();
    void askAgain();
    // Ends the reading and emits its outcome; the last thing a handler does.
    void succeed(double grams);
    void fail(const BalanceFailure& why);
    void stop();

    BalanceSettings m_settings;
    SerialTransport& m_transport;
    BalanceCommandSet m_parser;
    QTimer m_deadline;
    QTimer m_askAgain;
    bool m_busy = false;
    bool m_answered = false;   // the balance answered, if only with an unstable weight
    int m_reading = 0;         // counts readings, so a late report of an ended one is dropped
    QMetaObject::Connection m_receivedConnection;
    QMetaObject::Connection m_lostConnection;
};
