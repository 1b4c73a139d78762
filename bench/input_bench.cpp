// The input form: "OK" storing a record of 1,000 and 10,000 specimens and
// OEFFNEN loading it, each against its floor measured in the same run — one
// transaction of prepared statements writing the same rows, and one query
// reading them with the texts set directly. Before every store, program's
// or floor's, every row's m1 changes, so each store has every row to write;
// the two take turns.
#include "Bench.h"
#include "BenchInstallation.h"
#include "Connection.h"
#include "NumberFormat.h"
#include "QtGridWidget.h"
#include "Recordset.h"
#include "StartupView.h"
#include "Transaction.h"
#include "Value.h"
#include "WorkingContext.h"
#include "mdiEINGABE.h"

#include <QLineEdit>
#include <cstdio>

namespace {
struct NoView : StartupView {
    void setEnglish() override {}
    void setPanel(int, const QString&, const QString&) override {}
};

constexpr std::int32_t RecordId = 3;
const char* const Formats[] = {"#0", "", "#0.000", "#0.000", "#0.000", "#0.00", "#0.00", "#0.00"};

// The specimen rows as typed: container, m1, m2, mC, d, h (V is completed).
void fill(mdiEINGABE& form, int specimens)
{
    form.txtKEN()->setText("BENCH");
    form.txtRHS()->setText("2,65");
    QtGridWidget& grid = *form.msgFLX();
    grid.setRows(specimens + 1);
    for (int r = 1; r <= specimens; ++r) {
        const QStringList row{QString::number(r - 1), "S0" + QString::number(1 + r % 4),
                              QString("%1,%2").arg(100 + r % 50).arg(r % 1000, 3, 10, QChar('0')),
                              QString("%1,5").arg(80 + r % 20), "42,150", "5,00", "2,00", ""};
        for (int c = 0; c < 8; ++c)
            grid.setTextMatrix(r, c, row[c]);
    }
    form.EINGABEERGAENZEN();
}

// A new m1 in every row, as typed (the same texts whoever stores next).
void change(mdiEINGABE& form, int round)
{
    QtGridWidget& grid = *form.msgFLX();
    GridUpdate update(grid);
    for (int r = 1; r < grid.Rows(); ++r) {
        const int grams = 100 + (r + round) % 50, thousandths = (r * 7 + round) % 1000;
        grid.setTextMatrix(r, 2, QString("%1,%2").arg(grams).arg(thousandths, 3, 10, QChar('0')));
    }
}

// "OK" as the panel runs it: one transaction, the old header row replaced.
void storeThroughTheForm(WorkingContext& context, mdiEINGABE& form)
{
    Connection& db = context.cnnX();
    Transaction transaction(db);
    db.execute("DELETE FROM [E1] WHERE [ID]=?", {Value(RecordId)});
    if (!form.OK(RecordId))
        std::printf("OK failed\n");
    db.execute("UPDATE [E1] SET [AKT]=? WHERE [ID]<>? AND [AKT]=?", {Value(false), Value(RecordId), Value(true)});
    transaction.commit();
}

// The floor: the same header and rows written by prepared statements.
void storeDirectly(WorkingContext& context, const QtGridWidget& grid)
{
    Connection& db = context.cnnX();
    Transaction transaction(db);
    db.execute("DELETE FROM [E1] WHERE [ID]=?", {Value(RecordId)});
    db.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,?,?,?)",
               {Value(RecordId), Value("BENCH"), Value::null(), Value(true), Value(2.65f), Value(1.0f)});
    db.execute("DELETE FROM [E2] WHERE [ID]=?", {Value(RecordId)});
    for (int r = 1; r < grid.Rows(); ++r) {
        std::vector<Value> row{Value(RecordId), Value(std::int16_t(r - 1)), Value(grid.TextMatrix(r, 1))};
        for (int c = 2; c < 8; ++c)
            row.push_back(Value(Value(grid.TextMatrix(r, c)).toSingle()));
        db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?,?)", row);
    }
    db.execute("UPDATE [E1] SET [AKT]=? WHERE [ID]<>? AND [AKT]=?", {Value(false), Value(RecordId), Value(true)});
    transaction.commit();
}

// The floor of opening: one query, the texts set as they are shown.
void loadDirectly(WorkingContext& context, mdiEINGABE& form)
{
    Recordset header(context.cnnX(), "SELECT [KEN],[KOM],[RHS],[RHW] FROM [E1] WHERE [ID]=?", {Value(RecordId)});
    form.txtKEN()->setText(header.Field(0).toText());
    form.txtKOM()->setText(header.Field(1).toText());
    form.txtRHS()->setText(header.Field(2).toText());
    form.txtRHW()->setText(header.Field(3).toText());
    QtGridWidget& grid = *form.msgFLX();
    Recordset rows(context.cnnX(), "SELECT [I1],[CONT],[M1],[M2],[MC],[D],[H],[V] FROM [E2] WHERE [ID]=? ORDER BY [I1]",
                   {Value(RecordId)});
    GridUpdate update(grid);
    grid.setRows(rows.RecordCount() + 1);
    int r = 1;
    for (; !rows.IsEOF(); rows.MoveNext(), ++r)
        for (int c = 0; c < 8; ++c)
            grid.setTextMatrix(r, c, NumberFormat::format(rows.Field(c), Formats[c]));
}
}

BENCHMARK(input_record)
{
    BenchInstallation installation;
    WorkingContext context(installation.programFolder());
    NoView view;
    context.start(view);
    printHead("program", "floor");
    for (const int specimens : {1000, 10000}) {
        mdiEINGABE form(context);
        fill(form, specimens);
        storeThroughTheForm(context, form);
        int round = 0;
        const Turns ok = takeTurns(
            5,
            [&] {
                change(form, ++round);
                return milliseconds([&] { storeThroughTheForm(context, form); });
            },
            [&] {
                change(form, ++round);
                return milliseconds([&] { storeDirectly(context, *form.msgFLX()); });
            });
        const Turns open = takeTurns(
            5,
            [&] {
                return milliseconds([&] {
                    mdiEINGABE opened(context);
                    opened.OEFFNEN(RecordId);
                });
            },
            [&] {
                return milliseconds([&] {
                    mdiEINGABE opened(context);
                    loadDirectly(context, opened);
                });
            });
        printRow(QString("\"OK\", %1 specimens, every row changed, best of 5").arg(specimens), ok);
        printRow(QString("`OEFFNEN`, %1 specimens, best of 5").arg(specimens), open);
    }
    context.endRun();
}
