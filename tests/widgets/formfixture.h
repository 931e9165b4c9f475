#pragma once

#include "tform1.h"

#include <QImage>
#include <QScrollBar>
#include <QStyle>

#include <memory>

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

    // Readout, hidden wavelength, magnifier position and exactly one
    // inverted marker in each paint box, all for pixel number p.
    void verifyView(int p);

    // The picture checks of verifyView: each paint box's area, as the window
    // shows it, equals the picture beneath with one inverted marker. Quick
    // enough to run after each of thousands of actions.
    void verifyMarkers(int p);

    // The widget's area as the window's backing store holds it, that is as
    // the screen shows it, without painting anything anew.
    static QImage shownOnScreen(QWidget *widget);

    static QPoint subControlCentre(QScrollBar *scrollBar, QStyle::SubControl part);
    static QRect subControlRect(QScrollBar *scrollBar, QStyle::SubControl part);

    std::unique_ptr<TForm1> form;

private:
    QImage expectedOverview(int p) const;
    QImage expectedMagnifier(int p) const;

    QImage overview;
    QImage magnifier;
};
