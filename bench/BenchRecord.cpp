/*
 * Builds a project database of made-up records for the benchmarks. The schema is created at path,
 * then each record goes into E1 with its specimens in E2 and, with results, their results in A2.
 * All inserts run in one transaction that is committed only after the last record.
 */
#include "BenchRecord.h"

#include "Connection.h"
#include "Schema.h"
#include "Transaction.h"

void writeRecords(const QString& path, int records, int specimens, bool results)
{
    Schema::createProjectDatabase(path);
    Connection db;
    db.open(Connection::connectionString(path));
    Transaction transaction(db);
    for (int id = 1; id <= records; ++id) {
        db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT],[RHS],[RHW]) VALUES (?,?,1,2.65,1)",
                   {Value(id), Value("B" + QString::number(id))});
        for (int i = 0; i < specimens; ++i) {
            const std::vector<Value> keys{Value(id), Value(std::int16_t(i))};
            // The specimen values cycle with i. For example, i = 12 gives container "S5", M1 112,
            // M2 86, MC 25 and V 52.
            db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,8,2,?)",
                       {keys[0], keys[1], Value("S" + QString::number(i % 7)), Value(100.0f + i % 50),
                        Value(80.0f + (i % 30) * 0.5f), Value(20.0f + i % 7), Value(50.0f + i % 10)});
            if (results)
                db.execute("INSERT INTO [A2] VALUES (?,?,?,?,?,?,?,?,?)",
                           {keys[0], keys[1], Value(1.9f + i % 9 * 0.01f), Value(1.6f + i % 7 * 0.01f),
                            Value(0.2f + i % 5 * 0.01f), Value(0.65f), Value(0.9f), Value(2.0f), Value(0.25f)});
        }
    }
    transaction.commit();
}
