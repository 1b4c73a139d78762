// The five command sets of laboratory balances: what each asks, and what the
// parser makes of canned answer lines, delivered in the pieces a port
// delivers them in.
#include "BalanceCommandSet.h"
#include "TestMain.h"

#include <QTest>

using Id = BalanceCommandSet::Id;
// Registers Id with Qt's meta-type system, so the data tables can hold it in a column and QFETCH
// can read it back out.
Q_DECLARE_METATYPE(Id)

namespace {
// An answer as a table can hold it: "stable 100 g", "unstable 0", "overload",
// "error ES", "garbage XYZ".
QString described(const BalanceAnswer& answer)
{
    using Kind = BalanceAnswer::Kind;
    // The 'g' format with 12 significant digits drops trailing zeros. For example, 100.00 prints
    // as "100" and -2.50 as "-2.5", which is why the tables expect "stable 100 g". With an empty
    // unit, the weight ends in a space that trimmed() removes below, so value 0 with no unit reads
    // "unstable 0".
    const QString weight = QString::number(answer.value, 'g', 12) + " " + answer.unit;
    switch (answer.kind) {
    case Kind::Stable: return ("stable " + weight).trimmed();
    case Kind::Unstable: return ("unstable " + weight).trimmed();
    case Kind::Overload: return "overload";
    case Kind::Underload: return "underload";
    // Error and garbage carry the answer's detail instead of a weight. For garbage, the tables
    // show this is the unread line, with bytes that are not text written as \x escapes.
    case Kind::BalanceError: return "error " + answer.detail;
    case Kind::Garbage: return "garbage " + answer.detail;
    }
    // Reached only by a Kind value outside the enumerators, which then describes as an empty
    // string.
    return {};
}
}

class BalanceCommandSet_test : public QObject {
    Q_OBJECT

private slots:
    // The exact bytes each command set sends to ask for a weight. Sets A and E send the same
    // request.
    void request_data()
    {
        QTest::addColumn<Id>("id");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("A") << Id::A << QByteArray("S\r\n");
        QTest::newRow("B") << Id::B << QByteArray("\x1bP");
        QTest::newRow("C") << Id::C << QByteArray("s");
        QTest::newRow("D") << Id::D << QByteArray("SP\r\n");
        QTest::newRow("E") << Id::E << QByteArray("S\r\n");
    }
    void request()
    {
        QFETCH(Id, id);
        QFETCH(QByteArray, request);
        // A command set built from its id alone must already produce its request.
        QCOMPARE(BalanceCommandSet(id).request(), request);
    }

    // chunks: the reads as they come from the port; answers: what each read
    // completes, several joined by "; ", none empty.
    void take_data()
    {
        QTest::addColumn<Id>("id");
        // QList<QByteArray> and QStringList are already known to Qt's meta-type system, so unlike
        // Id they need no declaration.
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("answers");
        auto row = [](const char* name, Id id, const QList<QByteArray>& chunks, const QStringList& answers) {
            QTest::newRow(name) << id << chunks << answers;
        };
        // One byte more than the parser accepts as a line, and with no line end, so it must
        // overflow.
        const QByteArray endless(BalanceCommandSet::longestLine + 1, 'x');

        // In set A, "S S" is stable, "S D" and "S I" are unstable, "S +" and "S -" are overload
        // and underload, and two-letter E codes are errors. The unit is passed through as text,
        // not converted.
        row("A stable", Id::A, {"S S     100.00 g\r\n"}, {"stable 100 g"});
        row("A negative", Id::A, {"S S      -0.12 g\r\n"}, {"stable -0.12 g"});
        row("A milligrams", Id::A, {"S S     1234.5 mg\r\n"}, {"stable 1234.5 mg"});
        row("A kilograms", Id::A, {"S S     1.2345 kg\r\n"}, {"stable 1.2345 kg"});
        row("A dynamic", Id::A, {"S D      99.98 g\r\n"}, {"unstable 99.98 g"});
        row("A not yet stable", Id::A, {"S I\r\n"}, {"unstable 0"});
        row("A overload", Id::A, {"S +\r\n"}, {"overload"});
        row("A underload", Id::A, {"S -\r\n"}, {"underload"});
        row("A syntax error", Id::A, {"ES\r\n"}, {"error ES"});
        row("A transmission error", Id::A, {"ET\r\n"}, {"error ET"});
        row("A logical error", Id::A, {"EL\r\n"}, {"error EL"});
        row("A pounds", Id::A, {"S S       0.22 lb\r\n"}, {"stable 0.22 lb"});
        // A well-formed line that is not a weight answer, or a weight without a unit, is garbage
        // whose detail is the whole line.
        row("A another command's answer", Id::A, {"I4 A \"0123456789\"\r\n"}, {"garbage I4 A \"0123456789\""});
        row("A no unit", Id::A, {"S S 100.00\r\n"}, {"garbage S S 100.00"});
        row("A wrong line settings", Id::A, {"\xf3\x13\xff\r\n"}, {"garbage \\xf3\\x13\\xff"});
        // A chunk that completes no line adds an empty entry. The partial line is kept and joined
        // with the next chunk.
        row("A line cut in half", Id::A, {"S S     10", "0.00 g\r\n"}, {"", "stable 100 g"});
        // The CR alone already completes the first line, and the LF that opens the next read
        // starts nothing of its own.
        row("A cut between CR and LF", Id::A, {"S S 5 g\r", "\nS S 6 g\r\n"}, {"stable 5 g", "stable 6 g"});
        row("A two lines in one read", Id::A, {"S I\r\nS S      5.5 g\r\n"}, {"unstable 0; stable 5.5 g"});
        // Traced: the first 60 bytes complete nothing. The remaining bytes push the line past
        // longestLine, so it is given up as garbage, its detail cut to 40 characters plus an
        // ellipsis. The overflowed bytes are not carried on, so the next line reads cleanly.
        row("A line without end", Id::A, {endless.left(60), endless.mid(60), "S S 1 g\r\n"},
            {"", "garbage " + QString(40, 'x') + "…", "stable 1 g"});

        // In set B, a line with a unit is stable and one without is unstable. A leading "N" is
        // skipped, and the words High, Low and "Err" mean overload, underload and error.
        row("B stable", Id::B, {"+  123.56 g  \r\n"}, {"stable 123.56 g"});
        row("B with identification", Id::B, {"N     +  123.56 g  \r\n"}, {"stable 123.56 g"});
        row("B negative", Id::B, {"-    0.12 g  \r\n"}, {"stable -0.12 g"});
        row("B kilograms", Id::B, {"+   1.2345 kg \r\n"}, {"stable 1.2345 kg"});
        row("B unstable", Id::B, {"+  123.56     \r\n"}, {"unstable 123.56"});
        row("B overload", Id::B, {"    High     \r\n"}, {"overload"});
        row("B underload", Id::B, {"    Low      \r\n"}, {"underload"});
        row("B error", Id::B, {"  Err 101    \r\n"}, {"error 101"});
        row("B ounces", Id::B, {"+    4.36 oz \r\n"}, {"stable 4.36 oz"});
        // Set A's format given to set B is not understood.
        row("B another set's answer", Id::B, {"S S     100.00 g\r\n"}, {"garbage S S     100.00 g"});
        row("B line cut in half", Id::B, {"+  12", "3.56 g  \r\n"}, {"", "stable 123.56 g"});
        row("B two lines in one read", Id::B, {"+  123.56     \r\n+  123.57 g  \r\n"},
            {"unstable 123.56; stable 123.57 g"});

        // In set C, the sign follows "M" directly and a missing unit means unstable. "Error" alone
        // keeps the word as detail, while "Error 4" keeps only the code.
        row("C stable", Id::C, {"M+    123.45   g\r\n"}, {"stable 123.45 g"});
        row("C negative", Id::C, {"M-      0.12   g\r\n"}, {"stable -0.12 g"});
        row("C milligrams", Id::C, {"M+    1234.5  mg\r\n"}, {"stable 1234.5 mg"});
        row("C unstable", Id::C, {"M+    123.45    \r\n"}, {"unstable 123.45"});
        row("C error", Id::C, {"Error\r\n"}, {"error Error"});
        row("C error with code", Id::C, {"Error 4\r\n"}, {"error 4"});
        row("C pounds", Id::C, {"M+     12.34  lb\r\n"}, {"stable 12.34 lb"});
        row("C another set's answer", Id::C, {"ST,+001234.5  g\r\n"}, {"garbage ST,+001234.5  g"});
        row("C line cut in half", Id::C, {"M+    12", "3.45   g\r\n"}, {"", "stable 123.45 g"});
        row("C two lines in one read", Id::C, {"M+    123.45    \r\nM+    123.46   g\r\n"},
            {"unstable 123.45; stable 123.46 g"});

        // In set D, a trailing "?" marks an unstable weight. A missing unit is garbage here,
        // unlike B and C where it means unstable.
        row("D stable", Id::D, {"      0.01 g\r\n"}, {"stable 0.01 g"});
        row("D unstable", Id::D, {"      0.01 g ?\r\n"}, {"unstable 0.01 g"});
        row("D negative", Id::D, {"     -2.50 g\r\n"}, {"stable -2.5 g"});
        row("D kilograms", Id::D, {"     12.5 kg\r\n"}, {"stable 12.5 kg"});
        row("D error", Id::D, {"ES\r\n"}, {"error ES"});
        row("D ounces", Id::D, {"      1.50 oz\r\n"}, {"stable 1.5 oz"});
        row("D no unit", Id::D, {"      0.01\r\n"}, {"garbage       0.01"});
        row("D another set's answer", Id::D, {"M+    123.45   g\r\n"}, {"garbage M+    123.45   g"});
        row("D line cut in half", Id::D, {"     10", "0.00 g ?\r\n"}, {"", "unstable 100 g"});
        row("D two lines in one read", Id::D, {"    100.00 g ?\r\n    100.01 g\r\n"},
            {"unstable 100 g; stable 100.01 g"});

        // In set E, the two letters before the comma choose the kind. The sign after "OL" tells
        // overload from underload, "EC" carries the error code, and "QT" is a count whose unit
        // "PC" passes through.
        row("E stable", Id::E, {"ST,+001234.5  g\r\n"}, {"stable 1234.5 g"});
        row("E negative", Id::E, {"ST,-000012.3  g\r\n"}, {"stable -12.3 g"});
        row("E kilograms", Id::E, {"ST,+0001.2345 kg\r\n"}, {"stable 1.2345 kg"});
        row("E unstable", Id::E, {"US,+001234.1  g\r\n"}, {"unstable 1234.1 g"});
        row("E overload", Id::E, {"OL,+9999999E+19\r\n"}, {"overload"});
        row("E underload", Id::E, {"OL,-9999999E+19\r\n"}, {"underload"});
        row("E error", Id::E, {"EC,E11\r\n"}, {"error E11"});
        row("E count", Id::E, {"QT,+000123  PC\r\n"}, {"stable 123 PC"});
        row("E another set's answer", Id::E, {"S S     100.00 g\r\n"}, {"garbage S S     100.00 g"});
        row("E line cut in half", Id::E, {"ST,+0012", "34.5  g\r\n"}, {"", "stable 1234.5 g"});
        row("E two lines in one read", Id::E, {"US,+001234.1  g\r\nST,+001234.5  g\r\n"},
            {"unstable 1234.1 g; stable 1234.5 g"});
    }
    // All chunks go to one command set, so a line cut between reads carries over between take()
    // calls.
    void take()
    {
        QFETCH(Id, id);
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, answers);
        BalanceCommandSet commandSet(id);
        QStringList heard;
        for (const QByteArray& chunk : chunks) {
            QStringList completed;
            for (const BalanceAnswer& answer : commandSet.take(chunk))
                completed << described(answer);
            // Appended even when empty, so heard stays one entry per chunk, aligned with answers.
            heard << completed.join("; ");
        }
        QCOMPARE(heard, answers);
    }

    // Every byte value, cut in pieces of any length, is read as answers or
    // garbage; the next good line after it is read as it should be.
    void noiseThenAGoodLine_data()
    {
        QTest::addColumn<Id>("id");
        QTest::addColumn<QByteArray>("good");
        // Each set's own way of saying a stable 1.5 g.
        QTest::newRow("A") << Id::A << QByteArray("S S 1.5 g\r\n");
        QTest::newRow("B") << Id::B << QByteArray("+     1.5 g  \r\n");
        QTest::newRow("C") << Id::C << QByteArray("M+      1.5   g\r\n");
        QTest::newRow("D") << Id::D << QByteArray("       1.5 g\r\n");
        QTest::newRow("E") << Id::E << QByteArray("ST,+000001.5  g\r\n");
    }
    void noiseThenAGoodLine()
    {
        QFETCH(Id, id);
        QFETCH(QByteArray, good);
        QByteArray noise;
        // Three rounds of 256 bytes, each wrapping to its low 8 bits. Round 1 gives every byte
        // value in order, round 2 only even values (each twice), and round 3 every value again in
        // another order, 768 bytes in all.
        for (int round = 1; round <= 3; ++round)
            for (int code = 0; code < 256; ++code)
                noise += char(code * round);
        // Pieces from single bytes up to 1000, which is more than the whole noise and so delivers
        // it in one read.
        for (const int piece : {1, 7, 64, 1000}) {
            // A fresh command set per piece size, so no state from one size leaks into the next.
            BalanceCommandSet commandSet(id);
            for (qsizetype at = 0; at < noise.size(); at += piece)
                commandSet.take(noise.mid(at, piece));
            // The leading CR LF ends whatever partial line the noise left, so that remainder may
            // add garbage answers first. Only the last answer must be the good line.
            const QList<BalanceAnswer> answers = commandSet.take("\r\n" + good);
            QVERIFY(!answers.isEmpty());
            QCOMPARE(described(answers.last()), "stable 1.5 g");
        }
    }

    // reset() drops the buffered partial line, so the following line is read on its own.
    void resetForgetsACutLine()
    {
        BalanceCommandSet commandSet(Id::A);
        QVERIFY(commandSet.take("S S   12").isEmpty());
        commandSet.reset();
        const QList<BalanceAnswer> answers = commandSet.take("S S 5 g\r\n");
        QCOMPARE(answers.size(), 1);
        QCOMPARE(described(answers[0]), "stable 5 g");
    }

    void codes()
    {
        // Every id must survive the trip to its code and back.
        for (const Id id : BalanceCommandSet::all())
            QCOMPARE(BalanceCommandSet::fromCode(BalanceCommandSet::code(id)), id);
        QCOMPARE(BalanceCommandSet::code(Id::E), "E");
        // An unknown code and an empty one both give no id rather than a default.
        QCOMPARE(BalanceCommandSet::fromCode("F"), std::nullopt);
        QCOMPARE(BalanceCommandSet::fromCode(""), std::nullopt);
    }
};

VALDOR_TEST_MAIN(BalanceCommandSet_test)
#include "BalanceCommandSet_test.moc"
