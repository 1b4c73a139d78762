#include "OtherUsers.h"

#include "Recordset.h"
#include "Value.h"

#include <QDir>

QStringList OtherUsers::inProject(Connection& archive, const QString& user, const QString& program,
                                  const QString& projectsFolder, const QString& project)
{
    // The table's text columns compare without regard to case, as the
    // frame program writes and looks up its rows.
    Recordset rows(archive,
                   "SELECT [BENUTZER],[PROJEKTSPFAD] FROM [ADMIN] "
                   "WHERE [PROG]=? AND [PROJEKT]=? AND [BENUTZER]<>? ORDER BY [BENUTZER]",
                   {Value(program), Value(project), Value(user)});
    const QString folder = QDir::cleanPath(projectsFolder);
    QStringList users;
    for (; !rows.IsEOF(); rows.MoveNext())
        if (QDir::cleanPath(rows.Field("PROJEKTSPFAD").toText()) == folder)
            users << rows.Field("BENUTZER").toText();
    return users;
}
