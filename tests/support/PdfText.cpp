#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

bool pdfText(const QString& pdfPath, QString& text)
{
    const QString program = QStandardPaths::findExecutable("pdftotext");
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, {"-layout", "-enc", "UTF-8", pdfPath, "-"});
    process.waitForFinished(30000);
    text = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}
