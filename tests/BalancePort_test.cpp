// The balance through a real serial port: a pseudo-terminal pair whose master
// side plays the balance of each command set, the reader opening the slave by
// its path through Qt SerialPort.
#include "BalanceReader.h"
#include "PtyBalance.h"
#include "QtSerialTransport.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

using Cause = BalanceFailure::Cause;
using Id = BalanceCommandSet::Id;
// Registers Id with Qt's meta-type system for the data table's column.
Q_DECLARE_METATYPE(Id)

namespace {
// A reading from the pseudo-terminal's balance, with spies on its outcome.
struct PortReading {
    // Members are built in declaration order: balance, then transport, then reader. So the
    // pseudo-terminal exists and has a path when settings() runs in the reader's initializer. The
    // spies come after the reader they watch.
    PortReading(Id id, int timeoutMs) : balance(BalanceCommandSet::request(id)), reader(settings(id, timeoutMs), transport)
    {
    }
    // Starts from the command set's standard line settings and swaps in only the pseudo-terminal's
    // path, so the port opens with that set's own data bits, parity and flow control.
    BalanceSettings settings(Id id, int timeoutMs) const
    {
        BalanceSettings result;
        result.commandSet = id;
        result.line = BalanceCommandSet::standardLine(id);
        result.line.port = balance.port();
        result.timeoutMs = timeoutMs;
        return result;
    }

    PtyBalance balance;
    QtSerialTransport transport;
    BalanceReader reader;
    QSignalSpy weighed{&reader, &BalanceReader::weighed};
    QSignalSpy failed{&reader, &BalanceReader::failed};

    // Waits up to 20 s for either signal. A false result makes the caller's QVERIFY fail instead
    // of hanging.
    bool ended() { return QTest::qWaitFor([this] { return weighed.size() + failed.size() > 0; }, 20000); }
    // Reads the first argument of the first failed emission, so it may be called only after failed
    // has recorded one.
    BalanceFailure failure() const { return failed.at(0).at(0).value<BalanceFailure>(); }
};
}

class BalancePort_test : public QObject {
    Q_OBJECT

private slots:
    void commandSets_data()
    {
        QTest::addColumn<Id>("id");
        QTest::addColumn<QByteArray>("unstable");
        QTest::addColumn<QByteArray>("stable");
        QTest::addColumn<double>("grams");
        // The stable answers are converted to grams. For example, 1234.5 mg in row C becomes
        // 1.2345 g and 0.503 kg in row D becomes 503 g.
        QTest::newRow("A") << Id::A << QByteArray("S D     100.12 g\r\n") << QByteArray("S S     100.14 g\r\n")
                           << 100.14;
        QTest::newRow("B") << Id::B << QByteArray("+  123.56     \r\n") << QByteArray("+  123.58 g  \r\n")
                           << 123.58;
        QTest::newRow("C") << Id::C << QByteArray("M+    1234.5    \r\n") << QByteArray("M+    1234.5  mg\r\n")
                           << 1.2345;
        QTest::newRow("D") << Id::D << QByteArray("     0.502 kg ?\r\n") << QByteArray("     0.503 kg\r\n")
                           << 503.0;
        QTest::newRow("E") << Id::E << QByteArray("US,+001234.1  g\r\n") << QByteArray("ST,+001234.5  g\r\n")
                           << 1234.5;
    }

    void commandSets()
    {
        QFETCH(Id, id);
        QFETCH(QByteArray, unstable);
        QFETCH(QByteArray, stable);
        QFETCH(double, grams);

        // A stable weight at once.
        {
            // Each block destroys its PortReading, pseudo-terminal included, before the next case
            // opens a fresh one.
            PortReading reading(id, 10000);
            reading.balance.answer({stable});
            reading.reader.requestStableWeight();
            QVERIFY(reading.ended());
            QCOMPARE(reading.failed.size(), 0);
            QCOMPARE(reading.weighed.at(0).at(0).toDouble(), grams);
            QCOMPARE(reading.balance.requests(), 1);
        }
        // Unstable twice, then stable: asked three times.
        {
            PortReading reading(id, 10000);
            reading.balance.answer({unstable, unstable, stable});
            reading.reader.requestStableWeight();
            QVERIFY(reading.ended());
            QCOMPARE(reading.failed.size(), 0);
            QCOMPARE(reading.weighed.at(0).at(0).toDouble(), grams);
            QCOMPARE(reading.balance.requests(), 3);
        }
        // No answer: a failure after the time-out.
        {
            // A 200 ms time-out with no answers given. Since no unstable answer ever arrived, the
            // failure is not marked unstable.
            PortReading reading(id, 200);
            reading.reader.requestStableWeight();
            QVERIFY(reading.ended());
            QCOMPARE(reading.weighed.size(), 0);
            QCOMPARE(reading.failure().cause, Cause::TimedOut);
            QVERIFY(!reading.failure().unstable);
        }
        // The line goes while the reader waits: lost, long before the time-out.
        {
            // A 60 s time-out, which ended()'s 20 s wait could not outlast, so only the hang-up
            // can end this reading in time.
            PortReading reading(id, 60000);
            reading.balance.hangUpOnRequest = true;
            reading.reader.requestStableWeight();
            QVERIFY(reading.ended());
            QVERIFY(reading.balance.hungUp());
            QCOMPARE(reading.weighed.size(), 0);
            QCOMPARE(reading.failure().cause, Cause::Lost);
            QCOMPARE(reading.failure().port, reading.balance.port());
            // After a lost line, the reader is idle again and ready for another request.
            QVERIFY(!reading.reader.busy());
        }
    }

    // A path that does not exist must fail as NotOpened. The detail comes from the port and must
    // not be empty, and the English text embeds the path.
    void portThatCannotBeOpened()
    {
        QtSerialTransport transport;
        BalanceSettings settings;
        settings.line.port = "/dev/no-such-balance";
        BalanceReader reader(settings, transport);
        QSignalSpy failed(&reader, &BalanceReader::failed);
        reader.requestStableWeight();
        QVERIFY(failed.wait(10000));
        const BalanceFailure failure = failed.at(0).at(0).value<BalanceFailure>();
        QCOMPARE(failure.cause, Cause::NotOpened);
        QCOMPARE(failure.port, "/dev/no-such-balance");
        QVERIFY(!failure.detail.isEmpty());
        QVERIFY2(failure.text(1).startsWith("The balance's port /dev/no-such-balance could not be opened: "),
                 qPrintable(failure.text(1)));
    }

    void lineSettingsThatCannotBe_data()
    {
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<QString>("error");
        QTest::newRow("nine data bits") << 9 << 1 << "9 data bits are not possible";
        QTest::newRow("three stop bits") << 8 << 3 << "3 stop bits are not possible";
    }
    // Impossible data or stop bits make open() fail with a reason before any port is used. The
    // same transport then opens with 8 data bits and 1 stop bit, so a refused open leaves it
    // reusable.
    void lineSettingsThatCannotBe()
    {
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        QFETCH(QString, error);
        PtyBalance balance(BalanceCommandSet::request(Id::A));
        SerialLine line;
        line.port = balance.port();
        line.dataBits = dataBits;
        line.stopBits = stopBits;
        QtSerialTransport transport;
        QString reason;
        QVERIFY(!transport.open(line, reason));
        QCOMPARE(reason, error);
        line.dataBits = 8;
        line.stopBits = 1;
        QVERIFY(transport.open(line, reason));
    }

    void availablePortsArePaths()
    {
        // Every port offered for choice is a device path.
        for (const QString& port : QtSerialTransport::availablePorts())
            QVERIFY2(port.startsWith("/dev/"), qPrintable(port));
    }

    // The balance has two answers queued. The second request must reopen the port after the first
    // reading closed it, and gets the second answer, 2 g.
    void portOpensAgainAfterAReading()
    {
        PortReading reading(Id::A, 10000);
        reading.balance.answer({"S S 1 g\r\n", "S S 2 g\r\n"});
        reading.reader.requestStableWeight();
        QVERIFY(reading.ended());
        reading.reader.requestStableWeight();
        QVERIFY(QTest::qWaitFor([&] { return reading.weighed.size() == 2; }, 20000));
        QCOMPARE(reading.weighed.at(1).at(0).toDouble(), 2.0);
        QCOMPARE(reading.failed.size(), 0);
    }
};

VALDOR_TEST_MAIN(BalancePort_test)
#include "BalancePort_test.moc"
