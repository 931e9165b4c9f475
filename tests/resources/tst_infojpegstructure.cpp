#include <QFile>
#include <QList>
#include <QTest>

#include <array>

// Reads the marker segments of the committed info picture and checks them
// against the JPEG standard's example tables, so the file is what the decoder
// in the program expects: baseline, 4:2:0, one scan, JFIF 1.01 at 300 dpi.
class TestInfoJpegStructure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framedBySoiAndEoi();
    void jfifHeader();
    void quantisationTable_data();
    void quantisationTable();
    void baselineFrame();
    void huffmanTable_data();
    void huffmanTable();
    void oneInterleavedScanWithoutRestarts();

private:
    struct Segment
    {
        quint8 marker;
        QByteArray payload;
    };
    QList<Segment> segmentsWith(quint8 marker) const;

    QByteArray m_file;
    QList<Segment> m_segments;   // every marker after SOI, entropy-coded data left out
};

namespace {

constexpr quint8 kSoi = 0xD8;
constexpr quint8 kEoi = 0xD9;
constexpr quint8 kSos = 0xDA;
constexpr quint8 kDqt = 0xDB;
constexpr quint8 kDri = 0xDD;
constexpr quint8 kDht = 0xC4;
constexpr quint8 kApp0 = 0xE0;

bool isRestart(quint8 marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

bool isStartOfFrame(quint8 marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

int bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return (quint8(bytes.at(at)) << 8) | quint8(bytes.at(at + 1));
}

using Table8x8 = std::array<int, 64>;

// ITU-T T.81 Annex K, tables K.1 and K.2, in natural (row by row) order.
constexpr Table8x8 kLuminanceBase = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr Table8x8 kChrominanceBase = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Natural-order index of each zig-zag position: the anti-diagonals are walked
// alternately up and down, starting to the right of the DC coefficient.
std::array<int, 64> zigZagOrder()
{
    std::array<int, 64> order{};
    int n = 0;
    for (int diagonal = 0; diagonal < 15; ++diagonal) {
        const int first = std::max(0, diagonal - 7);
        const int last = std::min(7, diagonal);
        for (int i = first; i <= last; ++i) {
            const int row = diagonal % 2 == 0 ? diagonal - i : i;
            order[n++] = row * 8 + (diagonal - row);
        }
    }
    return order;
}

// The IJG scaling of a base table for a quality setting, limited to baseline values.
QByteArray scaledInZigZag(const Table8x8 &base, int quality)
{
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    QByteArray table;
    for (const int index : zigZagOrder())
        table.append(char(std::clamp((base[index] * scale + 50) / 100, 1, 255)));
    return table;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

} // namespace

void TestInfoJpegStructure::initTestCase()
{
    QFile file(QStringLiteral(INFO_JPEG_PATH));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    m_file = file.readAll();
    QVERIFY(m_file.size() > 4);
    QCOMPARE(quint8(m_file.at(0)), 0xFF);
    QCOMPARE(quint8(m_file.at(1)), kSoi);

    qsizetype at = 2;
    while (at < m_file.size()) {
        QVERIFY2(quint8(m_file.at(at)) == 0xFF, qPrintable(QStringLiteral("no marker at %1").arg(at)));
        while (at < m_file.size() && quint8(m_file.at(at)) == 0xFF)
            ++at;
        QVERIFY(at < m_file.size());
        const quint8 marker = quint8(m_file.at(at++));
        if (marker == kEoi || isRestart(marker)) {
            m_segments.append(Segment{marker, {}});
            continue;
        }
        QVERIFY(at + 2 <= m_file.size());
        const int length = bigEndian16(m_file, at);
        QVERIFY(length >= 2 && at + length <= m_file.size());
        m_segments.append(Segment{marker, m_file.mid(at + 2, length - 2)});
        at += length;
        if (marker != kSos)
            continue;
        // Entropy-coded data runs to the next marker that is neither a
        // stuffed zero byte nor a restart marker; restarts are recorded.
        while (at + 1 < m_file.size()) {
            if (quint8(m_file.at(at)) != 0xFF) {
                ++at;
                continue;
            }
            const quint8 next = quint8(m_file.at(at + 1));
            if (next == 0x00) {
                at += 2;
            } else if (isRestart(next)) {
                m_segments.append(Segment{next, {}});
                at += 2;
            } else {
                break;
            }
        }
    }
}

QList<TestInfoJpegStructure::Segment> TestInfoJpegStructure::segmentsWith(quint8 marker) const
{
    QList<Segment> found;
    for (const Segment &segment : m_segments)
        if (segment.marker == marker)
            found.append(segment);
    return found;
}

void TestInfoJpegStructure::framedBySoiAndEoi()
{
    QVERIFY(!m_segments.isEmpty());
    QCOMPARE(m_segments.constLast().marker, kEoi);
    QCOMPARE(segmentsWith(kEoi).size(), 1);
    QVERIFY(m_file.endsWith(bytes({0xFF, kEoi})));
}

void TestInfoJpegStructure::jfifHeader()
{
    QCOMPARE(m_segments.constFirst().marker, kApp0);
    // "JFIF\0", version 1.01, density unit 1 (dots per inch), 300 x 300, no thumbnail.
    QCOMPARE(m_segments.constFirst().payload,
             bytes({'J', 'F', 'I', 'F', 0, 1, 1, 1, 0x01, 0x2C, 0x01, 0x2C, 0, 0}));
    for (const Segment &segment : m_segments)
        if (segment.marker > kApp0 && segment.marker <= 0xEF)
            QFAIL(qPrintable(QStringLiteral("unexpected APP%1 segment").arg(segment.marker - kApp0)));
}

void TestInfoJpegStructure::quantisationTable_data()
{
    QTest::addColumn<int>("tableId");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("luminance") << 0 << scaledInZigZag(kLuminanceBase, 80);
    QTest::newRow("chrominance") << 1 << scaledInZigZag(kChrominanceBase, 80);
}

void TestInfoJpegStructure::quantisationTable()
{
    QFETCH(int, tableId);
    QFETCH(QByteArray, expected);

    QList<QByteArray> found;
    int defined = 0;
    for (const Segment &segment : segmentsWith(kDqt)) {
        for (qsizetype at = 0; at < segment.payload.size(); at += 65) {
            const quint8 precisionAndId = quint8(segment.payload.at(at));
            QCOMPARE(precisionAndId >> 4, 0);   // 8-bit entries, as baseline requires
            QVERIFY(at + 65 <= segment.payload.size());
            ++defined;
            if ((precisionAndId & 0x0F) == tableId)
                found.append(segment.payload.mid(at + 1, 64));
        }
    }
    QCOMPARE(defined, 2);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.constFirst(), expected);
}

void TestInfoJpegStructure::baselineFrame()
{
    QList<quint8> frames;
    for (const Segment &segment : m_segments)
        if (isStartOfFrame(segment.marker))
            frames.append(segment.marker);
    QCOMPARE(frames, QList<quint8>{0xC0});

    // 8-bit samples, 970 rows, 800 columns, then per component: id,
    // horizontal/vertical sampling, quantisation table.
    QCOMPARE(segmentsWith(0xC0).constFirst().payload,
             bytes({8, 0x03, 0xCA, 0x03, 0x20, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
}

void TestInfoJpegStructure::huffmanTable_data()
{
    QTest::addColumn<int>("tableClass");
    QTest::addColumn<int>("tableId");
    QTest::addColumn<QByteArray>("expected");

    // ITU-T T.81 Annex K.3: code counts for lengths 1 to 16, then the symbols.
    QTest::newRow("DC luminance")
        << 0 << 0
        << bytes({0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,
                  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    QTest::newRow("DC chrominance")
        << 0 << 1
        << bytes({0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,
                  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    QTest::newRow("AC luminance")
        << 1 << 0
        << bytes({0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d,
                  0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51,
                  0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1,
                  0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18,
                  0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39,
                  0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57,
                  0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
                  0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92,
                  0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
                  0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
                  0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8,
                  0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2,
                  0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa});
    QTest::newRow("AC chrominance")
        << 1 << 1
        << bytes({0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77,
                  0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07,
                  0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09,
                  0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25,
                  0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38,
                  0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56,
                  0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74,
                  0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                  0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
                  0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
                  0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6,
                  0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2,
                  0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa});
}

void TestInfoJpegStructure::huffmanTable()
{
    QFETCH(int, tableClass);
    QFETCH(int, tableId);
    QFETCH(QByteArray, expected);

    QList<QByteArray> found;
    int defined = 0;
    for (const Segment &segment : segmentsWith(kDht)) {
        qsizetype at = 0;
        while (at < segment.payload.size()) {
            const quint8 classAndId = quint8(segment.payload.at(at));
            QVERIFY(at + 17 <= segment.payload.size());
            int symbols = 0;
            for (int length = 0; length < 16; ++length)
                symbols += quint8(segment.payload.at(at + 1 + length));
            QVERIFY(at + 17 + symbols <= segment.payload.size());
            ++defined;
            if (classAndId >> 4 == tableClass && (classAndId & 0x0F) == tableId)
                found.append(segment.payload.mid(at + 1, 16 + symbols));
            at += 17 + symbols;
        }
    }
    QCOMPARE(defined, 4);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.constFirst(), expected);
}

void TestInfoJpegStructure::oneInterleavedScanWithoutRestarts()
{
    const QList<Segment> scans = segmentsWith(kSos);
    QCOMPARE(scans.size(), 1);
    // Three components (Y with DC/AC tables 0/0, Cb and Cr with 1/1), then the
    // full spectral range 0..63 and no successive approximation.
    QCOMPARE(scans.constFirst().payload, bytes({3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
    // The scan is followed directly by the end of the image.
    QCOMPARE(m_segments.at(m_segments.size() - 2).marker, kSos);

    QVERIFY(segmentsWith(kDri).isEmpty());
    for (const Segment &segment : m_segments)
        QVERIFY2(!isRestart(segment.marker), "restart marker in the scan");
}

QTEST_APPLESS_MAIN(TestInfoJpegStructure)
#include "tst_infojpegstructure.moc"
