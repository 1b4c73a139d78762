#pragma once
// The program's version information, set once here: the texts a Windows
// build would carry in its version resource.
#include <QString>

namespace VersionInfo {
// The developers of the program, as the trademarks field names them.
inline const QString LegalTrademarks = QString::fromUtf8(
    "Dipl.-Ing. A. Beispiel, Dr.-Ing. B. Muster, M. Sc. C. Probe, Dipl.-Inf. D. Vorlage");
inline const QString CompanyName = QString::fromUtf8("Musterstiftung für Bodenmechanik");
inline const QString LegalCopyright = QString::fromUtf8("Copyright © Musterstiftung für Bodenmechanik");
}
