// Plausibility notes: one case per rule on an otherwise plausible specimen,
// and the line under a result sheet's table.
#include "PlausibilityNotes.h"
#include "RecordValues.h"
#include "TestMain.h"

#include <QTest>
#include <functional>

namespace {
using Change = std::function<void(RecordValues&, RecordValues::Specimen&)>;

// The worked example: m1 118, m2 100, mC 20, V 50, grain density 2.65.
RecordValues plausible()
{
    // The stored values agree with the masses: W 0.225 is (118 − 100) / (100 − 20), RHD 1.6 is 80
    // / 50, RH 1.96 is 1.6 · 1.225, and E 0.65625 is 2.65 / 1.6 − 1.
    RecordValues record;
    record.ID = 5;
    record.KEN = "B5";
    record.RHS = 2.65f;
    record.RHW = 1.0f;
    RecordValues::Specimen s;
    s.M1 = 118, s.M2 = 100, s.MC = 20;
    // No mass flagged as missing, so no "empty, read as 0" note can come up.
    s.massMissing = {false, false, false};
    s.D = Value(8.0f), s.H = Value(2.0f), s.V = Value(50.0f);
    s.W = 0.225f, s.RHD = 1.6f, s.RH = 1.96f, s.E = 0.65625f, s.SR = 0.90857f, s.RHSR = 1.99623f, s.WSR = 0.24764f;
    // Three equal specimens, so indices 0 to 2 exist and a change to one shows whether its note
    // stays on that specimen.
    record.specimens = {s, s, s};
    return record;
}
}
// Needed so that QTest::addColumn<Change> and QFETCH accept the std::function type as a data
// column.
Q_DECLARE_METATYPE(Change)

class PlausibilityNotes_test : public QObject {
    Q_OBJECT

private slots:
    void plausibleSpecimenHasNoNote()
    {
        const RecordValues record = plausible();
        // The last argument chooses the language: false gives the German text, true the English
        // one, as eachRule checks.
        QVERIFY(PlausibilityNotes::forSpecimen(record, 1, false).isEmpty());
        QVERIFY(PlausibilityNotes::sheetLine(std::span(&record, 1), false).isEmpty());
    }

    void eachRule_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        using R = RecordValues;
        using S = RecordValues::Specimen;
        // 1.0001 lies just above 1, while the plausible 0.90857 gives no note, so the limit sits
        // at exactly 1.
        QTest::newRow("Sr above 100 %") << Change([](R&, S& s) { s.SR = 1.0001f; })
                                        << "Sr über 100 %" << "Sr above 100 %";
        QTest::newRow("water content below 0") << Change([](R&, S& s) { s.W = -0.01f; })
                                               << "Wassergehalt unter 0" << "water content below 0";
        // Both masses change, since m2 110 would otherwise stay below the plausible m1 of 118.
        QTest::newRow("m2 above m1") << Change([](R&, S& s) { s.M2 = 110, s.M1 = 109; })
                                     << "m2 größer als m1" << "m2 above m1";
        // Equal already counts: mC 100 against m2 100 gives the same note as mC 101.
        QTest::newRow("mC equal to m2") << Change([](R&, S& s) { s.MC = 100; })
                                        << "mC nicht kleiner als m2" << "mC not below m2";
        QTest::newRow("mC above m2") << Change([](R&, S& s) { s.MC = 101; })
                                     << "mC nicht kleiner als m2" << "mC not below m2";
        QTest::newRow("volume 0") << Change([](R&, S& s) { s.V = Value(0.0f); })
                                  << "Volumen 0 oder kleiner" << "volume 0 or less";
        // RHD and RH take the values V −1 gives (80 / −1 = −80, −80 · 1.225 = −98), and the row
        // still expects the volume note alone.
        QTest::newRow("volume below 0") << Change([](R&, S& s) { s.V = Value(-1.0f), s.RHD = -80, s.RH = -98; })
                                        << "Volumen 0 oder kleiner" << "volume 0 or less";
        // The grain density is the record's, so this note and the next reach all three specimens.
        QTest::newRow("grain density 0") << Change([](R& r, S&) { r.RHS = 0; })
                                         << "Korndichte 0 oder kleiner" << "grain density 0 or less";
        QTest::newRow("grain density below 0") << Change([](R& r, S&) { r.RHS = -2.65f; })
                                               << "Korndichte 0 oder kleiner" << "grain density 0 or less";
        QTest::newRow("dry density above grain density") << Change([](R&, S& s) { s.RHD = 2.66f; })
                                                         << "Trockendichte über Korndichte"
                                                         << "dry density above grain density";
        // M1 keeps its 118, so the note comes from the flag alone, not from the value.
        QTest::newRow("m1 Null") << Change([](R&, S& s) { s.massMissing[0] = true, s.M1 = 118; })
                                 << "m1 leer, als 0 gelesen" << "m1 empty, read as 0";
        QTest::newRow("mC Null") << Change([](R&, S& s) { s.massMissing[2] = true, s.MC = 20; })
                                 << "mC leer, als 0 gelesen" << "mC empty, read as 0";
    }

    // Every rule alone gives its own note, on that specimen only (the grain
    // density belongs to the record: all specimens).
    void eachRule()
    {
        QFETCH(Change, change);
        QFETCH(QString, german);
        QFETCH(QString, english);
        RecordValues record = plausible();
        // Only specimen 1 changes; specimens 0 and 2 stay plausible.
        change(record, record.specimens[1]);
        QCOMPARE(PlausibilityNotes::forSpecimen(record, 1, false), QStringList{german});
        QCOMPARE(PlausibilityNotes::forSpecimen(record, 1, true), QStringList{english});
        // A grain density of 0 or less marks the whole record, so specimen 0 also gets a note and
        // the sheet line names the range 0–2 instead of 1.
        const bool wholeRecord = record.RHS <= 0;
        QCOMPARE(PlausibilityNotes::forSpecimen(record, 0, false).isEmpty(), !wholeRecord);
        // With a single record the line gives only the numbers, without the record's code.
        QCOMPARE(PlausibilityNotes::sheetLine(std::span(&record, 1), false),
                 "Hinweis: " + german + " bei Lfd. Nr. " + (wholeRecord ? "0\u20132" : "1"));
        QCOMPARE(PlausibilityNotes::sheetLine(std::span(&record, 1), true),
                 "Note: " + english + " in no. " + (wholeRecord ? "0\u20132" : "1"));
    }

    // Without a volume nothing depends on it: no density or saturation note,
    // and an empty volume is no volume of 0.
    void withoutVolumeOnlyTheWaterContentCounts()
    {
        RecordValues record = plausible();
        RecordValues::Specimen& s = record.specimens[1];
        s.V = Value::null();
        // These values would raise the density and Sr notes if a volume were set.
        s.RHD = 9, s.SR = 5;   // left over: the sheet does not show them
        QVERIFY(PlausibilityNotes::forSpecimen(record, 1, true).isEmpty());
    }

    void severalNotesOnOneSpecimenInTheirOrder()
    {
        RecordValues record = plausible();
        RecordValues::Specimen& s = record.specimens[2];
        // The assignment order differs from the expected order, so the notes keep an order of
        // their own, not the order of the changes.
        s.M2 = 120, s.W = -0.02f, s.SR = 1.2f;
        QCOMPARE(PlausibilityNotes::forSpecimen(record, 2, true),
                 QStringList({"m2 above m1", "water content below 0", "Sr above 100 %"}));
    }

    void sheetLineNamesRecordsWhenThereAreSeveral()
    {
        std::vector<RecordValues> records{plausible(), plausible()};
        records[1].KEN = "B7";
        records[0].specimens[0].SR = 1.1f;
        records[0].specimens[2].SR = 1.1f;
        records[1].specimens[1].SR = 1.1f;
        records[1].specimens[2].W = -1;
        // Each note groups its records in turn: numbers joined by ", ", records by " and ", notes
        // by "; ".
        QCOMPARE(PlausibilityNotes::sheetLine(records, true),
                 "Note: Sr above 100 % in B5 no. 0, 2 and B7 no. 1; water content below 0 in B7 no. 2");
    }

    void longLineEndsInDots()
    {
        RecordValues record = plausible();
        // 200 specimens, with every even one above 100 %, give 100 numbers, far more than one line
        // holds.
        record.specimens.resize(200, record.specimens[0]);
        for (std::size_t i = 0; i < record.specimens.size(); i += 2)
            record.specimens[i].SR = 1.1f;
        const QString line = PlausibilityNotes::sheetLine(std::span(&record, 1), true);
        QVERIFY(line.startsWith("Note: Sr above 100 % in no. 0, 2, 4, 6"));
        QVERIFY(line.endsWith(" ..."));
        // The cut line, " ..." included, is exactly 150 characters long.
        QCOMPARE(line.size(), 150);
    }
};

VALDOR_TEST_MAIN(PlausibilityNotes_test)
#include "PlausibilityNotes_test.moc"
