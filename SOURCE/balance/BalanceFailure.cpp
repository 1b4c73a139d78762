/*
 * Turns a BalanceFailure into the message a person reads, in German or English, filling in the
 * port, the detail or the unstable flag that the cause uses.
 */
#include "BalanceFailure.h"

QString BalanceFailure::text(short sprache) const
{
    // Only sprache 1 gives English; 3 and any other value give German.
    const bool english = sprache == 1;
    auto say = [english](const char* german, const char* inEnglish) {
        return QString(english ? inEnglish : german);
    };
    switch (cause) {
    case Cause::NoPort:
        return say("Für die Waage ist keine Schnittstelle eingestellt.",
                   "No port is set for the balance.");
    case Cause::NotOpened:
        // NotOpened has two placeholders: arg(port, detail) puts the port into %1 and the system's
        // reason into %2.
        return say("Die Schnittstelle %1 der Waage ließ sich nicht öffnen: %2",
                   "The balance's port %1 could not be opened: %2").arg(port, detail);
    case Cause::Overload:
        return say("Die Waage ist überlastet.",
                   "The balance is overloaded.");
    case Cause::Underload:
        return say("Die Waage meldet Unterlast (liegt die Waagschale auf?).",
                   "The balance reports underload (is the weighing pan in place?).");
    case Cause::BalanceError:
        return say("Die Waage meldet den Fehler %1.",
                   "The balance reports error %1.").arg(detail);
    case Cause::WrongUnit:
        return say("Die Waage wiegt in „%1“; übernommen werden nur g, mg und kg.",
                   "The balance weighs in \"%1\"; only g, mg and kg can be taken.").arg(detail);
    case Cause::TimedOut:
        // The unstable flag picks the text: set, the balance answered but never with a stable
        // weight; clear, nothing came back before the deadline.
        return unstable ? say("Die Waage ist nicht rechtzeitig zur Ruhe gekommen (kein stabiles Gewicht).",
                              "The balance did not come to a stable weight in time.")
                        : say("Die Waage hat nicht rechtzeitig geantwortet.",
                              "The balance did not answer in time.");
    case Cause::Lost:
        // Only the port goes into this message; the system's reason in detail is left out.
        return say("Die Verbindung zur Waage an %1 ist abgerissen (Kabel gezogen oder Waage ausgeschaltet?).",
                   "The connection to the balance on %1 was lost (cable pulled or balance switched off?).")
            .arg(port);
    case Cause::Garbage:
        return say("Die Antwort der Waage ist unverständlich: „%1“. "
                   "Passen Befehlssatz und Schnittstelleneinstellungen zur Waage?",
                   "The balance's answer could not be read: \"%1\". "
                   "Do the command set and the line settings match the balance?").arg(detail);
    }
    // Reached only when cause holds a value outside the enumeration; the message is then empty.
    return {};
}
