#include "updateview.h"

#include "calibration.h"
#include "formlayout.h"
#include "tform1.h"
#include "ui_tform1.h"

int CurrentPixel = 0;

void UpdateView()
{
    Ui::TForm1 &ui = *Form1->ui;
    CurrentPixel = ui.ScrollBar1->value();
    const int overviewColumn = FormLayout::overviewColumn(CurrentPixel);
    ui.Image3->move(FormLayout::MagnifierAnchor - ui.ScrollBar1->value(), 0);
    ui.Edit1->setText(QString::number(CurrentPixel));
    ui.Edit2->setText(Calibration::wavelengthText(CurrentPixel, Form1->m_decimalSeparator));

    // Only the marker columns change in the overview, while the moved picture
    // has marked the whole magnifier viewport. One immediate repaint paints
    // everything marked in the window, both paint boxes in a single pass.
    ui.PaintBox1->setMarker(QRect(overviewColumn, FormLayout::OverviewMarkerTop, 1, FormLayout::OverviewMarkerHeight));
    ui.PaintBox2->setMarker(FormLayout::MagnifierMarker);
    ui.PaintBox2->repaint();
}
