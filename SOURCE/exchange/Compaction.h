#pragma once
// Compaction: the command "&Komprimieren" ("Compact Database"). It
// compacts the user's working copy in place and tells by how much it shrank.
// The working copy's connection cnnX is closed while the file is compacted
// and opened again afterwards; since it is the same Connection object, data
// access objects bound to it before keep working.
//
// The working copy is replaced only by a compacted copy that was completely
// written, and in one step, so a failure at any point leaves it usable.
#include <QString>

class CommandHost;
class WorkingContext;

class Compaction {
public:
    // title: the command's caption in the current language.
    Compaction(WorkingContext& context, QString title);

    // Makes the host's menu item "mnuKOMPRIMIEREN" run the command on the
    // context, titled with the item's caption.
    static void registerIn(CommandHost& host, WorkingContext& context);

    // Runs the command; returns true when the working copy was compacted.
    bool KOMPRIMIEREN();

    // The compacted copy, beside the source (WorkingContext::compactedCopyPath);
    // a start-up removes one a compaction left behind.
    static QString destinationPath(const QString& source);
    // A file size in MB (10^6 bytes), rounded to one decimal.
    static float megabytes(qint64 bytes);
    // The reduction in percent from the two rounded sizes, rounded to one
    // decimal; 0 when the size before rounds to 0.
    static float reduction(float before, float after);
    // The closing message for the sizes in the current language.
    QString message(float before, float after) const;

private:
    bool reopen();

    WorkingContext& m_context;
    QString m_title;
};
