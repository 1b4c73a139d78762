#pragma once
// PictureDrawing: draws the program's pictures — the maker's logo, the
// family's icon and the start screen's picture of a specimen with its
// density curve. They are drawn here rather than shipped as files, so a lab
// replaces them in one place. The build draws them once (app/DrawPictures)
// and the program shows those pixels (shell/Pictures): a start draws none.
#include <QPixmap>

class PictureDrawing {
public:
    static QPixmap logo();
    static QPixmap familyIcon();
    static QPixmap specimen();
};
