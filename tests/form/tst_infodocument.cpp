#include "testmain.h"

#include "announcement.h"
#include "expected.h"
#include "formfixture.h"

#include "calibration.h"
#include "infodocument.h"
#include "infodocumentaccessible.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// What a screen reader was told while a test listened.
QList<QPair<QAccessible::Event, QString>> heard;

QString describe(QAccessibleInterface *node)
{
    if (!node)
        return QStringLiteral("(none)");
    if (QAccessibleTextInterface *text = node->textInterface(); text && node->role() == QAccessible::Document) {
        int start = 0;
        int end = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    }
    return node->text(QAccessible::Name);
}

void listen(QAccessibleEvent *event)
{
    QAccessibleInterface *node = event->accessibleInterface();
    if (node && (event->type() == QAccessible::Focus || event->type() == QAccessible::ObjectShow))
        heard.append({event->type(), node->role() == QAccessible::Notification ? node->text(QAccessible::Name)
                                                                               : describe(node)});
}

// As a screen reader does when it starts listening.
void setScreenReaderRunning(bool running)
{
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(running);
}

void walk(QAccessibleInterface *node, QList<QAccessibleInterface *> *nodes)
{
    if (!node)
        return;
    nodes->append(node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), nodes);
}

const QString FirstParagraph = QStringLiteral("Das Programm zeigt das sichtbare Sonnenspektrum*");
const QString SecondParagraph = QStringLiteral("Die zwanzig gekennzeichneten Fraunhoferlinien gehören zu folgenden Elementen:");

} // namespace

class TestInfoDocument : public QObject, public FormFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { loadPictures(); }
    void init();
    void cleanup();
    void parse_data();
    void parse();
    void pageIsADocumentWithATable();
    void tableCells_data();
    void tableCells();
    void readoutIsReadAsOneRun();
    void tabSelectsTheReadoutWithoutAScreenReader_data();
    void tabSelectsTheReadoutWithoutAScreenReader();
    void neverShownFieldIsOutOfTheTree();
    void arrowsReadThePageWithAScreenReader_data();
    void arrowsReadThePageWithAScreenReader();
    void tabStaysOnThePage();
    void backTellsWhereThePupilIs();
    void withoutAScreenReaderTheFormIsAsEver();

private:
    QAccessibleInterface *document() { return QAccessible::queryAccessibleInterface(child<QWidget>("Image2")); }
    QAccessibleTableInterface *table();
};

void TestInfoDocument::init()
{
    heard.clear();
    form = startForm();
}

void TestInfoDocument::cleanup()
{
    QAccessible::installUpdateHandler(nullptr);
    setScreenReaderRunning(false);
    form.reset();
}

QAccessibleTableInterface *TestInfoDocument::table()
{
    QAccessibleInterface *page = document();
    for (int i = 0; i < page->childCount(); ++i) {
        if (QAccessibleTableInterface *table = page->child(i)->tableInterface())
            return table;
    }
    return nullptr;
}

void TestInfoDocument::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("prose only") << QStringLiteral("Eine Zeile.\n  Noch eine: mit Doppelpunkt.")
                                << QStringList{"Eine Zeile.", "Noch eine: mit Doppelpunkt."} << QStringList()
                                << QStringList() << QStringList();
    QTest::newRow("table between prose")
        << QStringLiteral("Text: davor.\nListe:\n    Stoff: Wert\n    A (a): 1,5; 2 und 3\n    B: 4\n* Fußnote")
        << QStringList{"Text: davor.", "Liste:"} << QStringList{"Stoff", "Wert"}
        << QStringList{"A (a)=1,5|2 und 3", "B=4"} << QStringList{"* Fußnote"};
    QTest::newRow("table at the end") << QStringLiteral("Kopf: Werte\nX: 1")
                                      << QStringList() << QStringList{"Kopf", "Werte"} << QStringList{"X=1"}
                                      << QStringList();
}

// The page's text comes apart into prose and table, and goes together again
// line by line as it was written.
void TestInfoDocument::parse()
{
    QFETCH(QString, text);
    const InfoDocument document = InfoDocument::parse(text);
    QStringList rows;
    for (const InfoDocument::Row &row : document.rows)
        rows.append(row.name + QLatin1Char('=') + row.values.join(QLatin1Char('|')));
    QTEST(document.before, "before");
    QTEST(document.header, "header");
    QTEST(rows, "rows");
    QTEST(document.after, "after");
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        lines.append(line.trimmed());
    QCOMPARE(document.lines(), lines);
}

// The document's children in reading order, and its text the whole page, for
// a screen reader's reading on from any place.
void TestInfoDocument::pageIsADocumentWithATable()
{
    QAccessibleInterface *page = document();
    QCOMPARE(page->role(), QAccessible::Document);
    QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Erklärung und Tabelle der Elemente"));
    QList<QAccessible::Role> roles;
    for (int i = 0; i < page->childCount(); ++i) {
        roles.append(page->child(i)->role());
        QCOMPARE(page->indexOfChild(page->child(i)), i);
        QCOMPARE(page->child(i)->parent(), page);
    }
    QCOMPARE(roles, (QList<QAccessible::Role>{QAccessible::Paragraph, QAccessible::Paragraph, QAccessible::Table,
                                              QAccessible::Paragraph}));
    QAccessibleTextInterface *first = page->child(0)->textInterface();
    QVERIFY(first->text(0, first->characterCount()).startsWith(FirstParagraph));

    QAccessibleTextInterface *text = page->textInterface();
    QVERIFY(text);
    const QString whole = text->text(0, text->characterCount());
    QVERIFY(whole.startsWith(FirstParagraph));
    QVERIFY(whole.contains(QStringLiteral("\nWasserstoff (H): 656,28 (Hα); 486,13 (Hβ); 434,05 (Hγ); 410,17 (Hδ)\n")));
    QVERIFY(whole.endsWith(QStringLiteral("+ 388,9538 nm zugeordnet.")));
    // The page states the calibration that the program computes with.
    QVERIFY(whole.contains(Calibration::relationText(QLatin1Char(','))));
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end), first->text(0, -1) + QLatin1Char('\n'));
    QCOMPARE(start, 0);
    QCOMPARE(text->textAfterOffset(1, QAccessible::LineBoundary, &start, &end), SecondParagraph + QLatin1Char('\n'));

    QAccessibleTableInterface *cells = table();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), 19);
    QCOMPARE(cells->columnCount(), 2);
}

void TestInfoDocument::tableCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("rowSpan");
    QTest::addColumn<QString>("rowHeader");

    QTest::newRow("first element") << 0 << 0 << "Wasserstoff (H)" << 0 << 4 << "Wasserstoff (H)";
    QTest::newRow("element spanned from above") << 3 << 0 << "Wasserstoff (H)" << 0 << 4 << "Wasserstoff (H)";
    QTest::newRow("first value") << 0 << 1 << "656,28 (Hα)" << 0 << 1 << "Wasserstoff (H)";
    QTest::newRow("value under a spanned element") << 5 << 1 << "588,99" << 5 << 1 << "Natrium (Na)";
    QTest::newRow("two lines in one cell") << 8 << 1 << "517,27und 516,73" << 8 << 1 << "Magnesium (Mg)";
    QTest::newRow("last value") << 18 << 1 << "627,66" << 18 << 1 << "Sauerstoff (O2 - Erdatmosphäre)";
}

// Each cell with its place, its span and its headers, and a child of the
// table at the index the table gives it.
void TestInfoDocument::tableCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    child<QPushButton>("Button2")->click();
    QAccessibleTableInterface *cells = table();
    QVERIFY(cells);
    QAccessibleInterface *cell = cells->cellAt(row, column);
    QVERIFY(cell);
    QTEST(cell->text(QAccessible::Name), "name");
    // An element's role depends on what Qt's bridge can tell of it; that it
    // heads its rows is told by the value cells below.
    if (column == 1)
        QCOMPARE(cell->role(), QAccessible::Cell);
    QAccessibleTableCellInterface *place = cell->tableCellInterface();
    QTEST(place->rowIndex(), "firstRow");
    QCOMPARE(place->columnIndex(), column);
    QTEST(place->rowExtent(), "rowSpan");
    QCOMPARE(place->columnExtent(), 1);
    QCOMPARE(place->columnHeaderCells().size(), 1);
    QCOMPARE(place->columnHeaderCells().first()->text(QAccessible::Name),
             column == 0 ? QStringLiteral("Element") : QStringLiteral("Wellenlänge in nm"));
    QCOMPARE(place->columnHeaderCells().first()->role(), QAccessible::ColumnHeader);
    QCOMPARE(place->rowHeaderCells().size(), 1);
    QTEST(place->rowHeaderCells().first()->text(QAccessible::Name), "rowHeader");
    QAccessibleInterface *tableNode = place->table();
    QCOMPARE(tableNode->child(tableNode->indexOfChild(cell)), cell);
    QVERIFY2(tableNode->rect().contains(cell->rect()), qPrintable(QStringLiteral("%1 %2 %3 %4 in %5 %6 %7 %8").arg(cell->rect().x()).arg(cell->rect().y()).arg(cell->rect().width()).arg(cell->rect().height()).arg(tableNode->rect().x()).arg(tableNode->rect().y()).arg(tableNode->rect().width()).arg(tableNode->rect().height())));
}

// One attribute run over the whole number: with runs of no length, a
// screen reader read "745" as "74".
void TestInfoDocument::readoutIsReadAsOneRun()
{
    QAccessibleInterface *readout = QAccessible::queryAccessibleInterface(child<QWidget>("Edit1"));
    QAccessibleTextInterface *text = readout->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QString::number(Expected::StartPixel));
    QCOMPARE(readout->text(QAccessible::Value), QString::number(Expected::StartPixel));
    for (int offset = 0; offset < 3; ++offset) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 3);
    }
    QVERIFY(readout->state().readOnly);
    child<QScrollBar>("ScrollBar1")->setValue(745);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("745"));
}

void TestInfoDocument::tabSelectsTheReadoutWithoutAScreenReader_data()
{
    QTest::addColumn<bool>("screenReader");
    QTest::addColumn<QString>("selected");
    QTest::newRow("without a screen reader") << false << QString::number(Expected::StartPixel);
    QTest::newRow("with a screen reader") << true << "";
}

// A screen reader would read the number twice: as newly selected, and as
// the focused field's text.
void TestInfoDocument::tabSelectsTheReadoutWithoutAScreenReader()
{
    QFETCH(bool, screenReader);
    setScreenReaderRunning(screenReader);
    QTest::keyClick(child<QWidget>("ScrollBar1"), Qt::Key_Tab);
    auto *readout = child<QLineEdit>("Edit1");
    QCOMPARE(QApplication::focusWidget(), readout);
    QTEST(readout->selectedText(), "selected");
}

// The wavelength field, never shown, is nowhere in the tree; everything a
// pupil can go to has a name.
void TestInfoDocument::neverShownFieldIsOutOfTheTree()
{
    QList<QAccessibleInterface *> nodes;
    walk(QAccessible::queryAccessibleInterface(form.get()), &nodes);
    QVERIFY(nodes.size() > 20);
    for (QAccessibleInterface *node : std::as_const(nodes)) {
        QVERIFY(node->object() != child<QWidget>("Edit2"));
        QVERIFY2(!node->state().passwordEdit, qPrintable(node->text(QAccessible::Name)));
        if (node->state().focusable && node->object() != form.get() && node->object()
            && static_cast<QWidget *>(node->object())->focusPolicy() != Qt::NoFocus)
            QVERIFY2(!node->text(QAccessible::Name).isEmpty(), node->object()->metaObject()->className());
    }
}

void TestInfoDocument::arrowsReadThePageWithAScreenReader_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("place");

    using K = QList<int>;
    QTest::newRow("start") << K{} << FirstParagraph;
    QTest::newRow("next paragraph") << K{Qt::Key_Down} << SecondParagraph;
    QTest::newRow("into the table") << K{Qt::Key_Down, Qt::Key_Down} << "Wasserstoff (H)";
    QTest::newRow("to its first value") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right} << "656,28 (Hα)";
    QTest::newRow("down the values") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down} << "486,13 (Hβ)";
    QTest::newRow("back to the element")
        << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left} << "Wasserstoff (H)";
    QTest::newRow("next element") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << "Natrium (Na)";
    QTest::newRow("up out of the table") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << SecondParagraph;
    QTest::newRow("down out of the table")
        << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
             Qt::Key_Down, Qt::Key_Down}
        << "* Das Sonnenspektrum ist keine Aufnahme";
    QTest::newRow("to the end and back up")
        << K{Qt::Key_End, Qt::Key_Up, Qt::Key_Right} << "627,66";
    QTest::newRow("home") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Home} << FirstParagraph;
    QTest::newRow("past the first line") << K{Qt::Key_Up, Qt::Key_Up} << FirstParagraph;
}

// With a screen reader, Info takes the keyboard to the page's text, and the
// arrows go from paragraph to paragraph and from cell to cell; each place
// is told as the focus or the caret moves to it.
void TestInfoDocument::arrowsReadThePageWithAScreenReader()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, place);
    setScreenReaderRunning(true);
    QAccessible::installUpdateHandler(listen);
    child<QPushButton>("Button2")->click();
    QWidget *image = child<QWidget>("Image2");
    QVERIFY2(image->hasFocus(), QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
    for (int key : keys)
        QTest::keyClick(image, Qt::Key(key));
    QAccessibleInterface *page = document();
    QAccessibleInterface *current = page->focusChild() ? page->focusChild() : page;
    QVERIFY2(describe(current).startsWith(place), qPrintable(describe(current)));
    QVERIFY(current->state().focused);
    if (current != page) {
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.last().first, QAccessible::Focus);
        QCOMPARE(heard.last().second, describe(current));
    }
    QCOMPARE(child<QScrollBar>("ScrollBar1")->value(), Expected::StartPixel);
}

// Tab goes from the page's text to "Zurück" and back, not to the controls
// that the page covers.
void TestInfoDocument::tabStaysOnThePage()
{
    setScreenReaderRunning(true);
    child<QPushButton>("Button2")->click();
    QWidget *image = child<QWidget>("Image2");
    QTest::keyClick(image, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Button1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), image);
    QTest::keyClick(image, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Button1"));
}

// Back on the spectrum, the keys cannot move the position until Tab: the
// screen reader says where the pupil is and how to go on.
void TestInfoDocument::backTellsWhereThePupilIs()
{
    setScreenReaderRunning(true);
    QAccessible::installUpdateHandler(listen);
    child<QScrollBar>("ScrollBar1")->setValue(745);
    child<QPushButton>("Button2")->click();
    child<QWidget>("Button1")->setFocus();
    heard.clear();
    QTest::keyClick(child<QWidget>("Button1"), Qt::Key_Space);
    QVERIFY(!child<QWidget>("Panel3")->isVisible());
    QCOMPARE(QApplication::focusWidget(), form.get());
    const QPair<QAccessible::Event, QString> said = {
        QAccessible::ObjectShow, QStringLiteral("Spektrum, Pixel 745. Mit der Tabulatortaste zum Rollbalken.")};
    QVERIFY2(heard.contains(said), qPrintable(QString::number(heard.size())));
    QTest::keyClick(form.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("ScrollBar1"));
}

// Without a screen reader, Info leaves the focus on its button and Zurück
// puts up no news, as the form has always done.
void TestInfoDocument::withoutAScreenReaderTheFormIsAsEver()
{
    QWidget *info = child<QWidget>("Button2");
    info->setFocus();
    QTest::keyClick(info, Qt::Key_Space);
    QVERIFY(child<QWidget>("Panel3")->isVisible());
    QCOMPARE(QApplication::focusWidget(), info);
    QCOMPARE(child<QWidget>("Image2")->focusPolicy(), Qt::NoFocus);
    QTest::keyClick(info, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("Button3"));
    child<QPushButton>("Button1")->click();
    QCOMPARE(form->findChild<Announcement *>(), nullptr);
}

KELVARO_TEST_MAIN(TestInfoDocument)
#include "tst_infodocument.moc"
