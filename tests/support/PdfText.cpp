/*
 * Runs pdftotext on a PDF file and returns what it writes to standard output, so tests can compare
 * printed pages with text.
 */
#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

bool pdfText(const QString& pdfPath, QString& text)
{
    const QString program = QStandardPaths::findExecutable("pdftotext");
    if (program.isEmpty())
        qFatal("pdftotext is not installed: the tests read printed pages with it (package poppler-utils, "
               "installed by tools/build.sh)");
    QProcess process;
    // -layout keeps columns where they stand on the page, -enc UTF-8 matches fromUtf8 below, and
    // "-" sends the text to standard output instead of to a file.
    process.start(program, {"-layout", "-enc", "UTF-8", pdfPath, "-"});
    process.waitForFinished(30000);
    text = QString::fromUtf8(process.readAllStandardOutput());
    // The output is read before the status is checked, so text holds whatever pdftotext produced
    // even when the running test is then marked failed with its error message.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString why = "pdftotext could not read " + pdfPath + ": "
                          + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    }
    return true;
}
