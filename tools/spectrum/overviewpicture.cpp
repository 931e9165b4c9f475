#include "overviewpicture.h"

#include "mercuryband.h"
#include "pixeltext.h"

#include <array>
#include <cstdlib>

namespace {

// Column 999 is never shown by the window, and stays white.
constexpr int kLastBandColumn = 998;

constexpr int kTickTop = 49;
constexpr int kTickBottom = 59;
constexpr int kBandTop = 60;
constexpr int kBandBottom = 127;
// Overview row y shows magnifier rows 3 (y - 40) - 1 to + 1.
constexpr int kMagnifierRowOffset = 40;

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;

// The one-pixel marks over the band. Where a mark falls between two columns
// it is shared by them in two grey levels; line 8's two marks merge into four.
struct Tick
{
    int column;
    int grey;
};
constexpr auto kTicks = std::to_array<Tick>({
    {14, 0}, {15, 0}, {27, 0}, {73, 0}, {116, 0}, {155, 0}, {273, 112}, {274, 0},
    {334, 0}, {335, 112}, {438, 144}, {439, 72}, {440, 72}, {441, 144}, {444, 0},
    {474, 0}, {475, 112}, {494, 0}, {545, 0}, {546, 112}, {563, 0}, {677, 0},
    {688, 0}, {690, 0}, {760, 0}, {780, 0}, {820, 0}, {821, 112}, {918, 0},
});

struct Number
{
    int number;
    int first;
    int last;
    int baselineRow;
};
constexpr auto kNumbers = std::to_array<Number>({
    {1, 10, 15, 43}, {2, 26, 33, 43}, {3, 69, 76, 43}, {4, 111, 119, 43},
    {5, 151, 158, 43}, {6, 269, 276, 43}, {7, 334, 341, 43}, {8, 434, 441, 43},
    {9, 446, 453, 43}, {10, 465, 482, 43}, {11, 489, 504, 43}, {12, 533, 550, 43},
    {13, 561, 578, 43}, {14, 655, 673, 43}, {15, 670, 687, 26}, {16, 699, 716, 26},
    {17, 748, 765, 43}, {18, 777, 794, 43}, {19, 816, 833, 43}, {20, 912, 929, 43},
});
// 15 and 16 are too close to stand side by side over their marks, so they
// are raised and joined to them by leader lines.
constexpr std::array<std::array<QPoint, 2>, 2> kNumberLeaders{{
    {QPoint(681, 30), QPoint(687, 47)},
    {QPoint(706, 30), QPoint(691, 48)},
}};

struct Caption
{
    const char *text;
    int first;
    int last;
    int baselineRow;
};
constexpr Caption kSolarCaption{"Sonnenspektrum", 266, 418, 100};
constexpr Caption kMercuryCaption{"Hg-Spektrum", 281, 400, 180};

struct WavelengthLabel
{
    const char *text;
    int first;
    int last;
    int baselineRow;
    QPoint leaderFrom;
    QPoint leaderTo;
};
constexpr auto kWavelengthLabels = std::to_array<WavelengthLabel>({
    {"404,66 nm", 16, 96, 233, QPoint(54, 211), QPoint(54, 219)},
    {"435,84 nm", 127, 207, 233, QPoint(161, 212), QPoint(161, 221)},
    {"546,07 nm", 504, 584, 233, QPoint(540, 211), QPoint(540, 219)},
    {"576,96 nm", 557, 637, 261, QPoint(640, 214), QPoint(608, 244)},
    {"579,07 nm", 658, 738, 260, QPoint(653, 212), QPoint(678, 246)},
});

} // namespace

OverviewPicture::OverviewPicture(const QImage &magnifier, const QRawFont &labelFont,
                                 const QRawFont &captionFont)
    : m_image(Width, Height, QImage::Format_RGB32)
{
    m_image.fill(kWhite);
    reduceSolarBand(magnifier);
    drawTickMarks();
    drawNumbers(labelFont);
    MercuryBand::paint(m_image, kLastBandColumn);
    drawCaptions(captionFont);
    drawWavelengthLabels(labelFont);
}

void OverviewPicture::reduceSolarBand(const QImage &magnifier)
{
    for (int y = kBandTop; y <= kBandBottom; ++y) {
        const int centreRow = 3 * (y - kMagnifierRowOffset);
        for (int x = 0; x <= kLastBandColumn; ++x) {
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int my = centreRow - 1; my <= centreRow + 1; ++my) {
                for (int mx = std::max(0, 3 * x - 1); mx <= 3 * x + 1; ++mx) {
                    const QRgb c = magnifier.pixel(mx, my);
                    sum[0] += qRed(c);
                    sum[1] += qGreen(c);
                    sum[2] += qBlue(c);
                    ++count;
                }
            }
            m_image.setPixel(x, y, qRgb((sum[0] + count / 2) / count, (sum[1] + count / 2) / count,
                                        (sum[2] + count / 2) / count));
        }
    }
}

void OverviewPicture::drawTickMarks()
{
    for (const Tick &tick : kTicks)
        for (int y = kTickTop; y <= kTickBottom; ++y)
            m_image.setPixel(tick.column, y, qRgb(tick.grey, tick.grey, tick.grey));
}

void OverviewPicture::drawNumbers(const QRawFont &font)
{
    for (const Number &number : kNumbers)
        PixelText(font, QString::number(number.number))
            .drawCentred(m_image, number.first, number.last, number.baselineRow, kBlack);
    for (const auto &leader : kNumberLeaders)
        drawLine(leader[0], leader[1]);
}

void OverviewPicture::drawCaptions(const QRawFont &font)
{
    for (const Caption &caption : {kSolarCaption, kMercuryCaption})
        PixelText(font, QString::fromLatin1(caption.text))
            .drawCentred(m_image, caption.first, caption.last, caption.baselineRow, kWhite);
}

void OverviewPicture::drawWavelengthLabels(const QRawFont &font)
{
    for (const WavelengthLabel &label : kWavelengthLabels) {
        PixelText(font, QString::fromLatin1(label.text))
            .drawCentred(m_image, label.first, label.last, label.baselineRow, kBlack);
        drawLine(label.leaderFrom, label.leaderTo);
    }
}

// Both end points included, so each leader reaches exactly the listed pixels.
void OverviewPicture::drawLine(QPoint from, QPoint to)
{
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int stepX = from.x() < to.x() ? 1 : -1;
    const int stepY = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = from;
    for (;;) {
        m_image.setPixel(p, kBlack);
        if (p == to)
            break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += stepX;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += stepY;
        }
    }
}
