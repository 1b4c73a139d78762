#pragma once
// Pictures: the images of the start screen and the info dialog, as
// PictureDrawing drew them when the program was built. The build writes this
// class's source with their pixels (app/DrawPictures), so showing them at
// start draws nothing and loads no font.
#include <QPixmap>

class Pictures {
public:
    static QPixmap logo();
    static QPixmap familyIcon();
    static QPixmap specimen();
};
