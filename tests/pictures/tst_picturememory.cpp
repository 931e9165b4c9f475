#include "tgraphic.h"

#include <QTest>

#include <cerrno>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The huge page of Linux on x86-64 and arm64, to whose boundaries the
// memory of a large picture is laid: the test's own expectation of it.
constexpr uintptr_t HugePage = uintptr_t(2) << 20;

// Whether any page of [start, end) is still mapped into the process.
bool anyPageMapped(uintptr_t start, uintptr_t end)
{
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    for (uintptr_t a = start & ~(page - 1); a < end; a += page) {
        if (mincore(reinterpret_cast<void *>(a), page, &resident) == 0 || errno != ENOMEM)
            return true;
    }
    return false;
}

} // namespace

class TestPictureMemory : public QObject
{
    Q_OBJECT

private slots:
    void everyPixelHoldsItsValueAndTheMemoryGoesWithThePicture_data();
    void everyPixelHoldsItsValueAndTheMemoryGoesWithThePicture();
};

// Sizes on both sides of a huge page, the info page's picture among them.
void TestPictureMemory::everyPixelHoldsItsValueAndTheMemoryGoesWithThePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("small") << QSize(3, 5);
    QTest::newRow("just under a huge page") << QSize(1024, 511);
    QTest::newRow("just over a huge page") << QSize(1024, 512);
    QTest::newRow("info page") << QSize(800, 970);
    QTest::newRow("two huge pages exactly, without the header") << QSize(1024, 1024);
}

void TestPictureMemory::everyPixelHoldsItsValueAndTheMemoryGoesWithThePicture()
{
    QFETCH(QSize, size);
    uintptr_t first = 0, last = 0;
    {
        QImage picture = newPicture(size);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), size);
        QCOMPARE(picture.format(), QImage::Format_RGB32);
        QCOMPARE(picture.bytesPerLine(), qsizetype(size.width()) * 4);
        for (int y = 0; y < size.height(); ++y) {
            auto *row = reinterpret_cast<quint32 *>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[x] = quint32(y * 7919 + x);
        }
        for (int y = 0; y < size.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                if (row[x] != quint32(y * 7919 + x))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) changed").arg(x).arg(y)));
            }
        }
        first = reinterpret_cast<uintptr_t>(picture.constBits());
        last = first + uintptr_t(picture.sizeInBytes());
        QVERIFY(anyPageMapped(first, last));
    }
    // Nothing of the mapping stays, which for a picture of a huge page or
    // more runs on to the next huge page boundary.
    const uintptr_t end = last - first >= HugePage ? (last + HugePage - 1) & ~(HugePage - 1) : last;
    QVERIFY(!anyPageMapped(first, end));
}

QTEST_APPLESS_MAIN(TestPictureMemory)
#include "tst_picturememory.moc"
