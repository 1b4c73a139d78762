#pragma once
// OtherUsers: who else has this program open on the same project, as the
// hand-over table ADMIN of the central database tells it: the rows of other
// users whose program (PROG) is this one and whose projects folder and
// project are the same. ADMIN is only read here; the whole family shares it.
//
// A row whose program broke off keeps the program's name until that user
// starts again through the frame program, and ADMIN holds nothing that would
// tell such a row from one of a running program: it is counted, which is why
// the users are called signed in to the project rather than working on it.
#include <QString>
#include <QStringList>

class Connection;

class OtherUsers {
public:
    // The log-on names in ADMIN of the users other than user whose row names
    // program, projectsFolder and project, sorted. Folders count as the same
    // when they are the same path once cleaned (a closing separator, "."
    // and ".." parts do not make another folder).
    static QStringList inProject(Connection& archive, const QString& user, const QString& program,
                                 const QString& projectsFolder, const QString& project);
};
