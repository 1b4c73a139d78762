#include "SymbolEncoding.h"

namespace {
// Indexed by letter: the Symbol face's Greek letter for a, b, ... z.
const char16_t lower[] = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
const char16_t upper[] = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
}

QString SymbolEncoding::toGreek(const QString& text)
{
    QString greek = text;
    for (QChar& c : greek) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            c = QChar(lower[u - 'a']);
        else if (u >= 'A' && u <= 'Z')
            c = QChar(upper[u - 'A']);
    }
    return greek;
}
