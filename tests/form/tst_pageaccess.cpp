#include "testmain.h"

#include "expected.h"
#include "formfixture.h"
#include "pageaccess.h"

#include <QPushButton>
#include <QScrollBar>

using PageAccess::Kind;

namespace {

const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Slider: return "slider";
    case Kind::Readout: return "readout";
    case Kind::Button: return "button";
    case Kind::Picture: return "picture";
    case Kind::Label: return "label";
    }
    return "?";
}

// The controls that a screen reader finds shown, as "kind name".
QStringList shownControls(QWidget *form)
{
    QStringList shown;
    for (const PageAccess::Node &node : PageAccess::nodesOf(form)) {
        if (!node.shownRect.isEmpty())
            shown.append(QStringLiteral("%1 %2").arg(QLatin1String(kindName(node.kind)), node.name));
    }
    return shown;
}

const PageAccess::Node *find(const QList<PageAccess::Node> &nodes, Kind kind, const QString &name)
{
    for (const PageAccess::Node &node : nodes) {
        if (node.kind == kind && node.name == name)
            return &node;
    }
    return nullptr;
}

const QStringList SpectrumView = {
    QStringLiteral("picture Übersicht"), QStringLiteral("slider Pixel"), QStringLiteral("readout Pixelnummer"),
    QStringLiteral("button Info"), QStringLiteral("button Ende"), QStringLiteral("picture Lupe"),
};
const QStringList InfoPage = {
    QStringLiteral("button Zurück"), QStringLiteral("picture Erklärung und Tabelle der Elemente"),
};

// Every control of one view is shown, and none of the other's.
void verifyShows(const QStringList &shown, const QStringList &view, const QStringList &otherView)
{
    for (const QString &control : view)
        QVERIFY2(shown.contains(control), qPrintable(control + QStringLiteral(" in ") + shown.join(u", ")));
    for (const QString &control : otherView)
        QVERIFY2(!shown.contains(control), qPrintable(control));
}

} // namespace

class TestPageAccess : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { loadPictures(); }
    void init() { form = startForm(); }
    void eachViewShowsItsOwnControls();
    void positionAndFocusAreReported();
    void shownPartIsWhereTheControlIs();
    void infoPageIsReadAsItsTextAndTable();
};

void TestPageAccess::eachViewShowsItsOwnControls()
{
    const QStringList spectrum = shownControls(form.get());
    verifyShows(spectrum, SpectrumView, InfoPage);
    if (QTest::currentTestFailed())
        return;

    // The page lies over the whole spectrum view: nothing of it is reached.
    QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
    verifyShows(shownControls(form.get()), InfoPage, SpectrumView);
    if (QTest::currentTestFailed())
        return;

    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(shownControls(form.get()), spectrum);
}

void TestPageAccess::positionAndFocusAreReported()
{
    child<QScrollBar>("ScrollBar1")->setValue(1234);
    const QList<PageAccess::Node> nodes = PageAccess::nodesOf(form.get());
    const PageAccess::Node *slider = find(nodes, Kind::Slider, QStringLiteral("Pixel"));
    QVERIFY(slider);
    QCOMPARE(slider->value, 1234);
    QCOMPARE(slider->minimum, 0);
    QCOMPARE(slider->maximum, Expected::LastPixel);
    QVERIFY(slider->focused);
    QVERIFY(!slider->description.isEmpty());
    const PageAccess::Node *readout = find(nodes, Kind::Readout, QStringLiteral("Pixelnummer"));
    QVERIFY(readout);
    QCOMPARE(readout->text, QStringLiteral("1234"));
    QVERIFY(!readout->focused);
    // The wavelength field is never shown, so it is nothing to read.
    int readouts = 0;
    for (const PageAccess::Node &node : nodes)
        readouts += node.kind == Kind::Readout && !node.shownRect.isEmpty();
    QCOMPARE(readouts, 1);
}

void TestPageAccess::shownPartIsWhereTheControlIs()
{
    const QList<PageAccess::Node> nodes = PageAccess::nodesOf(form.get());
    for (const char *name : {"ScrollBar1", "Edit1", "Button2", "Button3", "Image1", "Image3"}) {
        auto *widget = child<QWidget>(name);
        const auto node = std::find_if(nodes.begin(), nodes.end(),
                                       [widget](const PageAccess::Node &n) { return n.widget == widget; });
        QVERIFY2(node != nodes.end(), name);
        // The magnifier's picture is wider than its panel, which clips it.
        QWidget *parent = widget->parentWidget();
        QCOMPARE(node->shownRect, QRect(widget->mapTo(form.get(), QPoint()), widget->size())
                                      & QRect(parent->mapTo(form.get(), QPoint()), parent->size()));
        QVERIFY(!node->shownRect.isEmpty());
    }
    // The info picture is taller than its scroll box: only what the box shows.
    QTest::mouseClick(child<QPushButton>("Button2"), Qt::LeftButton);
    auto *picture = child<QWidget>("Image2");
    const QList<PageAccess::Node> shown = PageAccess::nodesOf(form.get());
    const PageAccess::Node *info = find(shown, Kind::Picture, QStringLiteral("Erklärung und Tabelle der Elemente"));
    QVERIFY(info);
    QWidget *viewport = picture->parentWidget()->parentWidget();
    QCOMPARE(info->shownRect, QRect(picture->mapTo(form.get(), QPoint()), picture->size())
                                  & QRect(viewport->mapTo(form.get(), QPoint()), viewport->size()));
    QVERIFY(info->shownRect.height() < picture->height());
}

// The same table as the picture shows, read from the info page's table
// interface: each element with its wavelengths in the picture's order, as
// the page's table reads them out.
void TestPageAccess::infoPageIsReadAsItsTextAndTable()
{
    const QList<PageAccess::Node> nodes = PageAccess::nodesOf(form.get());
    const PageAccess::Node *info = find(nodes, Kind::Picture, QStringLiteral("Erklärung und Tabelle der Elemente"));
    QVERIFY(info);
    const InfoDocument &description = info->page;
    QCOMPARE(description.header, (QStringList{"Element", "Wellenlänge in nm"}));
    const QList<InfoDocument::Row> expected = {
        {"Wasserstoff (H)", {"656,28 (Hα)", "486,13 (Hβ)", "434,05 (Hγ)", "410,17 (Hδ)"}},
        {"Natrium (Na)", {"589,59", "588,99"}},
        {"Magnesium (Mg)", {"552,8", "528,80", "517,27und 516,73"}},
        {"Kalzium (Ca)", {"610,27", "585,70", "422,67", "396,85", "393,37"}},
        {"Eisen (Fe)", {"532,80", "527,00", "468,80"}},
        {"Nickel (Ni)", {"547,69"}},
        {"Sauerstoff (O2 - Erdatmosphäre)", {"627,66"}},
    };
    QCOMPARE(description.rows, expected);
    QCOMPARE(description.before.size(), 2);
    QVERIFY(description.before.first().startsWith(QLatin1String("Das Programm zeigt")));
    QCOMPARE(description.after.size(), 1);
    QVERIFY(description.after.first().startsWith(QLatin1String("* Das Sonnenspektrum")));
}

KELVARO_TEST_MAIN(TestPageAccess)
#include "tst_pageaccess.moc"
