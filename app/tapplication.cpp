#include "tapplication.h"
#include "broughtfiles.h"
#include "tbitmap.h"
#include "announcement.h"
#include "containeraccessible.h"
#include "infodocumentaccessible.h"
#include "teditaccessible.h"
#include "timageaccessible.h"

#include <QIcon>
#include <QPixmap>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const char *const ProgramName = "kelvaro";

struct BufferedMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QList<BufferedMessage> startupMessages;

// While the platform starts, its complaints are held back: if it cannot open
// a display it ends the process with several lines of plugin diagnostics,
// where one plain sentence serves the user better.
void holdStartupMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window: no display is available"
                             " (start it from a graphical desktop session)\n", ProgramName);
        std::_Exit(EXIT_FAILURE);
    }
    startupMessages.append({type, QByteArray(context.category), text});
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kelvaro"));
    setDesktopFileName(QStringLiteral("de.kelvaro.Kelvaro"));
    // Qt asks the factory installed last first: a picture that is a page of
    // text is a document before it is a picture.
    QAccessible::installFactory(TImageAccessible::factory);
    QAccessible::installFactory(InfoDocumentAccessible::factory);
    QAccessible::installFactory(TEditAccessible::factory);
    QAccessible::installFactory(ContainerAccessible::factory);
    QAccessible::installFactory(Announcement::factory);
    setStyle(QStyleFactory::create(QStringLiteral("Windows")));
    // Every size the desktop may ask for, so that a scaled task bar or
    // window switcher shows a crisp icon rather than an enlarged one.
    QIcon icon;
    for (int size : {KELVARO_ICON_SIZES}) {
        const QString pixels = QStringLiteral(":/icons/icon-%1.pixels").arg(size);
        icon.addPixmap(QPixmap::fromImage(TBitmap::fromPixelResource(pixels)->image()));
    }
    setWindowIcon(icon);

    loadTypefaces();

    // The program speaks German whatever the desktop's language, and so do
    // the menus and dialogs that Qt supplies.
    auto *qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_de"), qtTranslationsFolder()))
        installTranslator(qtTexts);
}

std::unique_ptr<TApplication> TApplication::open(int &argc, char **argv)
{
    const QtMessageHandler previous = qInstallMessageHandler(holdStartupMessage);
    std::unique_ptr<TApplication> app(new TApplication(argc, argv));
    qInstallMessageHandler(previous);
    for (const BufferedMessage &m : std::as_const(startupMessages))
        qt_message_output(m.type, QMessageLogContext(nullptr, 0, nullptr, m.category.constData()), m.text);
    startupMessages.clear();
    return app;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showException(tr("Unbekannter Fehler"));
    }
    return false;
}

// The message waits until the failed event is done with. It is modal, but
// runs no event loop of its own: a page cannot run one inside another.
void TApplication::showException(const QString &message)
{
    QMetaObject::invokeMethod(this, [message] {
        auto *box = new QMessageBox(QMessageBox::Critical, applicationName(), message, QMessageBox::Ok, activeWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    }, Qt::QueuedConnection);
}
