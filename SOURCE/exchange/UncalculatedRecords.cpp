/*
 * Finds which of the given record ids need their results calculated, and calculates them one at a
 * time in a single transaction on the working connection. During each calculation that record is
 * the only active E1 record. The records that were active beforehand are made active again once
 * all are done.
 */
#include "UncalculatedRecords.h"

#include "EvaluationState.h"
#include "Recordset.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"

namespace {
void makeActive(Connection& connection, const std::vector<std::int32_t>& ids)
{
    // Every active flag is cleared first, so afterwards only the listed ids are active. An empty
    // list leaves no record active.
    connection.execute("UPDATE [E1] SET [AKT]=0 WHERE [AKT]=true");
    for (std::int32_t id : ids)
        connection.execute("UPDATE [E1] SET [AKT]=1 WHERE [ID]=?", {Value(id)});
}
}

std::vector<std::int32_t> UncalculatedRecords::among(Connection& connection, const std::vector<std::int32_t>& ids)
{
    std::vector<std::int32_t> uncalculated;
    for (std::int32_t id : ids) {
        Recordset state(connection, "SELECT [BONEU] FROM [A1] WHERE [ID]=?", {Value(id)});
        // A missing A1 row counts as uncalculated, just like BONEU true. Ids are kept in their
        // given order.
        if (state.IsEOF() || state.Field("BONEU").toBoolean())
            uncalculated.push_back(id);
    }
    return uncalculated;
}

bool UncalculatedRecords::calculate(WorkingContext& context, ProgressReporter& progress,
                                    const std::vector<std::int32_t>& ids)
{
    if (ids.empty())
        return true;
    Connection& cnnX = context.cnnX();
    Transaction transaction(cnnX);
    // The active set is saved before the loop because makeActive replaces it for each record.
    std::vector<std::int32_t> active;
    for (Recordset rows(cnnX, "SELECT [ID] FROM [E1] WHERE [AKT]=true"); !rows.IsEOF(); rows.MoveNext())
        active.push_back(rows.Field(0).toLong());
    for (std::int32_t id : ids) {
        makeActive(cnnX, {id});
        EvaluationState::renew(cnnX, id);
        // On false the method returns at once: the old active set is not restored and the
        // transaction is not committed.
        if (!clsBERECHNEN(context, progress).BERECHNUNG())
            return false;
        EvaluationState::setCalculated(cnnX, id);
    }
    makeActive(cnnX, active);
    transaction.commit();
    return true;
}
