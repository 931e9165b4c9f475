#include "mercuryband.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Colour of each lit column, as a mean over the band's height.
struct LitColumn
{
    int column;
    int r, g, b;
};

constexpr auto kLitColumns = std::to_array<LitColumn>({
    // 404.66 nm: sharp on the left, deep blue-violet and a blue glow on the right.
    {53, 70, 25, 130}, {54, 232, 130, 251}, {55, 199, 79, 253}, {56, 150, 40, 235},
    {57, 128, 28, 222}, {58, 110, 20, 205}, {59, 95, 14, 188}, {60, 80, 10, 170},
    {61, 68, 6, 152}, {62, 56, 4, 135}, {63, 30, 2, 112}, {64, 22, 1, 96},
    {65, 16, 0, 82}, {66, 12, 0, 70}, {67, 9, 0, 58}, {68, 6, 0, 47},
    {69, 4, 0, 37}, {70, 2, 0, 28}, {71, 1, 0, 20}, {72, 0, 0, 12},
    // Weak traces of the lamp's fainter violet lines.
    {94, 6, 2, 55}, {95, 10, 4, 90}, {96, 6, 2, 60},
    {108, 5, 2, 52}, {109, 9, 3, 80}, {110, 5, 2, 50},
    {132, 4, 1, 50}, {133, 8, 3, 75}, {134, 8, 3, 72}, {135, 4, 1, 52},
    // 435.84 nm: nearly white core, light cyan beside it, blue glow 151 to 171.
    {151, 0, 0, 18}, {152, 0, 0, 32}, {153, 0, 1, 48}, {154, 1, 2, 65},
    {155, 2, 5, 85}, {156, 3, 10, 105}, {157, 5, 20, 130}, {158, 10, 40, 160},
    {159, 20, 70, 190}, {160, 125, 203, 250}, {161, 248, 253, 252}, {162, 133, 237, 252},
    {163, 20, 70, 190}, {164, 10, 40, 160}, {165, 5, 20, 130}, {166, 3, 10, 105},
    {167, 2, 5, 85}, {168, 1, 2, 65}, {169, 0, 1, 48}, {170, 0, 0, 32}, {171, 0, 0, 18},
    // 546.07 nm: whitish green core brightest at 540, pure green edges, faint glow.
    {528, 0, 8, 0}, {529, 0, 11, 0}, {530, 0, 14, 1}, {531, 0, 18, 1}, {532, 0, 22, 1},
    {533, 0, 27, 1}, {534, 1, 33, 1}, {535, 1, 39, 2}, {536, 1, 46, 2}, {537, 2, 110, 3},
    {538, 3, 254, 5}, {539, 112, 253, 112}, {540, 143, 253, 143}, {541, 128, 253, 128},
    {542, 100, 253, 100}, {543, 3, 254, 5}, {544, 1, 60, 2}, {545, 1, 40, 1},
    {546, 0, 27, 1}, {547, 0, 18, 1}, {548, 0, 12, 0}, {549, 0, 8, 0},
    // 576.96 and 579.07 nm: the yellow pair.
    {645, 93, 233, 66}, {646, 194, 253, 157}, {647, 12, 121, 7},
    {652, 151, 190, 54}, {653, 252, 253, 164}, {654, 96, 138, 13},
});

// The lamp's image on the slit is a little brighter in the middle and uneven.
double rowGain(int y)
{
    const double t = (y - (MercuryBand::Top + MercuryBand::Bottom) / 2.0)
        / ((MercuryBand::Bottom - MercuryBand::Top) / 2.0);
    return 1.0 - 0.07 * t * t + 0.02 * std::sin(2.0 * std::numbers::pi * (y - MercuryBand::Top) / 29.0);
}

constexpr int kRows = MercuryBand::Bottom - MercuryBand::Top + 1;

// Values over the rows whose mean is the wanted value; near 255 the brighter
// rows saturate, so the gain is found by bisection rather than by a ratio.
std::array<int, kRows> rowValues(int mean)
{
    auto valuesFor = [](double level) {
        std::array<int, kRows> values{};
        for (int i = 0; i < kRows; ++i)
            values[i] = std::min(255, int(std::lround(level * rowGain(MercuryBand::Top + i))));
        return values;
    };
    auto meanOf = [](const std::array<int, kRows> &values) {
        int sum = 0;
        for (int v : values)
            sum += v;
        return double(sum) / kRows;
    };
    double low = 0.0;
    double high = 2.0 * mean + 2.0;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2.0;
        (meanOf(valuesFor(middle)) < mean ? low : high) = middle;
    }
    const auto below = valuesFor(low);
    const auto above = valuesFor(high);
    return std::abs(meanOf(below) - mean) <= std::abs(meanOf(above) - mean) ? below : above;
}

} // namespace

void MercuryBand::paint(QImage &overview, int lastColumn)
{
    for (int y = Top; y <= Bottom; ++y)
        for (int x = 0; x <= lastColumn; ++x)
            overview.setPixel(x, y, qRgb(0, 0, 0));
    for (const LitColumn &lit : kLitColumns) {
        const auto r = rowValues(lit.r);
        const auto g = rowValues(lit.g);
        const auto b = rowValues(lit.b);
        for (int i = 0; i < kRows; ++i)
            overview.setPixel(lit.column, Top + i, qRgb(r[i], g[i], b[i]));
    }
}
