// VALDOR: density and water content of soil specimens.
#include "CommandLine.h"
#include "FirstPaintReport.h"
#include "ProgramLayout.h"
#include "QtDialogService.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    if (CommandLine::requested(argc, argv))
        return CommandLine::run(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName("VALDOR");
    QtDialogService dialogs;
    DialogService::install(&dialogs);
    // The toolkit's own texts (message box buttons, standard dialogs) in the
    // user's language, as the system's message boxes would show them.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QLocale::system(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    frmMAIN window(ProgramLayout::programFolder(QApplication::applicationDirPath()));
    FirstPaintReport firstPaint(window, [&window]() -> QWidget* { return window.startScreen(); });
    if (!window.startUp())
        return 0;
    return QApplication::exec();
}
