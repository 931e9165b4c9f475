#include "testmain.h"

#include "tform1.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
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
    void contextMenusSpeakGerman();
};

void TestApplication::nameAndStyle()
{
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Kelvaro"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    const QIcon icon = QApplication::windowIcon();
    for (int size : {32, 48, 64, 128, 256}) {
        QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QStringLiteral("no %1 px icon").arg(size)));
        // Each size shows the drawn file the desktop menus install, and
        // 32 x 32 is the program's own icon.
        const QImage drawn(QStringLiteral(KELVARO_ICON_DIR "/icon-%1.png").arg(size));
        QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_RGB32),
                 drawn.convertToFormat(QImage::Format_RGB32));
    }
    QCOMPARE(icon.pixmap(32).toImage().convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(KELVARO_RESOURCES "/mainicon.ico")).convertToFormat(QImage::Format_RGB32));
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

namespace {

// The menu's entries as the user reads them: no separators, no shortcuts.
QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    return texts;
}

} // namespace

// Runs under LANG=C: the texts must not depend on the desktop's language.
void TestApplication::contextMenusSpeakGerman()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const std::unique_ptr<QMenu> readoutMenu(
        form.findChild<QLineEdit *>(QStringLiteral("Edit1"))->createStandardContextMenu());
    QCOMPARE(entries(readoutMenu.get()), (QStringList{QStringLiteral("&Kopieren"), QStringLiteral("Alles auswählen")}));

    // The scroll bar builds its menu while the event is handled and waits in it.
    auto *scrollBar = form.findChild<QScrollBar *>(QStringLiteral("ScrollBar1"));
    QStringList scrollBarEntries;
    QTimer::singleShot(0, [&scrollBarEntries] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            scrollBarEntries = entries(menu);
            menu->close();
        }
    });
    const QPoint inside = scrollBar->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, inside, scrollBar->mapToGlobal(inside));
    QApplication::sendEvent(scrollBar, &request);
    QCOMPARE(scrollBarEntries, (QStringList{
        QStringLiteral("Hierher scrollen"),
        QStringLiteral("Linker Rand"), QStringLiteral("Rechter Rand"),
        QStringLiteral("Eine Seite nach links"), QStringLiteral("Eine Seite nach rechts"),
        QStringLiteral("Nach links scrollen"), QStringLiteral("Nach rechts scrollen")}));
}

KELVARO_TEST_MAIN(TestApplication)
#include "tst_application.moc"
