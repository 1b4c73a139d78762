// PrinterSurface as a PDF file: a document the disk took whole stays; one
// cut short (the PDF writer reports no short write) is a failure, and the
// file goes. Writes are cut short by a file size limit, as on a full disk.
#include "FileSizeLimit.h"
#include "PdfText.h"
#include "PrinterSurface.h"
#include "TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class PrinterSurface_test : public QObject {
    Q_OBJECT

    // Ten sheets of text and lines, as a result page prints them (some 30 KB).
    static void printSheets(PrinterSurface& printer)
    {
        printer.setScaleMode(DrawingSurface::Millimeter);
        printer.setOrientation(PrinterSurface::Landscape);
        for (int sheet = 0; sheet < 10; ++sheet) {
            if (printer.hasOutput())
                printer.newPage();
            for (int row = 0; row < 40; ++row) {
                printer.setCurrentX(15);
                printer.setCurrentY(20 + 4 * row);
                printer.print(QString("Blatt %1, Zeile %2: 1,646 2,650 22,50").arg(sheet).arg(row));
                printer.line(15, 23 + 4 * row, 280, 23 + 4 * row);
            }
        }
    }

private slots:
    void documentCutShort_data()
    {
        QTest::addColumn<qint64>("limit");   // bytes the file may grow to; 0: no limit
        QTest::newRow("whole") << qint64(0);
        QTest::newRow("nothing written") << qint64(1);
        QTest::newRow("4 KB") << qint64(4096);
        QTest::newRow("12 KB") << qint64(12288);
    }

    void documentCutShort()
    {
        QFETCH(qint64, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath("Seiten.pdf");
        bool failed = false;
        {
            std::optional<FileSizeLimit> small;
            if (limit > 0)
                small.emplace(rlim_t(limit));
            PrinterSurface printer(path, false);
            printSheets(printer);
            printer.endDoc();
            failed = printer.hasFailed();
        }
        QCOMPARE(failed, limit > 0);
        QCOMPARE(QFile::exists(path), limit == 0);
        if (limit > 0)
            return;
        QString text;
        QVERIFY(pdfText(path, text));
        QCOMPARE(text.count('\f'), 10);
        QVERIFY(text.contains("Blatt 9, Zeile 39"));
        QVERIFY(QFileInfo(path).size() > 12288);
    }
};

VALDOR_TEST_MAIN(PrinterSurface_test)
#include "PrinterSurface_test.moc"
