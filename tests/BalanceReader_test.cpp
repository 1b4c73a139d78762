// The balance reader over a transport the test plays: what it sends, when it
// asks again, how answers become grams or failures, and that nothing follows
// a cancel. Also the failures' messages and the settings kept for the balance.
#include "BalanceReader.h"
#include "SerialTransport.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

using Cause = BalanceFailure::Cause;
using Id = BalanceCommandSet::Id;
// Registers Cause with Qt's meta-type system for the data tables' columns.
Q_DECLARE_METATYPE(Cause)

namespace {
// Plays the balance's side: records what is opened and sent, and emits the base's received and
// lost signals straight from answer() and pull(). The reader's reactions therefore happen within
// those calls, and tests can check the spies at once, without waiting.
class FakeTransport : public SerialTransport {
public:
    QString openError;   // not empty: open fails with it
    bool isOpen = false;
    SerialLine line;
    QList<QByteArray> sent;
    // Counts sends made while the port was not open, which a reader should never do.
    int sentWhileClosed = 0;

    // Records the line settings asked for and succeeds only when openError is empty, handing that
    // text back as the error.
    bool open(const SerialLine& opened, QString& error) override
    {
        line = opened;
        error = openError;
        isOpen = openError.isEmpty();
        return isOpen;
    }
    void send(const QByteArray& bytes) override
    {
        sent << bytes;
        sentWhileClosed += !isOpen;
    }
    void close() override { isOpen = false; }

    void answer(const QByteArray& bytes) { emit received(bytes); }
    // Marks the port closed before emitting lost, as when a real device goes away.
    void pull(const QString& reason)
    {
        isOpen = false;
        emit lost(reason);
    }
};

// The command set's standard line on a fixed device path, with a 5 s time-out unless given.
BalanceSettings settingsFor(Id id, int timeoutMs = 5000)
{
    BalanceSettings settings;
    settings.commandSet = id;
    settings.line = BalanceCommandSet::standardLine(id);
    settings.line.port = "/dev/ttyUSB0";
    settings.timeoutMs = timeoutMs;
    return settings;
}

// A reader with its transport and spies on both signals.
struct Reading {
    // transport is declared before reader, so it is built first and the reader's reference to it
    // is valid.
    explicit Reading(const BalanceSettings& settings) : reader(settings, transport) {}
    FakeTransport transport;
    BalanceReader reader;
    QSignalSpy weighed{&reader, &BalanceReader::weighed};
    QSignalSpy failed{&reader, &BalanceReader::failed};

    BalanceFailure failure() const { return failed.at(0).at(0).value<BalanceFailure>(); }
    // Waits (generously) for the reading to end with one signal.
    bool ended() { return QTest::qWaitFor([this] { return weighed.size() + failed.size() > 0; }, 10000); }
};
}

class BalanceReader_test : public QObject {
    Q_OBJECT

private slots:
    void stableWeightInGrams_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<double>("grams");
        QTest::newRow("grams") << QByteArray("S S     100.25 g\r\n") << 100.25;
        QTest::newRow("milligrams") << QByteArray("S S     1234.5 mg\r\n") << 1.2345;
        // Set A's answers converted to grams: mg divided by 1000, kg multiplied by 1000.
        QTest::newRow("kilograms") << QByteArray("S S     1.2345 kg\r\n") << 1234.5;
        QTest::newRow("negative") << QByteArray("S S      -0.12 g\r\n") << -0.12;
    }
    void stableWeightInGrams()
    {
        QFETCH(QByteArray, answer);
        QFETCH(double, grams);
        Reading reading(settingsFor(Id::A));
        reading.reader.requestStableWeight();
        // The request is synchronous: the port is open with the set's settings and exactly one
        // request is sent before requestStableWeight() returns.
        QVERIFY(reading.reader.busy());
        QVERIFY(reading.transport.isOpen);
        QCOMPARE(reading.transport.line.port, "/dev/ttyUSB0");
        QCOMPARE(reading.transport.line.flowControl, SerialLine::FlowControl::XonXoff);
        QCOMPARE(reading.transport.sent, QList<QByteArray>{"S\r\n"});
        // One answer ends the reading within this call: one weight in grams, the reader idle and
        // the port closed.
        reading.transport.answer(answer);
        QCOMPARE(reading.weighed.size(), 1);
        QCOMPARE(reading.weighed.at(0).at(0).toDouble(), grams);
        QCOMPARE(reading.failed.size(), 0);
        QVERIFY(!reading.reader.busy());
        QVERIFY(!reading.transport.isOpen);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("detail");
        QTest::newRow("overload") << QByteArray("S +\r\n") << Cause::Overload << "";
        QTest::newRow("underload") << QByteArray("S -\r\n") << Cause::Underload << "";
        QTest::newRow("balance error") << QByteArray("EL\r\n") << Cause::BalanceError << "EL";
        // A unit other than g, mg or kg ends the reading even while unstable, rather than waiting
        // for a stable weight that could not be taken.
        QTest::newRow("pounds") << QByteArray("S S 0.22 lb\r\n") << Cause::WrongUnit << "lb";
        QTest::newRow("pounds, unstable") << QByteArray("S D 0.22 lb\r\n") << Cause::WrongUnit << "lb";
        QTest::newRow("garbage") << QByteArray("hello\r\n") << Cause::Garbage << "hello";
    }
    void refusals()
    {
        QFETCH(QByteArray, answer);
        QFETCH(Cause, cause);
        QFETCH(QString, detail);
        Reading reading(settingsFor(Id::A));
        reading.reader.requestStableWeight();
        reading.transport.answer(answer);
        QCOMPARE(reading.failed.size(), 1);
        QCOMPARE(reading.failure().cause, cause);
        QCOMPARE(reading.failure().detail, detail);
        QCOMPARE(reading.weighed.size(), 0);
        QVERIFY(!reading.reader.busy());
        QVERIFY(!reading.transport.isOpen);
    }

    // After an unstable answer, the reader asks again only after a pause, hence the waits of up to
    // 10 s. The unstable answer cut across two reads still counts as one answer and causes exactly
    // one more request. All three requests are the same bytes.
    void unstableIsAskedAgainUntilStable()
    {
        Reading reading(settingsFor(Id::B));
        reading.reader.requestStableWeight();
        reading.transport.answer("+  123.56     \r\n");
        QTRY_COMPARE_WITH_TIMEOUT(reading.transport.sent.size(), 2, 10000);
        reading.transport.answer("+  123.");
        reading.transport.answer("57     \r\n");
        QTRY_COMPARE_WITH_TIMEOUT(reading.transport.sent.size(), 3, 10000);
        QCOMPARE(reading.weighed.size() + reading.failed.size(), 0);
        reading.transport.answer("+  123.58 g  \r\n");
        QCOMPARE(reading.weighed.size(), 1);
        QCOMPARE(reading.weighed.at(0).at(0).toDouble(), 123.58);
        QCOMPARE(reading.transport.sent, QList<QByteArray>(3, "\x1bP"));
    }

    void manyUnstableAnswersAskOnceAgain()
    {
        Reading reading(settingsFor(Id::E));
        reading.reader.requestStableWeight();
        // Three unstable answers arriving in one read cause a single further request, not three.
        reading.transport.answer("US,+001234.1  g\r\nUS,+001234.2  g\r\nUS,+001234.3  g\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(reading.transport.sent.size(), 2, 10000);
        reading.transport.answer("ST,+001234.4  g\r\n");
        // The stable answer to that request ends the reading without a third request.
        QCOMPARE(reading.transport.sent.size(), 2);
        QCOMPARE(reading.weighed.size(), 1);
    }

    void firstAnswerThatEndsTheReadingCounts()
    {
        Reading reading(settingsFor(Id::A));
        reading.reader.requestStableWeight();
        // Both answers come in one read; the stable weight ends the reading and the overload after
        // it is dropped.
        reading.transport.answer("S S 1 g\r\nS +\r\n");
        QCOMPARE(reading.weighed.size(), 1);
        QCOMPARE(reading.failed.size(), 0);
    }

    // No answer within 100 ms: a time-out not marked unstable, with the port closed again.
    void noAnswerTimesOut()
    {
        Reading reading(settingsFor(Id::A, 100));
        reading.reader.requestStableWeight();
        QVERIFY(reading.ended());
        QCOMPARE(reading.failed.size(), 1);
        QCOMPARE(reading.failure().cause, Cause::TimedOut);
        QVERIFY(!reading.failure().unstable);
        QVERIFY(!reading.transport.isOpen);
    }

    // One unstable answer and then silence until 300 ms: the time-out is marked unstable. No
    // request may be sent after the port was closed.
    void unstableUntilTheTimeOut()
    {
        Reading reading(settingsFor(Id::A, 300));
        reading.reader.requestStableWeight();
        reading.transport.answer("S D 99.1 g\r\n");
        QVERIFY(reading.ended());
        QCOMPARE(reading.failed.size(), 1);
        QCOMPARE(reading.failure().cause, Cause::TimedOut);
        QVERIFY(reading.failure().unstable);
        QCOMPARE(reading.transport.sentWhileClosed, 0);
    }

    // A lost port ends the reading at once, with the transport's reason as detail and the port
    // path.
    void portLost()
    {
        Reading reading(settingsFor(Id::A));
        reading.reader.requestStableWeight();
        reading.transport.pull("Input/output error");
        QCOMPARE(reading.failed.size(), 1);
        QCOMPARE(reading.failure().cause, Cause::Lost);
        QCOMPARE(reading.failure().detail, "Input/output error");
        QCOMPARE(reading.failure().port, "/dev/ttyUSB0");
        QVERIFY(!reading.reader.busy());
    }

    void noPort()
    {
        BalanceSettings settings = settingsFor(Id::A);
        // A port of only a space counts as no port at all.
        settings.line.port = " ";
        Reading reading(settings);
        reading.reader.requestStableWeight();
        QCOMPARE(reading.failed.size(), 0);   // reported from the event loop, not from within the request
        QVERIFY(reading.ended());
        QCOMPARE(reading.failure().cause, Cause::NoPort);
        QVERIFY(reading.transport.sent.isEmpty());
    }

    void portNotOpened()
    {
        Reading reading(settingsFor(Id::A));
        reading.transport.openError = "Permission denied";
        reading.reader.requestStableWeight();
        QCOMPARE(reading.failed.size(), 0);
        QVERIFY(reading.ended());
        QCOMPARE(reading.failure().cause, Cause::NotOpened);
        QCOMPARE(reading.failure().port, "/dev/ttyUSB0");
        QCOMPARE(reading.failure().detail, "Permission denied");
        QVERIFY(reading.transport.sent.isEmpty());
        QVERIFY(!reading.reader.busy());
    }

    // After "S I", the reader would ask again after a pause. Cancelling stops it and closes the
    // port. The late answer is ignored, and the wait of three times the pause plus the time-out
    // outlasts any pending request or time-out.
    void cancelSendsAndReportsNothing()
    {
        Reading reading(settingsFor(Id::A, 200));
        reading.reader.requestStableWeight();
        reading.transport.answer("S I\r\n");   // asks again after a pause, unless cancelled
        reading.reader.cancel();
        QVERIFY(!reading.reader.busy());
        QVERIFY(!reading.transport.isOpen);
        reading.transport.answer("S S 1 g\r\n");
        QTest::qWait(3 * (BalanceReader::askAgainMs + 200));
        QCOMPARE(reading.transport.sent.size(), 1);
        QCOMPARE(reading.weighed.size() + reading.failed.size(), 0);
    }

    // The failure for an empty port is still pending in the event loop when cancel() comes, and
    // must never arrive.
    void cancelBeforeAnEarlyFailure()
    {
        BalanceSettings settings = settingsFor(Id::A);
        settings.line.port.clear();
        Reading reading(settings);
        reading.reader.requestStableWeight();
        reading.reader.cancel();
        QTest::qWait(100);
        QCOMPARE(reading.failed.size(), 0);
    }

    // A request while busy sends nothing more. Once the first reading has ended, the next request
    // opens and sends again.
    void secondRequestWhileBusyIsIgnored()
    {
        Reading reading(settingsFor(Id::A));
        reading.reader.requestStableWeight();
        reading.reader.requestStableWeight();
        QCOMPARE(reading.transport.sent.size(), 1);
        reading.transport.answer("S S 2 g\r\n");
        QCOMPARE(reading.weighed.size(), 1);
        reading.reader.requestStableWeight();   // the next reading starts afresh
        QCOMPARE(reading.transport.sent.size(), 2);
        reading.transport.answer("S S 3 g\r\n");
        QCOMPARE(reading.weighed.size(), 2);
        QCOMPARE(reading.weighed.at(1).at(0).toDouble(), 3.0);
    }

    // The partial "S S 12" of the timed-out reading is dropped, so the next reading reads 5 g
    // instead of joining the two.
    void aCutLineOfAnEndedReadingIsForgotten()
    {
        Reading reading(settingsFor(Id::A, 100));
        reading.reader.requestStableWeight();
        reading.transport.answer("S S 12");
        QVERIFY(reading.ended());   // timed out
        reading.reader.requestStableWeight();
        reading.transport.answer("S S 5 g\r\n");
        QCOMPARE(reading.weighed.size(), 1);
        QCOMPARE(reading.weighed.at(0).at(0).toDouble(), 5.0);
    }

    // Each cause's message is checked with text(3) against the German column and text(1) against
    // the English one. The time-out text depends on the unstable flag, and garbage details appear
    // quoted as given.
    void failureTexts_data()
    {
        QTest::addColumn<Cause>("cause");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("unstable");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("no port") << Cause::NoPort << "" << false
            << "Für die Waage ist keine Schnittstelle eingestellt."
            << "No port is set for the balance.";
        QTest::newRow("not opened") << Cause::NotOpened << "Permission denied" << false
            << "Die Schnittstelle /dev/ttyUSB0 der Waage ließ sich nicht öffnen: Permission denied"
            << "The balance's port /dev/ttyUSB0 could not be opened: Permission denied";
        QTest::newRow("overload") << Cause::Overload << "" << false
            << "Die Waage ist überlastet."
            << "The balance is overloaded.";
        QTest::newRow("underload") << Cause::Underload << "" << false
            << "Die Waage meldet Unterlast (liegt die Waagschale auf?)."
            << "The balance reports underload (is the weighing pan in place?).";
        QTest::newRow("balance error") << Cause::BalanceError << "E11" << false
            << "Die Waage meldet den Fehler E11."
            << "The balance reports error E11.";
        QTest::newRow("wrong unit") << Cause::WrongUnit << "lb" << false
            << "Die Waage wiegt in „lb“; übernommen werden nur g, mg und kg."
            << "The balance weighs in \"lb\"; only g, mg and kg can be taken.";
        QTest::newRow("no answer") << Cause::TimedOut << "" << false
            << "Die Waage hat nicht rechtzeitig geantwortet."
            << "The balance did not answer in time.";
        QTest::newRow("never stable") << Cause::TimedOut << "" << true
            << "Die Waage ist nicht rechtzeitig zur Ruhe gekommen (kein stabiles Gewicht)."
            << "The balance did not come to a stable weight in time.";
        QTest::newRow("lost") << Cause::Lost << "Input/output error" << false
            << "Die Verbindung zur Waage an /dev/ttyUSB0 ist abgerissen (Kabel gezogen oder Waage ausgeschaltet?)."
            << "The connection to the balance on /dev/ttyUSB0 was lost (cable pulled or balance switched off?).";
        QTest::newRow("garbage") << Cause::Garbage << "\\xff@" << false
            << "Die Antwort der Waage ist unverständlich: „\\xff@“. "
               "Passen Befehlssatz und Schnittstelleneinstellungen zur Waage?"
            << "The balance's answer could not be read: \"\\xff@\". "
               "Do the command set and the line settings match the balance?";
    }
    void failureTexts()
    {
        QFETCH(Cause, cause);
        QFETCH(QString, detail);
        QFETCH(bool, unstable);
        QFETCH(QString, german);
        QFETCH(QString, english);
        BalanceFailure failure;
        failure.cause = cause;
        failure.detail = detail;
        failure.port = "/dev/ttyUSB0";
        failure.unstable = unstable;
        QCOMPARE(failure.text(3), german);
        QCOMPARE(failure.text(1), english);
    }

    // Every setting is saved under a key beginning with "Balance", the command set as its code and
    // the parity by name. Loading gives back each field as saved.
    void settingsKeptUnderBalanceKeys()
    {
        TestEnvironment environment;
        BalanceSettings settings;
        settings.commandSet = Id::B;
        settings.line.port = "/dev/pts/7";
        settings.line.baudRate = 1200;
        settings.line.dataBits = 7;
        settings.line.parity = SerialLine::Parity::Odd;
        settings.line.stopBits = 2;
        settings.line.flowControl = SerialLine::FlowControl::RtsCts;
        settings.timeoutMs = 2500;
        settings.save(environment);
        for (const QString& key : environment.settings.keys())
            QVERIFY2(key.startsWith("Balance"), qPrintable(key));
        QCOMPARE(environment.settings.value("BalancePort"), "/dev/pts/7");
        QCOMPARE(environment.settings.value("BalanceCommandSet"), "B");
        QCOMPARE(environment.settings.value("BalanceParity"), "Odd");

        const BalanceSettings loaded = BalanceSettings::load(environment);
        QCOMPARE(loaded.commandSet, Id::B);
        QCOMPARE(loaded.line.port, "/dev/pts/7");
        QCOMPARE(loaded.line.baudRate, 1200);
        QCOMPARE(loaded.line.dataBits, 7);
        QCOMPARE(loaded.line.parity, SerialLine::Parity::Odd);
        QCOMPARE(loaded.line.stopBits, 2);
        QCOMPARE(loaded.line.flowControl, SerialLine::FlowControl::RtsCts);
        QCOMPARE(loaded.timeoutMs, 2500);
    }

    // An empty environment gives command set A, no port, 9600 baud, XonXoff and the standard
    // time-out.
    void settingsMissingOrUnreadable()
    {
        TestEnvironment environment;
        BalanceSettings nothing = BalanceSettings::load(environment);
        QCOMPARE(nothing.commandSet, Id::A);
        QVERIFY(nothing.line.port.isEmpty());
        QCOMPARE(nothing.line.baudRate, 9600);
        QCOMPARE(nothing.line.flowControl, SerialLine::FlowControl::XonXoff);
        QCOMPARE(nothing.timeoutMs, BalanceSettings::standardTimeoutMs);

        // Only the command set is readable here. Every unreadable line value falls back to set E's
        // standard line, and the negative time-out to the standard one.
        environment.settings = {{"BalanceCommandSet", "E"}, {"BalanceBaudRate", "fast"}, {"BalanceDataBits", "9"},
                                {"BalanceParity", "Mark"}, {"BalanceStopBits", "0"}, {"BalanceTimeout", "-5"}};
        const BalanceSettings unreadable = BalanceSettings::load(environment);
        QCOMPARE(unreadable.commandSet, Id::E);   // the rest as set E's balances leave the factory
        QCOMPARE(unreadable.line.baudRate, 9600);
        QCOMPARE(unreadable.line.dataBits, 7);
        QCOMPARE(unreadable.line.parity, SerialLine::Parity::Even);
        QCOMPARE(unreadable.line.stopBits, 1);
        QCOMPARE(unreadable.timeoutMs, BalanceSettings::standardTimeoutMs);
    }
};

VALDOR_TEST_MAIN(BalanceReader_test)
#include "BalanceReader_test.moc"
