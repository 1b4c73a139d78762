#pragma once
// Pictures: the images of the start screen and the info dialog — the maker's
// logo, the family's icon and the start screen's picture of a specimen with
// its density curve. They are drawn here rather than shipped as files, so a
// lab replaces them in one place.
#include <QPixmap>

class Pictures {
public:
    static QPixmap logo();
    static QPixmap familyIcon();
    static QPixmap specimen();
};
