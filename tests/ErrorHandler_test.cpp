// How a step ends, and the one mapping from exceptions to error numbers.
#include "ErrorHandler.h"
#include "ScriptedDialogService.h"
#include "TestMain.h"

#include <QTest>
#include <new>
#include <stdexcept>

// Registered so that Outcome can be a column in the test data.
Q_DECLARE_METATYPE(ErrorHandler::Outcome)

namespace {
// Chooses which kind of exception, if any, the step under test throws.
enum class Failure { None, Runtime, OutOfMemory, Other };

// None returns normally; the other cases throw a RuntimeError with the file-not-found number,
// std::bad_alloc or a plain std::runtime_error.
void fail(Failure failure)
{
    switch (failure) {
    case Failure::None: return;
    case Failure::Runtime: throw RuntimeError(RuntimeError::FileNotFound, "File not found: x");
    case Failure::OutOfMemory: throw std::bad_alloc();
    case Failure::Other: throw std::runtime_error("broken");
    }
}
}
Q_DECLARE_METATYPE(Failure)

class ErrorHandler_test : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the failure, the scripted button answer (0 where no message is expected), the
    // outcome and the message text: "VB-Error: " with 53 for the RuntimeError's number, 7 with a
    // fixed text for bad_alloc, or 51 with what() for any other exception.
    void step_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<int>("answer");
        QTest::addColumn<ErrorHandler::Outcome>("outcome");
        QTest::addColumn<QString>("message");   // empty: none shown
        QTest::newRow("succeeded") << Failure::None << 0 << ErrorHandler::Succeeded << QString();
        QTest::newRow("OK continues") << Failure::Runtime << int(Msg::Ok) << ErrorHandler::Continued
                                      << "VB-Error: 53\nFile not found: x";
        QTest::newRow("Cancel leaves") << Failure::Runtime << int(Msg::Cancel) << ErrorHandler::Cancelled
                                       << "VB-Error: 53\nFile not found: x";
        QTest::newRow("out of memory") << Failure::OutOfMemory << int(Msg::Ok) << ErrorHandler::Continued
                                       << "VB-Error: 7\nOut of memory";
        QTest::newRow("any other exception") << Failure::Other << int(Msg::Cancel) << ErrorHandler::Cancelled
                                             << "VB-Error: 51\nbroken";
    }
    void step()
    {
        QFETCH(Failure, failure);
        QFETCH(int, answer);
        QFETCH(ErrorHandler::Outcome, outcome);
        QFETCH(QString, message);
        ScriptedDialogService dialogs;
        if (answer)
            dialogs.answer(answer);
        ErrorHandler handler("Titel");
        // step runs the callable, catches what it throws, shows the message and turns the answer
        // into the outcome: OK continues, Cancel leaves.
        QCOMPARE(handler.step([&] { fail(failure); }), outcome);
        QCOMPARE(dialogs.messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(dialogs.messages()[0].text, message);
            // Every error message offers OK and Cancel with an exclamation icon, under the title
            // given to the handler.
            QCOMPARE(dialogs.messages()[0].style, Msg::OkCancel | Msg::Exclamation);
            QCOMPARE(dialogs.messages()[0].title, QString("Titel"));
        }
    }

    void runStopsAtTheFirstCancel()
    {
        ScriptedDialogService dialogs;
        // Answers are used in order: the first failure is answered with OK, the second with
        // Cancel.
        dialogs.answer(Msg::Ok);
        dialogs.answer(Msg::Cancel);
        ErrorHandler handler("Titel");
        int ran = 0;
        // Both steps run; the second fails and OK turns the run into Continued.
        QCOMPARE(handler.run({[&] { ++ran; }, [&] { ++ran; fail(Failure::Runtime); }}), ErrorHandler::Continued);
        // The first step fails and Cancel stops the run, so the second step never runs and ran
        // ends at 3.
        QCOMPARE(handler.run({[&] { ++ran; fail(Failure::Other); }, [&] { ++ran; }}), ErrorHandler::Cancelled);
        QCOMPARE(ran, 3);
        // The failure count adds up over both runs on the same handler.
        QCOMPARE(handler.failures(), 2);
    }
};

VALDOR_TEST_MAIN(ErrorHandler_test)
#include "ErrorHandler_test.moc"
