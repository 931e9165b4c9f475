#pragma once

#include "tform1.h"

#include <QImage>
#include <QScrollBar>
#include <QStyle>

#include <memory>

class QScreen;

// Starts the real window on the offscreen platform and checks what it shows
// against the compiled-in pictures.
class FormFixture
{
protected:
    void loadPictures();
    std::unique_ptr<TForm1> startForm();

    template<class T> T *child(const char *name) const
    {
        T *widget = form->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    // Scroll bar, readout, hidden wavelength with this decimal separator
    // and magnifier position, all for pixel number p.
    void verifyPosition(int p, QChar separator);

    // The position's checks in the regional settings in force, and exactly
    // one inverted marker in each paint box.
    void verifyView(int p);

    // The picture checks of verifyView: each paint box's area, as the window
    // shows it, equals the picture beneath with one inverted marker. Quick
    // enough to run after each of thousands of actions at scale 1. At a
    // whole-number scale the pictures are enlarged; at a fractional one the
    // areas must equal the whole window painted afresh.
    void verifyMarkers(int p);

    // The device pixels that show the widget in its window's backing store:
    // its logical rectangle in the window, scaled, edges rounded.
    static QRect deviceRect(QWidget *widget);

    // The widget's area as the window's backing store holds it, that is as
    // the screen shows it, without painting anything anew; in device pixels.
    static QImage shownOnScreen(QWidget *widget);

    // The same area of the whole window painted afresh in one piece, into
    // a picture of its own; pixels that no widget paints stay magenta.
    static QImage paintedAfresh(QWidget *widget);

    // The scroll bar painted afresh in the application's own style, which
    // draws all of it in one piece, the pressed part as Qt tracks it
    // included. The whole bar is then repainted at once, so that the next
    // check sees only its own step.
    static QImage asQtStyleDrawsIt(QScrollBar *bar);

    // How many device pixels of widget no control paints when the whole
    // window is painted afresh.
    static int unpaintedPixels(QWidget *widget);

    // The colour a marker makes of c: 255 - c in every channel.
    static QRgb inverted(QRgb c);

    // Where two pictures differ, as a message; empty when they are the same.
    static QString firstDifference(const QImage &actual, const QImage &expected);

    // The screen of this name, from a test's own offscreen screen layout.
    static QScreen *screenNamed(const QString &name);

    static QPoint subControlCentre(QScrollBar *scrollBar, QStyle::SubControl part);
    static QRect subControlRect(QScrollBar *scrollBar, QStyle::SubControl part);

    std::unique_ptr<TForm1> form;

private:
    QImage expectedOverview(int p) const;
    QImage expectedMagnifier(int p) const;

    QImage overview;
    QImage magnifier;
};
