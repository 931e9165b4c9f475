#include "updateview.h"

#include "calibration.h"
#include "tform1.h"
#include "ui_tform1.h"

int CurrentPixel = 0;

namespace {

// Magnifier-picture column p stands at this viewport column; the marker
// stands one column left of it.
constexpr int MagnifierAnchor = 133;
constexpr QRect MagnifierMarker(132, 0, 1, 313);
constexpr int OverviewMarkerTop = 7;
constexpr int OverviewMarkerHeight = 213;

} // namespace

void UpdateView()
{
    Ui::TForm1 &ui = *Form1->ui;
    CurrentPixel = ui.ScrollBar1->value();
    const int overviewColumn = Calibration::overviewColumn(CurrentPixel);
    ui.Image3->move(MagnifierAnchor - ui.ScrollBar1->value(), 0);
    ui.Edit1->setText(QString::number(CurrentPixel));
    ui.Edit2->setText(Calibration::wavelengthText(CurrentPixel, Form1->m_decimalSeparator));

    // Only the marker columns change in the overview, while the moved picture
    // has marked the whole magnifier viewport. One immediate repaint paints
    // everything marked in the window, both paint boxes in a single pass.
    ui.PaintBox1->setMarker(QRect(overviewColumn, OverviewMarkerTop, 1, OverviewMarkerHeight));
    ui.PaintBox2->setMarker(MagnifierMarker);
    ui.PaintBox2->repaint();
}
