#include "testmain.h"

#include "painted.h"
#include "tedit.h"

#include <QLineEdit>

namespace {

constexpr QSize ReadoutSize(105, 26);

// The readout as it was drawn through a style sheet, which the edit class
// replaces at a fraction of the painting work.
const char *const ReadoutStyleSheet = "QLineEdit { border: 1px solid black; background: palette(base); }";

void setUp(QLineEdit &edit, const QString &text, int selectionStart, int selectionLength)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(16);
    edit.setFont(font);
    edit.setReadOnly(true);
    edit.resize(ReadoutSize);
    edit.setText(text);
    if (selectionLength > 0)
        edit.setSelection(selectionStart, selectionLength);
}

} // namespace

class TestEdit : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeTheStyledReadout_data();
    void looksLikeTheStyledReadout();
};

void TestEdit::looksLikeTheStyledReadout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::newRow("empty") << QString() << 0 << 0;
    QTest::newRow("0") << QStringLiteral("0") << 0 << 0;
    QTest::newRow("730") << QStringLiteral("730") << 0 << 0;
    QTest::newRow("3000") << QStringLiteral("3000") << 0 << 0;
    QTest::newRow("3000, all selected") << QStringLiteral("3000") << 0 << 4;
    QTest::newRow("1777, middle selected") << QStringLiteral("1777") << 1 << 2;
}

// Pixel for pixel the readout drawn through the style sheet, and every pixel
// painted by the edit itself, so nothing beneath it needs painting.
void TestEdit::looksLikeTheStyledReadout()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QLineEdit styled;
    styled.setStyleSheet(QString::fromLatin1(ReadoutStyleSheet));
    setUp(styled, text, selectionStart, selectionLength);
    TEdit edit;
    setUp(edit, text, selectionStart, selectionLength);

    QVERIFY(edit.styleSheet().isEmpty());
    QVERIFY(edit.testAttribute(Qt::WA_OpaquePaintEvent));
    // No window background beneath either.
    const QImage expected = painted(styled, QWidget::RenderFlags());
    const QImage actual = painted(edit, QWidget::RenderFlags());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            QVERIFY2(actual.pixel(x, y) != UnpaintedColour, qPrintable(QStringLiteral("(%1, %2) left unpainted").arg(x).arg(y)));
    QCOMPARE(actual, expected);
}

KELVARO_TEST_MAIN(TestEdit)
#include "tst_edit.moc"
