// Saving a project of 1,000 records of 10 specimens (with their results):
// - nobody else saved since the start, 10 records changed: "Speichern"
//   against the floor, the working copy copied over the project (written
//   beside it, synced and renamed); and, not a floor, against the save as it
//   was before several people could share a project: that copy after a
//   check of the whole working copy;
// - another user saved meanwhile, 100 records changed here: the merge
//   against importing those 100 records with RecordCopy.
// Program and floor take turns, each run on fresh copies of the files.
#include "Bench.h"
#include "BenchInstallation.h"
#include "Connection.h"
#include "FileSystem.h"
#include "ProjectFingerprint.h"
#include "ProjectSave.h"
#include "RecordCopy.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <QFile>
#include <QLocale>

namespace {
constexpr int Records = 1000;
constexpr int Specimens = 10;
constexpr int Rounds = 7;

void writeProject(const QString& path)
{
    QFile::remove(path);
    Schema::createProjectDatabase(path);
    Connection db;
    db.open(Connection::connectionString(path));
    Transaction transaction(db);
    for (int id = 1; id <= Records; ++id) {
        db.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,0,2.65,1)",
                   {Value(id), Value(QString("P%1").arg(id, 5, 10, QChar('0'))),
                    Value("Probe aus Bohrung " + QString::number(id))});
        for (int i = 0; i < Specimens; ++i) {
            db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?,?)",
                       {Value(id), Value(std::int16_t(i)), Value("S" + QString::number(i % 7)), Value(100.0f + i),
                        Value(80.0f + i * 0.5f), Value(20.0f + i), Value(5.0f), Value(2.0f), Value(39.27f)});
            db.execute("INSERT INTO [A2] ([ID],[I1],[RH],[RHD],[W],[E],[SR]) VALUES (?,?,1.9,1.6,0.2,0.6,0.9)",
                       {Value(id), Value(std::int16_t(i))});
        }
        db.execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,0)", {Value(id)});
        db.execute("INSERT INTO [G0] ([ID],[I1],[EINST]) VALUES (?,0,'Raster=1')", {Value(id)});
    }
    transaction.commit();
}

// Every specimen of the records from first on, count of them, changed.
void changeRecords(Connection& db, int first, int count)
{
    db.execute("UPDATE [E2] SET [M1]=[M1]+1 WHERE [ID] BETWEEN ? AND ?", {Value(first), Value(first + count - 1)});
}

struct Files {
    QString project, workingCopy, base;
};

// The project, the working copy and the base as a run finds them at its
// save: the working copy made from the project as it was read, and count
// records changed in it from the first on, through the run's connection.
void lay(WorkingContext& context, const Files& files, const QString& project, int count)
{
    context.cnnX().close();
    for (const QString& path : {files.project, files.workingCopy, files.base})
        Connection::deleteDatabase(path);
    QFile::copy(project, files.project);
    QFile::copy(files.project + ".read", files.workingCopy);
    QFile::copy(files.project + ".read", files.base);
    context.startUnattended(files.project, files.workingCopy, QLocale(QLocale::German), "BENCH");
    context.setBaseFingerprint(ProjectFingerprint::ofFile(files.base));
    context.changedRecords().start(context.cnnX());
    changeRecords(context.cnnX(), 1, count);
}

double saved(WorkingContext& context)
{
    return bestMilliseconds([&] { ProjectSave(context, "Speichern").save(); }, 1);
}
}

BENCHMARK(save)
{
    BenchInstallation installation;
    WorkingContext context(installation.programFolder(), &installation.environment);
    const QString folder = installation.dir.path() + "/PROJEKTE/TE0000.00";
    const Files files{folder + "/VALDOR.mdb", context.XMDBPFAD(), context.baseCopyPath()};
    const QString read = files.project + ".read";   // the project as the run read it
    const QString theirs = files.project + ".theirs";
    const QString mine100 = files.project + ".mine100";
    const QString imported = files.project + ".imported";
    writeProject(read);
    for (const QString& path : {theirs, mine100})
        QFile::copy(read, path);
    const auto change = [](const QString& path, int first, int count) {
        Connection db;
        db.open(Connection::connectionString(path));
        changeRecords(db, first, count);
    };
    change(theirs, Records, 1);
    change(mine100, 1, 100);
    const double megabytes = FileSystem::fileSize(read) / 1e6;

    const auto copied = [&](bool checked) {
        lay(context, files, read, 10);
        return milliseconds([&] {
            if (checked)
                context.cnnX().checkIntegrity();
            Connection::settle(files.project);
            FileSystem::copyFile(files.workingCopy, files.project, true);
        });
    };
    const auto savedUnchanged = [&] {
        lay(context, files, read, 10);
        return saved(context);
    };
    const Turns unchanged = takeTurns(Rounds, savedUnchanged, [&] { return copied(false); });
    const Turns asBefore = takeTurns(Rounds, savedUnchanged, [&] { return copied(true); });
    const Turns merge = takeTurns(
        Rounds,
        [&] {
            lay(context, files, theirs, 100);
            return saved(context);
        },
        [&] {
            Connection::deleteDatabase(imported);
            QFile::copy(read, imported);
            return milliseconds([&] {
                Connection from, to;
                from.open(Connection::connectionString(mine100));
                to.open(Connection::connectionString(imported));
                RecordCopy copy(from, to);
                for (int id = 1; id <= 100; ++id)
                    copy.copy(id);
                copy.commit();
            });
        });
    printHead("Speichern", "floor (unchanged: copying the file; merge: importing them with `RecordCopy`)");
    printRow(QString("project unchanged since the start, 10 of %1 records changed (%2 MB), best of %3")
                 .arg(Records)
                 .arg(megabytes, 0, 'f', 1)
                 .arg(Rounds),
             unchanged);
    printRow(QString("the same, against the save as it was before (the whole working copy checked, then copied), "
                     "best of %1")
                 .arg(Rounds),
             asBefore);
    printRow(QString("merge of 100 changed records of %1 specimens into %2 records, another changed there, best of %3")
                 .arg(Specimens)
                 .arg(Records)
                 .arg(Rounds),
             merge);
    context.cnnX().close();
}
