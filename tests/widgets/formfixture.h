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

    // The picture checks of verifyView, quick enough to run after each of
    // thousands of actions: whole rows are compared at once, and only a
    // difference is looked at pixel by pixel.
    void verifyMarkersQuickly(int p);

    static QPoint subControlCentre(QScrollBar *scrollBar, QStyle::SubControl part);
    static QRect subControlRect(QScrollBar *scrollBar, QStyle::SubControl part);

    std::unique_ptr<TForm1> form;

private:
    void verifyOverviewMarker(int p);
    void verifyMagnifierMarker(int p);

    QImage overview;
    QImage magnifier;
};
