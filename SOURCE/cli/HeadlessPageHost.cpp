#include "HeadlessPageHost.h"

#include "VersionInfo.h"

QSizeF HeadlessPageHost::frameSizeMm() const
{
    // Only the screen drawing asks for it; printed sheets take the paper's size.
    return {297, 210};
}

QString HeadlessPageHost::copyright() const
{
    return VersionInfo::LegalCopyright;
}

QString HeadlessPageHost::trademarks() const
{
    return VersionInfo::LegalTrademarks;
}
