/*
 * Keeps a record's evaluation state in step across three tables: the A1 row whose BONEU flag marks
 * its results as out of date, the pseudo-record with ID 0 in E1, and the comment row with IDM 1 in
 * M1. renew and setCalculated use single statements. The ensure functions open a recordset on the
 * one key and add a row only when it comes back empty, so calling them again changes nothing.
 */
#include "EvaluationState.h"

#include "Connection.h"
#include "Recordset.h"
#include "RuntimeError.h"

namespace {
// Adds a row through the recordset that just came back empty; it is new, so BONEU starts true.
void addA1(Recordset& a1, std::int32_t id)
{
    a1.AddNew();
    a1.SetField("ID", Value(id));
    a1.SetField("BONEU", Value(true));
    a1.Update();
}
}

// Delete and then insert, so the row exists afterwards with BONEU true whether or not there was
// one before.
void EvaluationState::renew(Connection& cnnX, std::int32_t id)
{
    // The row's own statements: a result set of the one row would cost more
    // than the change, and the command line renews every record it calculates.
    cnnX.execute("DELETE FROM [A1] WHERE [ID]=?", {Value(id)});
    cnnX.execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,1)", {Value(id)});
}

void EvaluationState::ensure(Connection& cnnX, std::int32_t id)
{
    Recordset a1(cnnX, "SELECT [ID],[BONEU] FROM [A1] WHERE [ID]=?", {Value(id)});
    if (a1.IsEOF())
        addA1(a1, id);
}

void EvaluationState::setCalculated(Connection& cnnX, std::int32_t id)
{
    cnnX.execute("UPDATE [A1] SET [BONEU]=0 WHERE [ID]=?", {Value(id)});
    // When no row changed, the record has no A1 row; that is reported as no current record instead
    // of passing silently.
    if (cnnX.changes() == 0)
        throw RuntimeError(RuntimeError::NoCurrentRecord);
}

void EvaluationState::ensureMultipleRecord(Connection& cnnX)
{
    Recordset pseudo(cnnX, "SELECT * FROM [E1] WHERE [ID]=0");
    if (!pseudo.IsEOF())
        return;
    pseudo.AddNew();
    pseudo.SetField("ID", Value(std::int32_t(0)));
    pseudo.SetField("KEN", Value("M"));
    pseudo.SetField("KOM", Value("Mehrfachauswertung"));
    pseudo.Update();
}

void EvaluationState::ensureMultipleComment(Connection& cnnX, const std::function<QString()>& askComment)
{
    Recordset m1(cnnX, "SELECT * FROM [M1] WHERE [IDM]=1");
    if (!m1.IsEOF())
        return;
    m1.AddNew();
    m1.SetField("IDM", Value(std::int16_t(1)));
    // askComment runs only when the row is being added; without it KOM is left unset.
    if (askComment)
        m1.SetField("KOM", Value(askComment()));
    m1.Update();
}
