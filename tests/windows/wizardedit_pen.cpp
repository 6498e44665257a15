// The pen in the wizard's picture box: strokes as one undo step each, the
// views following the model as a stroke goes, and no pen without a sprite.
#include <QtTest>

#include <palvorn/render/Render.h>
#include "ScreenPreview.h"
#include "Suites.h"
#include "WizardEditFixture.h"

class TestWizardPen : public QObject, private WizardEditFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void strokes_data();
    void strokes();
    void viewsReadTheModelAsAStrokeGoes_data();
    void viewsReadTheModelAsAStrokeGoes();
    void penNeedsASprite();
};

void TestWizardPen::init()
{
    setUpEdit();
}

void TestWizardPen::cleanup()
{
    tearDownEdit();
}

void TestWizardPen::strokes_data()
{
    QTest::addColumn<QList<QPoint>>("path");  // press, moves, release, in sprite pixels
    QTest::addColumn<bool>("set");            // left button (else right)
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("name");

    QTest::newRow("click sets") << QList<QPoint>{{1, 0}} << true << false
                                << QStringList{".#......", "..##....", "..#.....", "..###...", "........"}
                                << "Draw on normal";
    QTest::newRow("right click clears") << QList<QPoint>{{3, 1}} << false << false
                                        << QStringList{"........", "..#.....", "..#.....", "..###...", "........"}
                                        << "Erase on normal";
    // One move across the whole sprite, as a fast mouse reports it.
    QTest::newRow("fast drag leaves no gap")
        << QList<QPoint>{{0, 4}, {7, 0}, {7, 0}} << true << false
        << QStringList{".......#", "..##.##.", "..###...", ".####...", "#......."} << "Draw on normal";
    QTest::newRow("drag off the edge and back")
        << QList<QPoint>{{6, 2}, {12, 2}, {6, 4}} << true << false
        << QStringList{"........", "..##....", "..#...##", "..###...", "......##"} << "Draw on normal";
    // The wanderings in between leave nothing: one line from press to release.
    QTest::newRow("Shift draws a straight line")
        << QList<QPoint>{{0, 0}, {7, 4}, {0, 4}, {7, 0}, {7, 2}} << true << true
        << QStringList{"##......", "..####..", "..#...##", "..###...", "........"} << "Line on normal";
    QTest::newRow("Shift with the right button")
        << QList<QPoint>{{2, 3}, {4, 0}, {4, 3}} << false << true
        << QStringList{"........", "..##....", "..#.....", "........", "........"} << "Erase line on normal";
}

void TestWizardPen::strokes()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, set);
    QFETCH(bool, shift);
    QFETCH(QStringList, expected);
    QFETCH(QString, name);

    wizard_->takeIn(shapeSprite(), shapeMarks());
    box()->resize(160, 100);  // 20:1, with a grid
    QCOMPARE(box()->scale(), (render::Scale{20, 1}));
    const palvorn::EnemyDocument before = wizard_->document();
    const Qt::MouseButton button = set ? Qt::LeftButton : Qt::RightButton;
    const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;

    QTest::mousePress(box(), button, keys, box()->pointOf(path.first()));
    for (qsizetype i = 1; i + 1 < path.size(); ++i) {
        // QTest::mouseMove carries no button or key: the events a real drag sends.
        QMouseEvent move(QEvent::MouseMove, box()->pointOf(path[i]), box()->mapToGlobal(box()->pointOf(path[i])),
                         Qt::NoButton, button, keys);
        QApplication::sendEvent(box(), &move);
    }
    QTest::mouseRelease(box(), button, keys, box()->pointOf(path.last()));

    QCOMPARE(wizard_->enemy().sprites[0], spriteFrom(expected));
    QCOMPARE(box()->sprite(), spriteFrom(expected));
    QCOMPARE(wizard_->document().marked[0], shapeMarks());  // a pen leaves the marks where they were
    QCOMPARE(wizard_->history().size(), before == palvorn::EnemyDocument{} ? 1u : 2u);
    QCOMPARE(undoName(), "Undo: " + name);
    checkUndoRedo(before, wizard_->document());
}

void TestWizardPen::viewsReadTheModelAsAStrokeGoes_data()
{
    strokes_data();
}

void TestWizardPen::viewsReadTheModelAsAStrokeGoes()
{
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, set);
    QFETCH(bool, shift);

    wizard_->takeIn(shapeSprite(), shapeMarks());
    box()->resize(160, 100);  // 20:1: each point is drawn again in part
    auto* screen = find<ScreenPreview>("ScreenPreview");
    const palvorn::EnemyDocument& document = wizard_->model().document();
    const Qt::MouseButton button = set ? Qt::LeftButton : Qt::RightButton;
    const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
    // After every point the views show the model's own sprite, not a copy,
    // and what they paint is the whole picture drawn afresh from it.
    const auto check = [&] {
        QCOMPARE(&box()->sprite(), &document.enemy.sprites[0]);
        QCOMPARE(&box()->marked(), &document.marked[0]);
        // The box's edge shows its focus: the picture lies inside it.
        const QRect inside = box()->rect().adjusted(1, 1, -1, -1);
        const QImage painted = box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = render::renderBox(document.enemy.sprites[0], document.marked[0], box()->size(), true)
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(painted.copy(inside), whole.copy(inside));
        QCOMPARE(screen->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 render::renderScreen(document.enemy.sprites[0], document.enemy.sprites[0], screen->zoom())
                     .convertToFormat(QImage::Format_RGB32));
    };
    box()->grab();  // the box drawn once, so that points draw it in part

    QTest::mousePress(box(), button, keys, box()->pointOf(path.first()));
    check();
    if (QTest::currentTestFailed())
        return;
    for (qsizetype i = 1; i + 1 < path.size(); ++i) {
        QMouseEvent move(QEvent::MouseMove, box()->pointOf(path[i]), box()->mapToGlobal(box()->pointOf(path[i])),
                         Qt::NoButton, button, keys);
        QApplication::sendEvent(box(), &move);
        check();
        if (QTest::currentTestFailed())
            return;
    }
    QTest::mouseRelease(box(), button, keys, box()->pointOf(path.last()));
    check();
    if (QTest::currentTestFailed())
        return;
    click("UndoBut");
    check();
}

void TestWizardPen::penNeedsASprite()
{
    QTest::mouseClick(box(), Qt::LeftButton, {}, box()->rect().center());
    QVERIFY(wizard_->enemy().sprites[0].isEmpty());
    QCOMPARE(wizard_->history().size(), std::size_t(0));
    // A click on a pixel already set changes nothing, and records nothing.
    wizard_->takeIn(shapeSprite());
    QTest::mouseClick(box(), Qt::LeftButton, {}, box()->pointOf({2, 1}));
    QCOMPARE(wizard_->history().size(), std::size_t(1));
}

PALVORN_TEST_SUITE(TestWizardPen)
#include "wizardedit_pen.moc"
