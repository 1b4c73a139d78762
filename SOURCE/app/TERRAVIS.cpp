// TERRAVIS: stand-in for the family's frame program.
//
//   TERRAVIS --template FILE      create the empty template database
//   TERRAVIS --demo FOLDER        lay out a demo installation there and start VALDOR on it
//   TERRAVIS --start --datenbankpfad D --projektspfad P --projekt X [--bearbeiter B]
//                                 hand over that project and start VALDOR
//   TERRAVIS                      a small window that starts VALDOR on the last hand-over;
//                                 without one yet, it first offers to lay out a demo
//                                 or to hand over existing data
//
// It finds VALDOR beside it (the family's installation, the build tree) or,
// installed under a prefix, in the same bin folder (ProgramLayout).
#include "DialogService.h"
#include "FirstStartDialog.h"
#include "FrameProgram.h"
#include "ProgramLayout.h"
#include "QtDialogService.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "SystemEnvironment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {
bool startValdor(const QString& programFolder)
{
    const QString program = ProgramLayout::programPath(programFolder);
    if (SystemEnvironment::instance().startProgram(program))
        return true;
    std::fprintf(stderr, "TERRAVIS: cannot start %s\n", qPrintable(program));
    return false;
}

int frameWindow(const QString& programFolder)
{
    if (!FrameProgram::hasHandOver(SystemEnvironment::instance())) {
        FirstStartDialog firstStart(programFolder, SystemEnvironment::instance());
        if (DialogService::instance().exec(firstStart) != QDialog::Accepted)
            return 0;
        return startValdor(firstStart.programToStart()) ? 0 : 1;
    }
    QWidget window;
    window.setWindowTitle("Terravis");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Datenbankpfad: " + SystemEnvironment::instance().setting("Datenbankpfad")));
    auto* start = new QPushButton("VALDOR starten");
    auto* close = new QPushButton("Beenden");
    layout->addWidget(start);
    layout->addWidget(close);
    QObject::connect(start, &QPushButton::clicked, [&] {
        if (startValdor(programFolder))
            window.close();
    });
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);
    window.show();
    return QApplication::exec();
}
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("TERRAVIS");
    QtDialogService dialogs;
    DialogService::install(&dialogs);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption templateOption("template", "Create the empty template database.", "file");
    const QCommandLineOption demoOption("demo", "Lay out a demo installation and start VALDOR on it.", "folder");
    const QCommandLineOption noStartOption("no-start", "With --demo: lay out only.");
    const QCommandLineOption startOption("start", "Hand over a project and start VALDOR.");
    const QCommandLineOption databaseOption("datenbankpfad", "Database folder.", "folder");
    const QCommandLineOption projectsOption("projektspfad", "Projects folder.", "folder");
    const QCommandLineOption projectOption("projekt", "Project.", "name");
    const QCommandLineOption responsibleOption("bearbeiter", "Person responsible.", "name");
    parser.addOptions({templateOption, demoOption, noStartOption, startOption, databaseOption,
                       projectsOption, projectOption, responsibleOption});
    parser.process(application);

    const QString programFolder = ProgramLayout::programFolderOfFrame(QApplication::applicationDirPath());
    try {
        if (parser.isSet(templateOption)) {
            Schema::createProjectDatabase(parser.value(templateOption));
            return 0;
        }
        if (parser.isSet(demoOption)) {
            const QString folder = QDir(parser.value(demoOption)).absolutePath();
            const QString program = FrameProgram::layOutDemoOf(folder, programFolder, SystemEnvironment::instance());
            std::printf("Demo installation ready in %s\n", qPrintable(folder));
            if (parser.isSet(noStartOption))
                return 0;
            return startValdor(program) ? 0 : 1;
        }
        if (parser.isSet(startOption)) {
            const QString user = SystemEnvironment::instance().logOnName();
            FrameProgram::writeHandOver({parser.value(databaseOption), parser.value(projectsOption),
                                         parser.value(projectOption),
                                         parser.isSet(responsibleOption) ? parser.value(responsibleOption) : user},
                                        SystemEnvironment::instance());
            return startValdor(programFolder) ? 0 : 1;
        }
        return frameWindow(programFolder);
    } catch (const RuntimeError& error) {
        std::fprintf(stderr, "TERRAVIS: %ld %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
}
