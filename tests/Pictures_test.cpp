// The pictures the program shows are the ones PictureDrawing draws, pixel
// for pixel: the build drew them once and the program keeps their pixels.
#include "PictureDrawing.h"
#include "Pictures.h"
#include "TestMain.h"

#include <QImage>

class PicturesTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsDrawn_data();
    void sameAsDrawn();
};

void PicturesTest::sameAsDrawn_data()
{
    QTest::addColumn<QPixmap>("shown");
    QTest::addColumn<QPixmap>("drawn");
    QTest::newRow("logo") << Pictures::logo() << PictureDrawing::logo();
    QTest::newRow("family icon") << Pictures::familyIcon() << PictureDrawing::familyIcon();
    QTest::newRow("specimen") << Pictures::specimen() << PictureDrawing::specimen();
}

void PicturesTest::sameAsDrawn()
{
    QFETCH(QPixmap, shown);
    QFETCH(QPixmap, drawn);
    const QImage shownImage = shown.toImage();
    const QImage drawnImage = drawn.toImage();
    QCOMPARE(shownImage.format(), drawnImage.format());
    QCOMPARE(shownImage.size(), drawnImage.size());
    QVERIFY(shownImage == drawnImage);
}

VALDOR_TEST_MAIN(PicturesTest)
#include "Pictures_test.moc"
