// The markup parser's plain text and symbol numbers: defined for any input,
// and linear in the text's length.
#include "TestMain.h"
#include "TextMarkup.h"
#include "RuntimeError.h"

#include <QTest>

class TextMarkup_test : public QObject {
    Q_OBJECT

private slots:
    void symbolNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        // The fraction is cut toward zero: 2.9 gives 2 and -0.5 gives 0. Negative results, values
        // above 255, and values beyond int give -1.
        QTest::newRow("symbol") << "5" << 5;
        QTest::newRow("fraction cut off") << "2.9" << 2;
        QTest::newRow("small negative") << "-0.5" << 0;
        QTest::newRow("negative") << "-3" << -1;
        QTest::newRow("beyond int") << "1e300" << -1;
        QTest::newRow("beyond int, negative") << "-1e300" << -1;
        QTest::newRow("largest") << "255" << 255;
        QTest::newRow("beyond the largest") << "256" << -1;
    }
    void symbolNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(TextMarkup::symbolNumber(text), number);
    }

    void symbolThatIsNoNumberIsATypeMismatch()
    {
        try {
            // Text that is not a number throws TypeMismatch instead of returning -1.
            TextMarkup::symbolNumber("x");
            QFAIL("no error");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), long(RuntimeError::TypeMismatch));
        }
    }

    void plainTextOfALongText()
    {
        // 1.8 million characters, 260 000 tags.
        QString text, plain;
        // Each pass adds 14 characters and two tags, so 130000 passes give about 1.8 million
        // characters. The plain text keeps only what lies between the tags.
        for (int i = 0; i < 130000; ++i) {
            text += "{g,1}r{t,2}wx-";
            plain += "rwx-";
        }
        // The unclosed "{open" at the end is dropped instead of kept.
        text += "tail{open";
        plain += "tail";
        QCOMPARE(TextMarkup::plainText(text), plain);
        // A single tag after a long run of text must be removed too.
        QCOMPARE(TextMarkup::plainText(QString(1800000, 'a') + "{x}b"), QString(1800000, 'a') + "b");
    }
};

VALDOR_TEST_MAIN(TextMarkup_test)
#include "TextMarkup_test.moc"
