// The results as CSV: header, quoting, numbers in their shortest exact form
// with a point whatever the separator of the locale, "-" cells empty.
#include "RecordValues.h"
#include "ResultsCsv.h"
#include "TestMain.h"

#include <QTest>
#include <charconv>

Q_DECLARE_METATYPE(Value)

namespace {
RecordValues record()
{
    RecordValues r;
    r.KEN = "B1";
    r.RHS = 2.65f;
    r.RHW = 1.0f;
    RecordValues::Specimen s;
    s.M1 = 118, s.M2 = 100, s.MC = 20.3f;
    s.massMissing = {false, false, false};
    s.D = Value(8.0f), s.H = Value(2.0f), s.V = Value(50.0f);
    s.W = 0.225f, s.RHD = 1.6f, s.RH = 1.96f, s.E = 0.65625006f, s.SR = 0.9085714f, s.RHSR = 1.9962264f,
    s.WSR = 0.24764153f;
    r.specimens = {s};
    return r;
}

QList<QByteArray> lines(const QByteArray& csv)
{
    QList<QByteArray> result = csv.split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}
}

class ResultsCsv_test : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so a test that changes the separator does not carry that
    // change into the next one.
    void cleanup() { Value::setDecimalSeparator(","); }

    void headerAndOneLinePerSpecimen()
    {
        // The separator is set to a comma, yet the expected line below still writes 20.3 and 1.6
        // with a point.
        Value::setDecimalSeparator(",");   // a German locale changes nothing
        QByteArray csv = ResultsCsv::header();
        // Each record yields one line per specimen, ended by "\r\n". W, Sr and w_sat are stored as
        // fractions and printed times 100: W 0.225 becomes 22.5 and Sr 0.9085714 becomes 90.85714.
        // The notes field stays empty when nothing is wrong, so each line ends with a comma.
        ResultsCsv::append(csv, record(), true);
        QCOMPARE(csv, QByteArray("code,no,m1_g,m2_g,mC_g,d_cm,h_cm,V_cm3,rho_d_g_cm3,w_pct,rho_g_cm3,e,Sr_pct,"
                                 "rho_sat_g_cm3,w_sat_pct,notes\r\n"
                                 "B1,0,118,100,20.3,8,2,50,1.6,22.5,1.96,0.65625006,90.85714,1.9962264,24.764153,\r\n"));
    }

    // Every number reads back as the very single-precision value stored
    // (percentages: the fraction times 100, rounded to single precision).
    void numbersRoundTrip()
    {
        RecordValues r = record();
        r.specimens[0].M1 = 0.1f + 1e-7f;
        r.specimens[0].RHD = 1.0f / 3;
        r.specimens[0].SR = 1e-8f;
        QByteArray csv;
        ResultsCsv::append(csv, r, true);
        // lines() splits on '\n' only, so the "\r" of the CSV line end is still on the line.
        // trimmed() removes it before the cells are split.
        const QList<QByteArray> cells = lines(csv).first().trimmed().split(',');
        // std::from_chars reads with a point regardless of locale. The value stays 0 if a cell
        // does not parse.
        const auto parsed = [&](int column) {
            float value = 0;
            std::from_chars(cells[column].constData(), cells[column].constData() + cells[column].size(), value);
            return value;
        };
        QCOMPARE(parsed(2), r.specimens[0].M1);
        QCOMPARE(parsed(8), r.specimens[0].RHD);
        QCOMPARE(parsed(12), float(double(r.specimens[0].SR) * 100));
        // 1e-8 times 100 gives 1e-6, and the shortest exact form of that float uses an exponent
        // rather than a long string of zeros.
        QCOMPARE(cells[12], QByteArray("1e-06"));
    }

    // As on the sheet: no volume, no densities; no grain density, no void
    // ratio and saturation; a diameter or height of 0 is "-".
    void cellsTheSheetShowsAsDashAreEmpty_data()
    {
        QTest::addColumn<float>("rhoS");
        QTest::addColumn<Value>("volume");
        QTest::addColumn<Value>("diameter");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("volume 0") << 2.65f << Value(0.0f) << Value(8.0f)
                                  << QByteArray("B1,0,118,100,20.3,8,2,,,22.5,,,,,,volume 0 or less");
        QTest::newRow("volume Null") << 2.65f << Value::null() << Value(8.0f)
                                     << QByteArray("B1,0,118,100,20.3,8,2,,,22.5,,,,,,");
        QTest::newRow("grain density 0") << 0.0f << Value(50.0f) << Value(8.0f)
                                         << QByteArray("B1,0,118,100,20.3,8,2,50,1.6,22.5,1.96,,,,,grain density 0 or less");
        QTest::newRow("diameter 0") << 2.65f << Value(50.0f) << Value(0.0f)
                                    << QByteArray("B1,0,118,100,20.3,,2,50,1.6,22.5,1.96,0.65625006,90.85714,"
                                                  "1.9962264,24.764153,");
        QTest::newRow("diameter Null") << 2.65f << Value(50.0f) << Value::null()
                                       << QByteArray("B1,0,118,100,20.3,,2,50,1.6,22.5,1.96,0.65625006,90.85714,"
                                                     "1.9962264,24.764153,");
    }

    void cellsTheSheetShowsAsDashAreEmpty()
    {
        QFETCH(float, rhoS);
        QFETCH(Value, volume);
        QFETCH(Value, diameter);
        QFETCH(QByteArray, line);
        RecordValues r = record();
        r.RHS = rhoS;
        r.specimens[0].V = volume;
        r.specimens[0].D = diameter;
        QByteArray csv;
        ResultsCsv::append(csv, r, true);
        QCOMPARE(csv, line + "\r\n");
    }

    void textsWithCommaQuoteOrLineBreakAreQuoted_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("field");
        // An apostrophe inside the text is neither quoted nor prefixed; only a leading formula
        // character gets a leading quote.
        QTest::newRow("plain") << "O'Brien" << QByteArray("O'Brien,");
        QTest::newRow("comma") << "B1,2" << QByteArray("\"B1,2\",");
        QTest::newRow("quote") << "B\"1" << QByteArray("\"B\"\"1\",");
        QTest::newRow("line break") << "B\n1" << QByteArray("\"B\n1\",");
        QTest::newRow("umlaut") << QString("Bö") << QString("Bö,").toUtf8();
        // What a spreadsheet would take for a formula gets a leading quote.
        QTest::newRow("equals sign") << "=1+2" << QByteArray("'=1+2,");
        QTest::newRow("plus") << "+B1" << QByteArray("'+B1,");
        QTest::newRow("minus") << "-B1" << QByteArray("'-B1,");
        QTest::newRow("at sign") << "@B1" << QByteArray("'@B1,");
        QTest::newRow("tab") << "\tB1" << QByteArray("'\tB1,");
        // A leading carriage return gets the leading quote, and the whole field is also
        // double-quoted.
        QTest::newRow("carriage return") << "\rB1" << QByteArray("\"'\rB1\",");
        // Signs after the first character leave the field as it is.
        QTest::newRow("sign inside") << "B-1=2" << QByteArray("B-1=2,");
    }

    void textsWithCommaQuoteOrLineBreakAreQuoted()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, field);
        RecordValues r = record();
        r.KEN = code;
        QByteArray csv;
        ResultsCsv::append(csv, r, true);
        // On failure the whole CSV is printed, so the actual first field can be seen.
        QVERIFY2(csv.startsWith(field), csv.constData());
    }

    void notesOfASpecimenShareItsLastField()
    {
        RecordValues r = record();
        r.specimens[0].M2 = 120;
        r.specimens[0].W = -0.2f;
        QByteArray csv;
        // With false, two notes of one specimen are joined by "; " in the last field.
        ResultsCsv::append(csv, r, false);
        QVERIFY2(csv.endsWith(",m2 größer als m1; Wassergehalt unter 0\r\n"), csv.constData());
    }
};

VALDOR_TEST_MAIN(ResultsCsv_test)
#include "ResultsCsv_test.moc"
