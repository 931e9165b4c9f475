#include "testmain.h"

#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <stdexcept>

namespace {

class FailingWidget : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override { throw std::runtime_error("Probe failure"); }
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    void nameAndStyle();
    void handlerErrorIsShownAndProgramGoesOn();
};

void TestApplication::nameAndStyle()
{
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Kelvaro"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    QVERIFY(!QApplication::windowIcon().isNull());
}

void TestApplication::handlerErrorIsShownAndProgramGoesOn()
{
    QStringList shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown.append(box->text());
            box->accept();
        }
    });
    closer.start(10);

    FailingWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTRY_COMPARE(shown, QStringList{QStringLiteral("Probe failure")});
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTRY_COMPARE(shown.size(), 2);
    QVERIFY(widget.isVisible());
}

KELVARO_TEST_MAIN(TestApplication)
#include "tst_application.moc"
