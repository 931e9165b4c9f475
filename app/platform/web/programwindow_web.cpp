#include "programwindow.h"

#include "pageaccess_web.h"
#include "pagefit.h"
#include "qtinternals_web.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten.h>
#include <emscripten/bind.h>

namespace {

// Shows the form's content whole on any page, a phone's or a projector's,
// centred and as large as the page allows up to the browser's own zoom.
// The program draws it at that size itself, texts, frames and pictures
// alike, so nothing of it is a stretched picture: the page's scale is Qt's
// scale factor for the page's screen, set anew whenever the page changes
// its size (a turn of the device, a resized window), which is all that the
// factor depends on.
class FittedPage : public QObject
{
public:
    FittedPage(QWidget *form, QScrollArea *area)
        : QObject(form)
        , m_form(form)
        , m_content(area->widget()->minimumSize())
    {
        // The content keeps its size and stands in the middle of the page,
        // on a page whose proportions differ from its own too.
        area->setWidgetResizable(false);
        area->widget()->resize(m_content);
        area->setAlignment(Qt::AlignCenter);
        connect(form->screen(), &QScreen::geometryChanged, this, &FittedPage::fit, Qt::QueuedConnection);
        fit();
    }

private:
    void fit()
    {
        QScreen *screen = m_form->screen();
        QPlatformScreen *page = screen->handle();
        const QSize pageSize = page->geometry().size();
        const qreal scale = PageFit::covering(PageFit::scale(QSizeF(pageSize), m_content), pageSize,
                                              page->devicePixelRatio());
        // Held upright, a phone shows the form small: the page asks to turn it.
        // While the program loads, the page asks by the same rule
        // (packaging/web/turnpages.cpp).
        EM_ASM({ kelvaroPage.fitted($0, $1); }, scale,
               scale < PageFit::TurnBelow && pageSize.height() > pageSize.width());
        if (scale == m_scale)
            return;
        m_scale = scale;
        QtInternals::setScreenScale(screen, scale);
        // The page's size in CSS pixels stays; the window is laid over it
        // again, which tells it its new size in the form's pixels.
        if (QWindow *window = m_form->windowHandle(); window && window->handle()) {
            window->handle()->setGeometry(page->geometry());
            QWindowSystemInterface::flushWindowSystemEvents();
        }
        // What a move to another screen tells each widget: its scale may
        // have changed.
        QList<QWidget *> widgets = m_form->findChildren<QWidget *>();
        widgets.prepend(m_form);
        for (QWidget *widget : widgets) {
            QEvent changed(QEvent::ScreenChangeInternal);
            QCoreApplication::sendEvent(widget, &changed);
        }
        // The window's pixels were made anew at the new scale: all of them.
        m_form->update();
    }

    QWidget *m_form;
    const QSize m_content;
    qreal m_scale = 1.0;
};

// Paints every shown window anew, for a page whose pixels the browser may
// have dropped: one shown again after it was hidden or kept in the back and
// forward cache, or whose canvas lost its drawing context and got it back.
// The windows hear it as a platform tells a window that it is uncovered.
void repaintPage()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isExposed() && window->handle()) {
            QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, QRect(QPoint(), window->handle()->geometry().size()));
        }
    }
}

EMSCRIPTEN_BINDINGS(kelvaroPage)
{
    emscripten::function("kelvaroRepaint", &repaintPage);
}

} // namespace

// The page is the window: the form fills it with no frame, title bar or
// close box of Qt's own, which a page has no use for.
void showProgramWindow(QWidget *form)
{
    form->setWindowFlag(Qt::FramelessWindowHint);
    if (auto *area = form->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly); area && area->widget())
        new FittedPage(form, area);
    form->showFullScreen();
    showToScreenReaders(form);
    EM_ASM({ kelvaroPage.connect(Module); });
}

// The page shows that the program has ended (page.js).
void announceEnd()
{
    EM_ASM({ kelvaroPage.ended(); });
}
