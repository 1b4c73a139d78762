#pragma once
// ProjectSave: "Speichern" — brings the working copy into the project
// without losing what others saved there meanwhile.
//
// The save takes the project database's write lock (a transaction on the
// project file itself, waiting as long as the connection time-out lets it:
// a command-line evaluation running on the project finishes first). When
// the project file still has the base's fingerprint, my changed records are
// written into it; otherwise RecordMerge merges record by record and asks
// about records both sides changed. The project is written in that one
// transaction, in place: the project file is never replaced, so a process
// that has it open keeps writing into the project. Then, under the lock
// again, the saved file is copied beside the base (and beside the working
// copy, when others' records are to reach it), and the copies take their
// places; the base's fingerprint is the saved file's. A cancelled question,
// a lock not got in time or a failure before the commit leave the project,
// the working copy and the base as they were. A base left older (a crash
// after the commit) only makes the next save a merge: my records saved
// then are the same on both sides.
#include "RecordMerge.h"

#include <QString>

class Connection;
class WorkingContext;

class ProjectSave {
public:
    ProjectSave(WorkingContext& context, QString title);

    // Returns true when the working copy is saved; false when the user
    // cancelled or the project stayed locked (the user has been told).
    // Other failures throw.
    bool save();

private:
    RecordMerge::Choice ask(const RecordMerge::Conflict& conflict, QString& code);
    // After the commit: the base, and the working copy when others' records
    // are to reach it, become copies of the saved project. version: the
    // project's data version at the commit.
    void takeCopies(Connection& project, bool copyProjectOver, qint64 version);
    void reportLocked();

    WorkingContext& m_context;
    QString m_title;
};
