// Transactions and data commands nested in each other: what a level that
// commits, fails or is left by an exception leaves in the file, and that the
// level around it goes on as one transaction.
#include "DataCommand.h"
#include "RuntimeError.h"
#include "ScriptedDialogService.h"
#include "TableRows.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace {
// One level of work, begun as a Transaction or as a DataCommand.
class Level {
public:
    Level(const QString& kind, Connection& connection)
    {
        if (kind == "DataCommand")
            m_command.emplace(connection);
        else
            m_transaction.emplace(connection);
    }

    void commit()
    {
        if (m_command)
            m_command->end();
        else
            m_transaction->commit();
    }

private:
    std::optional<DataCommand> m_command;
    std::optional<Transaction> m_transaction;
};

// Thrown inside the nested level and caught around it.
struct NestedFailure {};
// Thrown inside a level and caught outside the outer one.
struct Failure {};
}

class Transaction_test : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WorkingContext> m_context;

    Connection& db() { return m_context->cnnX(); }

    // The specimens' containers of record 5 as another connection reads
    // them: what is committed to the file.
    QStringList committed()
    {
        Connection other;
        other.open(Connection::connectionString(db().path()));
        return rows(other, "SELECT [CONT] FROM [E2] WHERE [ID]=5 ORDER BY [I1]");
    }

private slots:
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_dialogs = std::make_unique<ScriptedDialogService>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_context = openEmptyProject(*m_dir, *m_environment);
        db().execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (5,'B1',1)");
        // Stands for a failure only the file can report, such as a full disk.
        db().execute("CREATE TRIGGER [refuse] BEFORE INSERT ON [E2] WHEN NEW.[CONT]='refused' "
                     "BEGIN SELECT RAISE(ABORT,'refused'); END");
    }

    void cleanup()
    {
        m_context.reset();
        m_dir.reset();
        m_dialogs.reset();
        m_environment.reset();
    }

    void nesting_data()
    {
        QTest::addColumn<QString>("outer");
        QTest::addColumn<QString>("nested");
        QTest::addColumn<QString>("course");
        QTest::addColumn<QStringList>("left");
        const QStringList all = {"outer before", "nested", "outer after"};
        const QStringList outerOnly = {"outer before", "outer after"};
        for (const char* outer : {"Transaction", "DataCommand"}) {
            for (const char* nested : {"Transaction", "DataCommand"}) {
                const auto row = [&](const char* course, const QStringList& left) {
                    QTest::addRow("%s in %s: %s", nested, outer, course) << outer << nested << course << left;
                };
                row("nested commits", all);
                row("nested fails, outer commits", outerOnly);
                row("outer fails after nested commits", {});
                row("exception through both", {});
            }
            // Its held-back writes refused when it ends.
            QTest::addRow("DataCommand in %s: nested refused at its end", outer)
                << outer << "DataCommand" << "nested refused at its end" << outerOnly;
        }
    }

    // The values go through the data access object, so inside a command
    // they are held back in its cached rows until a level ends.
    void nesting()
    {
        QFETCH(QString, outer);
        QFETCH(QString, nested);
        QFETCH(QString, course);
        QFETCH(QStringList, left);
        clsDATEN data(*m_context);
        data.setETABELLE("E2");
        data.setESPIDW(5);
        const auto write = [&](int number, const QString& container) {
            QVERIFY(data.DVTT("CONT", container, "I1", number));
        };
        try {
            Level outerLevel(outer, db());
            write(0, "outer before");
            try {
                Level nestedLevel(nested, db());
                write(1, "nested");
                if (course == "nested fails, outer commits")
                    throw NestedFailure();
                if (course == "exception through both")
                    throw Failure();
                if (course == "nested refused at its end") {
                    write(3, "refused");
                    try {
                        nestedLevel.commit();
                        QFAIL("the refused write was committed");
                    } catch (const RuntimeError&) {
                    }
                } else {
                    nestedLevel.commit();
                }
            } catch (const NestedFailure&) {
            }
            write(2, "outer after");
            // Whatever the nested level did, the outer one is still one transaction.
            QCOMPARE(committed(), QStringList());
            QVERIFY(db().inTransaction());
            if (course == "outer fails after nested commits")
                throw Failure();
            outerLevel.commit();
        } catch (const Failure&) {
        }
        QCOMPARE(committed(), left);
        QVERIFY(!db().inTransaction());
        QVERIFY(!db().engineInTransaction());
        QVERIFY(m_dialogs->messages().isEmpty());
        // What follows is written at once.
        write(4, "later");
        QCOMPARE(committed(), left + QStringList{"later"});
    }

    // A transaction the engine has ended by itself is reported when it is
    // committed, and a nested one cannot begin inside it.
    void endedByTheEngine()
    {
        Transaction outer(db());
        db().execute("INSERT INTO [E2] ([ID],[I1],[CONT]) VALUES (5,0,'lost')");
        Transaction nested(db());
        // What a full disk may do: the engine rolls everything back.
        db().execute("ROLLBACK");
        QVERIFY(!db().engineInTransaction());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Transaction{db()});
        try {
            nested.commit();
            QFAIL("committed");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.description(), QString("The transaction has ended."));
        }
        QVERIFY_THROWS_EXCEPTION(RuntimeError, outer.commit());
        QVERIFY(!db().inTransaction());
        QCOMPARE(committed(), QStringList());
    }

    // Closing the connection rolls back the transactions still open.
    void closingRollsBack()
    {
        Transaction outer(db());
        db().execute("INSERT INTO [E2] ([ID],[I1],[CONT]) VALUES (5,0,'lost')");
        const QString path = db().path();
        db().close();
        db().open(Connection::connectionString(path));
        QVERIFY(!db().inTransaction());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, outer.commit());
        QVERIFY_THROWS_NO_EXCEPTION(outer.rollback());
        QCOMPARE(committed(), QStringList());
    }
};

VALDOR_TEST_MAIN(Transaction_test)
#include "Transaction_test.moc"
