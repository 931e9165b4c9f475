// Benchmarks of the real window on the offscreen platform, each beside the
// floor it is judged against.
#include "tapplication.h"
#include "tform1.h"
#include "tgraphic.h"
#include "tjpegimage.h"
#include "timage.h"

#include <QAbstractButton>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The two paint boxes: the overview and the magnifier viewport.
constexpr int OverviewWidth = 999, OverviewHeight = 279;
constexpr int ViewportWidth = 265, ViewportHeight = 313;

std::unique_ptr<TForm1> shownForm()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    return form;
}

// The benchmarks' units of work are functions of their own, so that
// bench/instructions.py can count the instructions of each under callgrind.
[[gnu::noinline]] void moveTo(QScrollBar *scrollBar, int p)
{
    scrollBar->setValue(p);
}

void positionUpdate(benchmark::State &state)
{
    const auto form = shownForm();
    auto *scrollBar = form->findChild<QScrollBar *>(QStringLiteral("ScrollBar1"));
    int p = scrollBar->value();
    int direction = 1;
    for (auto _ : state) {
        if (p + direction < 0 || p + direction > 3000)
            direction = -direction;
        p += direction;
        moveTo(scrollBar, p);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(positionUpdate)->Name("position-update")->Unit(benchmark::kMicrosecond);

void repaintFloor(benchmark::State &state)
{
    const std::vector<quint32> overview(OverviewWidth * OverviewHeight, 0x00808080u);
    const std::vector<quint32> viewport(ViewportWidth * ViewportHeight, 0x00404040u);
    std::vector<quint32> overviewScreen(overview.size()), viewportScreen(viewport.size());
    for (auto _ : state) {
        std::memcpy(overviewScreen.data(), overview.data(), overview.size() * sizeof(quint32));
        std::memcpy(viewportScreen.data(), viewport.data(), viewport.size() * sizeof(quint32));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(repaintFloor)->Name("repaint-floor")->Unit(benchmark::kMicrosecond);

struct ProcessRun
{
    double seconds;
    long peakKiB;
};

// Runs a start probe to its end; it writes its peak memory to the pipe.
ProcessRun runProcess(const char *path)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {-1, 0};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char *const argv[] = {const_cast<char *>(path), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {-1, 0};
    }
    std::string output;
    char buffer[64];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {-1, 0};
    return {elapsed.count(), std::atol(output.c_str())};
}

void start(benchmark::State &state, const char *probe)
{
    long peak = 0;
    for (auto _ : state) {
        const ProcessRun run = runProcess(probe);
        if (run.seconds < 0) {
            state.SkipWithError("the start probe failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKiB);
    }
    state.counters["peak_rss_MiB"] = double(peak) / 1024.0;
}
BENCHMARK_CAPTURE(start, kelvaro, KELVARO_START_PROBE)->Name("start-time/kelvaro")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(start, empty, EMPTY_START_PROBE)->Name("start-time/empty-window")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A click on "Info" until the page is painted: the events the click posts
// (the scroll box lays out its content) are handled, then the page painted.
[[gnu::noinline]] void showPage(QAbstractButton *info, QWidget *page)
{
    info->click();
    QCoreApplication::sendPostedEvents();
    page->repaint();
}

void infoFirstShow(benchmark::State &state)
{
    benchmark::IterationCount decodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = shownForm();
        auto *info = form->findChild<QAbstractButton *>(QStringLiteral("Button2"));
        auto *page = form->findChild<QWidget *>(QStringLiteral("Panel3"));
        state.ResumeTiming();

        showPage(info, page);

        state.PauseTiming();
        auto *image = form->findChild<TImage *>(QStringLiteral("Image2"));
        decodes += static_cast<TJPEGImage *>(image->picture())->decodeCount();
        form.reset();
        state.ResumeTiming();
    }
    if (decodes != state.iterations())
        state.SkipWithError("the first show did not decode the info picture exactly once");
}
BENCHMARK(infoFirstShow)->Name("info-first-show")->Unit(benchmark::kMillisecond)->Iterations(20);

void infoLaterShow(benchmark::State &state)
{
    const auto form = shownForm();
    auto *info = form->findChild<QAbstractButton *>(QStringLiteral("Button2"));
    auto *back = form->findChild<QAbstractButton *>(QStringLiteral("Button1"));
    auto *page = form->findChild<QWidget *>(QStringLiteral("Panel3"));
    info->click();
    page->repaint();
    for (auto _ : state) {
        back->click();
        showPage(info, page);
    }
    auto *image = form->findChild<TImage *>(QStringLiteral("Image2"));
    state.counters["decodes"] = static_cast<TJPEGImage *>(image->picture())->decodeCount();
}
BENCHMARK(infoLaterShow)->Name("info-later-show")->Unit(benchmark::kMillisecond);

// libjpeg alone, with the same output form as the program's picture class.
// A first decode writes into memory the process has not used before, which
// costs more than the decoding on some machines; the goal's floor decodes
// into such memory, the second figure into the same memory every time.
[[gnu::noinline]] QImage decodeAlone(const QByteArray &data, QImage reused)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    const QSize size(int(cinfo.output_width), int(cinfo.output_height));
    QImage picture = reused.isNull() ? newPicture(size) : std::move(reused);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = picture.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return picture;
}

void jpegDecode(benchmark::State &state, bool freshMemory)
{
    const QByteArray data = resourceData(QStringLiteral(":/info.jpg"));
    QImage reused;
    for (auto _ : state) {
        QImage picture = decodeAlone(data, freshMemory ? QImage() : std::move(reused));
        benchmark::DoNotOptimize(picture.constBits());
        if (!freshMemory)
            reused = std::move(picture);
    }
}
BENCHMARK_CAPTURE(jpegDecode, fresh, true)->Name("jpeg-decode-alone")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(jpegDecode, reused, false)->Name("jpeg-decode-alone/reused-memory")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<TApplication> app = TApplication::open(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
