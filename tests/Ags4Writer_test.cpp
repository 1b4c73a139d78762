// The AGS4 writer: numbers to a number of decimals or significant figures,
// rounded half away from zero from their shortest form; quoting, ASCII and
// CR LF line ends; a group's descriptor rows.
#include "Ags4Dictionary.h"
#include "Ags4Writer.h"
#include "TestMain.h"

#include <QTest>
#include <limits>

using Format = Ags4Writer::Format;

class Ags4Writer_test : public QObject {
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("2DP plain") << 1.6f << "2DP" << QByteArray("1.60");
        // 1.005f is stored just below 1.005, yet rounds to 1.01. Rounding starts from the shortest
        // decimal form "1.005", not from the binary value.
        QTest::newRow("2DP half up") << 1.005f << "2DP" << QByteArray("1.01");
        QTest::newRow("2DP half away from zero") << -1.005f << "2DP" << QByteArray("-1.01");
        QTest::newRow("2DP below half") << 1.0049f << "2DP" << QByteArray("1.00");
        // The carry adds a digit before the point: 9.995 becomes 10.00.
        QTest::newRow("2DP carry") << 9.995f << "2DP" << QByteArray("10.00");
        QTest::newRow("2DP small") << 0.005f << "2DP" << QByteArray("0.01");
        QTest::newRow("2DP tiny") << 0.0004f << "2DP" << QByteArray("0.00");
        // Rounding a negative value to zero writes no minus sign.
        QTest::newRow("2DP negative to zero") << -0.004f << "2DP" << QByteArray("0.00");
        QTest::newRow("2DP zero") << 0.0f << "2DP" << QByteArray("0.00");
        QTest::newRow("2DP large") << 523145.0f << "2DP" << QByteArray("523145.00");
        QTest::newRow("0DP half") << 2.5f << "0DP" << QByteArray("3");
        QTest::newRow("0DP negative half") << -2.5f << "0DP" << QByteArray("-3");
        QTest::newRow("1DP") << 90.41594f << "1DP" << QByteArray("90.4");
        QTest::newRow("3DP") << 0.63877916f << "3DP" << QByteArray("0.639");
        QTest::newRow("3SF") << 0.63877916f << "3SF" << QByteArray("0.639");
        // Three significant figures of 1234.5 are 123, and the remaining integer places are filled
        // with zero, giving 1230.
        QTest::newRow("3SF large") << 1234.5f << "3SF" << QByteArray("1230");
        // The count starts at the first nonzero digit, so 0.0125 keeps "12" and rounds half away
        // from zero to 0.013.
        QTest::newRow("2SF half") << 0.0125f << "2SF" << QByteArray("0.013");
        // After the carry, 10.0 still has three significant figures, so one fewer decimal is
        // written.
        QTest::newRow("3SF carry") << 9.996f << "3SF" << QByteArray("10.0");
        QTest::newRow("3SF padded") << 0.5f << "3SF" << QByteArray("0.500");
        // Zero to three significant figures is written with two decimals.
        QTest::newRow("3SF zero") << 0.0f << "3SF" << QByteArray("0.00");
        // A value that is not finite is written as empty bytes.
        QTest::newRow("not finite") << std::numeric_limits<float>::infinity() << "2DP" << QByteArray();
    }

    void numbers()
    {
        QFETCH(float, value);
        QFETCH(QString, type);
        QFETCH(QByteArray, written);
        Format format;
        // Only number types parse into a format; typesWithoutFormat shows the types that are
        // refused, among them 0SF.
        QVERIFY(Format::of(type, format));
        QCOMPARE(Ags4Writer::formatted(value, format), written);
    }

    void typesWithoutFormat()
    {
        Format format;
        for (const char* type : {"X", "PA", "DT", "ID", "XN", "0SF"})
            QVERIFY2(!Format::of(type, format), type);
    }

    void asciiOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ascii");
        // Umlauts expand to two letters and ß to "ss", while "³" and "°" become "3" and "deg".
        QTest::newRow("umlauts") << QString::fromUtf8("Ton, weich, Bohrung B1 3,2 m, Größe Übel") << "Ton, weich, Bohrung B1 3,2 m, Groesse Uebel";
        QTest::newRow("units") << QString::fromUtf8("g/cm³ bei 20 °C") << "g/cm3 bei 20 degC";
        QTest::newRow("accents") << QString::fromUtf8("Café") << "Cafe";
        // Greek rho is spelled out; characters with no mapping, and control characters such as
        // tab, become "?".
        QTest::newRow("other") << QString::fromUtf8("ρ ≈ 2") << "rho ? 2";
        QTest::newRow("tab") << QString("a\tb") << "a?b";
    }

    void asciiOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, ascii);
        QCOMPARE(Ags4Writer::toAscii(text), ascii);
    }

    void groupsQuotingAndLineEnds()
    {
        const Ags4Group* proj = Ags4Dictionary::standard().group("PROJ");
        Ags4Writer out;
        // Writes the GROUP, HEADING, UNIT and TYPE lines from the dictionary headings passed in,
        // in the given order.
        out.group("PROJ", {&proj->headings[0], &proj->headings[1]});
        out.beginRow();
        // A quote inside a value is doubled within the quoted field.
        out.text("P\"1\"");
        out.text(QString::fromUtf8("Straße"));
        out.endRow();
        // A second group starts with a blank line before its GROUP line; no blank line follows the
        // last row.
        out.group("PROJ", {&proj->headings[0]});
        out.beginRow();
        // An empty value is written as a pair of quotes.
        out.empty();
        out.endRow();
        QCOMPARE(out.bytes(), QByteArray("\"GROUP\",\"PROJ\"\r\n"
                                         "\"HEADING\",\"PROJ_ID\",\"PROJ_NAME\"\r\n"
                                         "\"UNIT\",\"\",\"\"\r\n"
                                         "\"TYPE\",\"ID\",\"X\"\r\n"
                                         "\"DATA\",\"P\"\"1\"\"\",\"Strasse\"\r\n"
                                         "\r\n"
                                         "\"GROUP\",\"PROJ\"\r\n"
                                         "\"HEADING\",\"PROJ_ID\"\r\n"
                                         "\"UNIT\",\"\"\r\n"
                                         "\"TYPE\",\"ID\"\r\n"
                                         "\"DATA\",\"\"\r\n"));
    }
};

VALDOR_TEST_MAIN(Ags4Writer_test)
#include "Ags4Writer_test.moc"
