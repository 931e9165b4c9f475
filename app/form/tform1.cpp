#include "tform1.h"
#include "ui_tform1.h"

#include "announcement.h"
#include "infodocumentaccessible.h"
#include "tbitmap.h"
#include "tjpegimage.h"
#include "calibration.h"
#include "formlayout.h"
#include "restoredbounds.h"
#include "tpaintbox.h"
#include "tscrollbar.h"
#include "updateview.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>

TForm1 *Form1 = nullptr;

namespace {

// The layout keeps font sizes in pixels, which a .ui file cannot say: they
// travel as a dynamic property and are applied once the widgets exist.
void applyPixelFontSizes(QWidget *form)
{
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);
    for (QWidget *widget : widgets) {
        const QVariant size = widget->property("fontPixelSize");
        if (!size.isValid())
            continue;
        QFont font = widget->font();
        font.setPixelSize(size.toInt());
        widget->setFont(font);
    }
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TForm1>())
{
    Form1 = this;
    ui->setupUi(this);
    ui->FormContents->setMinimumSize(FormLayout::Size);
    ui->ScrollBar1->setRange(FormLayout::FirstPixel, FormLayout::LastPixel);
    ui->ScrollBar1->setValue(FormLayout::StartPixel);
    // The scroll area makes its content fill its background, and a content
    // that does is moved by copying its pixels, which at a fractional scale
    // leaves device pixels of the old place behind. Without the fill the
    // content is painted anew, over the scroll area's own background in the
    // form's colour.
    ui->FormContents->setAutoFillBackground(false);
    // The window's own scroll bars: Qt's would claim to paint all of
    // themselves at a fractional scale too, where the device row between a
    // bar and the corner then belongs to nothing.
    auto *horizontal = new TScrollBar;
    horizontal->setOrientation(Qt::Horizontal);
    auto *vertical = new TScrollBar;
    for (TScrollBar *bar : {horizontal, vertical})
        bar->setFocusPolicy(Qt::NoFocus);
    ui->FormScrollArea->setHorizontalScrollBar(horizontal);
    ui->FormScrollArea->setVerticalScrollBar(vertical);
    applyPixelFontSizes(this);
    new RestoredBounds(this, FormLayout::NormalBounds);
    ui->Image1->setPicture(TBitmap::fromPixelResource(QStringLiteral(":/overview.pixels")));
    ui->Image3->setPicture(TBitmap::fromPixelResource(QStringLiteral(":/magnifier.pixels")));
    ui->Image2->setPicture(TJPEGImage::fromResource(QStringLiteral(":/info.jpg")));
    readRegionalSettings();

    connect(ui->ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(ui->PaintBox1, &TPaintBox::pressedAt, this, &TForm1::PaintBox1Press);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);

    FormCreate();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate()
{
    // Qt composes the window in a backing store and every panel paints
    // opaque, so there is no double buffering left to switch on. The
    // wavelength field is never shown: echoing nothing keeps its text without
    // laying the text out again on every position change.
    ui->Edit2->setEchoMode(QLineEdit::NoEcho);
}

void TForm1::FormActivate()
{
    UpdateView();
}

void TForm1::ScrollBar1Change()
{
    UpdateView();
}

// The overview leads to a position as the scroll bar does, which then shows
// it everywhere; the scroll bar keeps the keyboard.
void TForm1::PaintBox1Press(int column)
{
    ui->ScrollBar1->setValue(FormLayout::pixelAtOverviewColumn(column));
}

// The keys cannot move the position until Tab reaches the scroll bar; a
// screen reader is told where the pupil is and how to go on.
void TForm1::Button1Click()
{
    ui->Panel3->hide();
    UpdateView();
    Announcement::announce(this, QStringLiteral("Spektrum, Pixel %1. Mit der Tabulatortaste zum Rollbalken.").arg(CurrentPixel));
}

// A screen reader's pupil is taken to where the page's text begins.
void TForm1::Button2Click()
{
    ui->Panel3->show();
    InfoDocumentAccessible::startReading(ui->Image2);
}

void TForm1::Button3Click()
{
    close();
}

// The first view and the focus are there from the first frame: a window
// manager or a Wayland compositor may show the window without activating it,
// and the view must not contradict its scroll bar until the user clicks.
void TForm1::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        ui->ScrollBar1->setFocus(Qt::ActiveWindowFocusReason);
        UpdateView();
    }
    QWidget::showEvent(event);
}

bool TForm1::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        FormActivate();
    }
    return result;
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        readRegionalSettings();
    QWidget::changeEvent(event);
}

// Enter presses the focused button, as Space does. Qt leaves that to
// auto-default buttons, which would draw a wider frame than ours.
void TForm1::keyPressEvent(QKeyEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::readRegionalSettings()
{
    m_decimalSeparator = Calibration::decimalSeparatorOf(QLocale());
}
