// DrawPictures: run by the build. Draws the program's pictures with
// PictureDrawing and writes the source of the class Pictures, which holds
// their pixels: the program shows them without drawing them at every start.
//
//   DrawPictures FILE      writes the source to FILE
#include "PictureDrawing.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {
struct Picture {
    const char* name;
    QPixmap (*draw)();
};

const Picture All[] = {
    {"logo", PictureDrawing::logo},
    {"familyIcon", PictureDrawing::familyIcon},
    {"specimen", PictureDrawing::specimen},
};

// One picture: its pixels as 32-bit words (the image's own format, as QImage
// keeps it in memory) and the function that shows them as a pixmap.
QByteArray pictureSource(const Picture& picture)
{
    const QImage image = picture.draw().toImage();
    const QByteArray bits = QByteArray(picture.name) + "Bits";
    QByteArray source = "const quint32 " + bits + "[] = {";
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            source += (x % 8 == 0 ? "\n    0x" : " 0x") + QByteArray::number(line[x], 16).rightJustified(8, '0') + ",";
    }
    source += "\n};\n}\n\nQPixmap Pictures::" + QByteArray(picture.name) + "()\n{\n";
    source += "    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(" + bits + "), "
              + QByteArray::number(image.width()) + ", " + QByteArray::number(image.height()) + ", QImage::Format("
              + QByteArray::number(int(image.format())) + ")));\n}\n";
    return source;
}
}

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: DrawPictures FILE\n");
        return 2;
    }
    QByteArray source = "// Written by the build (app/DrawPictures): the pictures of PictureDrawing.\n"
                        "#include \"Pictures.h\"\n\n#include <QImage>\n";
    for (const Picture& picture : All)
        source += "\nnamespace {\n" + pictureSource(picture);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size()) {
        std::fprintf(stderr, "DrawPictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
