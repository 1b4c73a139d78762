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
// that has it open keeps writing into the project. Before the commit, still
// under the lock, the saved file is copied beside the base (and beside the
// working copy, when others' records are to reach it); after the commit the
// copies take their places, and the base's fingerprint is the saved file's.
// A cancelled question, a lock not got in time or a failure leave the
// project, the working copy and the base as they were. A base left older by
// a crash between the commit and its replacement only makes the next save
// a merge: my records saved then are the same on both sides.
#include "RecordMerge.h"

#include <QString>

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
    void reportLocked();

    WorkingContext& m_context;
    QString m_title;
};
