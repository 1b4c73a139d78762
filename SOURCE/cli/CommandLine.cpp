/*
 * Decides from the arguments whether the program runs without a window and, if so, runs the
 * evaluation. run parses the options first and answers usage errors, help and version before any
 * application object exists. It then switches to the offscreen platform, filters toolkit messages
 * and builds the QApplication. Finally it hands the options, the program folder and a factory for
 * PDF sheets to UnattendedEvaluation, whose status becomes the exit status.
 */
#include "CommandLine.h"

#include "EvaluationOptions.h"
#include "PageSheets.h"
#include "ProgramLayout.h"
#include "UnattendedEvaluation.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
// Standard error carries the run's own messages: the toolkit's notes on its
// set-up (a missing runtime folder, font aliases) are left out, its real
// warnings are kept.
void toolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg || QByteArray(context.category).startsWith("qt.")
        || text.startsWith("QStandardPaths:"))
        return;
    std::fprintf(stderr, "VALDOR: %s\n", qPrintable(text));
}

QStringList argumentList(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
}

bool CommandLine::requested(int argc, char* argv[])
{
    return EvaluationOptions::requested(argumentList(argc, argv));
}

int CommandLine::run(int argc, char* argv[])
{
    EvaluationOptions options;
    QString error;
    if (!options.parse(argumentList(argc, argv), error)) {
        // Usage errors, help and version all return before QApplication is built, so none of them
        // needs a display.
        std::fprintf(stderr, "VALDOR: %s Try 'VALDOR --help'.\n", qPrintable(error));
        return UnattendedEvaluation::WrongUsage;
    }
    if (options.help) {
        std::fputs(qPrintable(EvaluationOptions::helpText()), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("VALDOR %s\n", VALDOR_VERSION);
        return 0;
    }
    // No window is ever shown: no display is needed, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before QApplication is constructed, so messages from the toolkit's own start-up
    // are filtered too.
    qInstallMessageHandler(toolkitMessage);
    QApplication application(argc, argv);
    QApplication::setApplicationName("VALDOR");
    UnattendedEvaluation evaluation(options, ProgramLayout::programFolder(QApplication::applicationDirPath()),
                                    [](WorkingContext& context, const QString& pdfPath) -> std::unique_ptr<ResultSheets> {
                                        // Only called when a PDF output exists; the sheets print
                                        // into the path it is given.
                                        return std::make_unique<PageSheets>(context, pdfPath);
                                    });
    // Progress lines appear only when standard error is a terminal; --quiet suppresses them
    // further.
    evaluation.setProgressShown(isatty(STDERR_FILENO));
    return evaluation.run();
}
