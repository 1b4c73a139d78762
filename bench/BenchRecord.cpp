#include "BenchRecord.h"

#include "Connection.h"
#include "Schema.h"

void writeRecord(const QString& path, int specimens)
{
    Schema::createProjectDatabase(path);
    Connection db;
    db.open(Connection::connectionString(path));
    db.beginTransaction();
    db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT],[RHS],[RHW]) VALUES (1,'B1',1,2.65,1)");
    for (int i = 0; i < specimens; ++i)
        db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (1,?,?,?,?,?,?,?,?)",
                   {Value(std::int16_t(i)), Value("S" + QString::number(i % 7)), Value(100.0f + i % 50),
                    Value(80.0f + (i % 30) * 0.5f), Value(20.0f + i % 7), Value(8.0f), Value(2.0f),
                    Value(50.0f + i % 10)});
    db.commit();
}
