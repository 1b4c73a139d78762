// VALDOR: density and water content of soil specimens.
#include "frmMAIN.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("VALDOR");
    frmMAIN window(QApplication::applicationDirPath());
    if (!window.startUp())
        return 0;
    return QApplication::exec();
}
