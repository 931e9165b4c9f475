#include "testmain.h"

#include "painted.h"
#include "tscrollbox.h"

#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr QRgb PageColour = 0xff2d2d2d;

void setUp(QScrollArea &box, QSize size, QSize contentSize)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Window, QColor(PageColour));
    box.setPalette(palette);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.resize(size);
    auto *content = new QWidget;
    content->resize(contentSize);
    box.setWidget(content);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
}

} // namespace

class TestScrollBox : public QObject
{
    Q_OBJECT

private slots:
    void edgeIsTheSunkenWindowPanel_data();
    void edgeIsTheSunkenWindowPanel();
};

void TestScrollBox::edgeIsTheSunkenWindowPanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("contentSize");
    QTest::newRow("the info page") << QSize(865, 657) << QSize(824, 970);
    QTest::newRow("small, nothing to scroll") << QSize(40, 30) << QSize(20, 10);
}

// The edge drawn by the scroll box is, pixel for pixel, the style's sunken
// window panel around a plain scroll area with the same content.
void TestScrollBox::edgeIsTheSunkenWindowPanel()
{
    QFETCH(QSize, size);
    QFETCH(QSize, contentSize);
    QScrollArea plain;
    plain.setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setUp(plain, size, contentSize);
    TScrollBox box;
    setUp(box, size, contentSize);

    QCOMPARE(box.frameWidth(), 2);
    QCOMPARE(box.viewport()->geometry(), plain.viewport()->geometry());
    QCOMPARE(painted(box, QWidget::DrawChildren), painted(plain, QWidget::DrawChildren));
}

KELVARO_TEST_MAIN(TestScrollBox)
#include "tst_scrollbox.moc"
