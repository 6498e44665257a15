// Pose sheets: which pictures are five poses side by side and where each
// pose lies, and the sheet given out, which the rule takes back.
#include <QtTest>

#include <string>
#include <vector>

#include <palvorn/core/Sheet.h>
#include "SpriteRows.h"

using palvorn::GreyPicture;
using palvorn::PixelRect;
using palvorn::Sprite;
using Rows = QStringList;
using Rects = QList<QList<int>>;  // left, top, width, height each; empty: not a sheet

namespace {

// A picture written as text: '#' black, '.' pure white, ' ' transparent,
// 'g' a light grey, 'f' faint (alpha under 128), 'w' white at alpha 200.
GreyPicture picture(const Rows& rows)
{
    // Width comes from the first row alone, so every row must be as long as the first; an empty
    // list gives a 0 × 0 picture.
    const int width = rows.isEmpty() ? 0 : int(rows[0].size());
    // Levels are pushed row after row, left to right, and any character not in the legend falls
    // back to pure white.
    std::vector<std::uint16_t> levels;
    for (const QString& row : rows)
        for (const QChar c : row)
            levels.push_back(c == '#'   ? GreyPicture::kBlack
                             : c == '.' ? GreyPicture::kWhite
                             : c == ' ' ? GreyPicture::kTransparent
                             : c == 'g' ? palvorn::greyLevel8(250, 250, 250, 255)
                             : c == 'f' ? GreyPicture::kFaint
                             : c == 'w' ? palvorn::greyLevel8(255, 255, 255, 200)
                                        : GreyPicture::kWhite);
    // The height is the number of text rows.
    return GreyPicture(width, int(rows.size()), std::move(levels));
}

// A missing result and an empty parts list both give an empty list, which the test data uses to
// mean the picture is not a sheet.
Rects rectsOf(const std::optional<palvorn::SheetParts>& parts)
{
    Rects rects;
    if (parts)
        for (const PixelRect& r : *parts)
            rects.append({r.left, r.top, r.width, r.height});
    return rects;
}

}  // namespace

class TestSheet : public QObject {
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void ruleWithoutTheKeptPicture();
    void posesOfASheet();
    void posesOfASheetUnderAuto();
    void sheetOut();
    void sheetOutNamesAMissingPose();
    void sheetOutTakenBackGivesTheSamePoses();
};

// The cases show that a part is a run of columns that each hold some non-clear pixel, with
// all-clear columns between runs, and each part trimmed to its own top and bottom rows. Only
// exactly five runs make a sheet.
void TestSheet::rule_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Rects>("expected");

    // Five black pixels split by white columns make five 1 × 1 parts, listed left to right.
    QTest::newRow("five parts") << Rows{"#.#.#.#.#"}
                                << Rects{{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}, {6, 0, 1, 1}, {8, 0, 1, 1}};
    // Four runs and six runs both fail, because the count must be exactly five.
    QTest::newRow("four parts") << Rows{"#.#.#.#"} << Rects{};
    QTest::newRow("six parts") << Rows{"#.#.#.#.#.#"} << Rects{};
    // Columns 2 and 3 are side by side with no clear column between them, so they form one run and
    // the row holds four parts.
    QTest::newRow("five shapes, two touching, are four") << Rows{"#.##.#.#", "#.#..#.#"} << Rects{};
    QTest::newRow("six shapes, two touching, are five")
        << Rows{"#.#.#.#.##", "#.#.#.#.#."}
        << Rects{{0, 0, 1, 2}, {2, 0, 1, 2}, {4, 0, 1, 2}, {6, 0, 1, 2}, {8, 0, 2, 2}};
    // Transparent pixels clear a column just as white does, so column 2, which is clear in both
    // rows, separates the first two parts.
    QTest::newRow("transparent gaps") << Rows{"## # # # #", "#  # # # #"}
                                      << Rects{{0, 0, 2, 2}, {3, 0, 1, 2}, {5, 0, 1, 2}, {7, 0, 1, 2}, {9, 0, 1, 2}};
    QTest::newRow("gaps of white and transparent mixed")
        << Rows{"#.#.#.#.#", "# # #.# #"}
        << Rects{{0, 0, 1, 2}, {2, 0, 1, 2}, {4, 0, 1, 2}, {6, 0, 1, 2}, {8, 0, 1, 2}};
    // White at alpha 200 counts as clear, but the light grey and faint cases below do not, so a
    // column holding either joins its neighbours into one run.
    QTest::newRow("white at part alpha is clear")
        << Rows{"#w#w#w#w#"} << Rects{{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}, {6, 0, 1, 1}, {8, 0, 1, 1}};
    QTest::newRow("a light grey gap is no gap") << Rows{"#g#.#.#.#"} << Rects{};
    QTest::newRow("a faint gap is no gap") << Rows{"#.#f#.#.#"} << Rects{};
    QTest::newRow("grey counts as part of a pose")
        << Rows{"g.#.#.#.#"} << Rects{{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}, {6, 0, 1, 1}, {8, 0, 1, 1}};
    // The transparent stretch in row 2 is clear. Columns 11 and 12 touch only at a corner yet make
    // one part, {11, 4, 2, 2}, because they are neighbouring columns.
    QTest::newRow("margins, and each part trimmed of its own clear rows")
        << Rows{".................", "...#.............", "...#..##...   ...", "......##.#.....#.",
                "...........#.....", "............#....", "................."}
        << Rects{{3, 1, 1, 2}, {6, 2, 2, 2}, {9, 3, 1, 1}, {11, 4, 2, 2}, {15, 3, 1, 1}};
    // The clear pixels inside the first three columns do not split it, since each of those columns
    // holds a black pixel.
    QTest::newRow("a part wider than tall, with a hole")
        << Rows{"###.#.#.#.#", "#.#........", "###........"}
        << Rects{{0, 0, 3, 3}, {4, 0, 1, 1}, {6, 0, 1, 1}, {8, 0, 1, 1}, {10, 0, 1, 1}};
    QTest::newRow("all clear") << Rows{"....", "    "} << Rects{};
    // Nine rows in one column make a single run at most, because rows never split a part.
    QTest::newRow("one column") << Rows{"#", ".", "#", ".", "#", ".", "#", ".", "#"} << Rects{};
}

void TestSheet::rule()
{
    QFETCH(Rows, rows);
    QFETCH(Rects, expected);
    QCOMPARE(rectsOf(palvorn::sheetParts(picture(rows))), expected);
}

// With no picture, a column belongs to a part when it holds a set or a marked pixel.
void TestSheet::ruleWithoutTheKeptPicture()
{
    // Set and marked pixels hold a part; a marked column joins two.
    const Sprite set = sprite(9, {"X.X.X.X.X", ".........", "X.X.X.X.X"});
    // The middle row is clear, yet each part is 3 tall, because a part is trimmed only above its
    // top and below its bottom pixel.
    QCOMPARE(rectsOf(palvorn::sheetParts(set, {})),
             (Rects{{0, 0, 1, 3}, {2, 0, 1, 3}, {4, 0, 1, 3}, {6, 0, 1, 3}, {8, 0, 1, 3}}));
    const Sprite marks = sprite(9, {".........", ".X.......", "........."});
    // The mark at column 1 fills the gap between columns 0 and 2, leaving four runs.
    QCOMPARE(rectsOf(palvorn::sheetParts(set, marks)), Rects{});
    const Sprite lowMark = sprite(9, {".........", ".........", "........X"});
    const Sprite topOnly = sprite(9, {"X.X.X.X.X", ".........", "........."});
    // The low mark stretches only the last part down to row 2; the other four stay 1 tall.
    QCOMPARE(rectsOf(palvorn::sheetParts(topOnly, lowMark)),
             (Rects{{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}, {6, 0, 1, 1}, {8, 0, 1, 3}}));
    // Marks of width 8 beside a sprite of width 9 are refused.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, palvorn::sheetParts(set, Sprite(8, 3)));
}

void TestSheet::posesOfASheet()
{
    // A picture under Threshold whose grey pixel was left clear but marked:
    // each pose gets its part of the sprite, the marks and the picture, and
    // keeps the whole's conversion.
    const palvorn::Conversion threshold{palvorn::ConvertMode::Threshold, 30, 100};
    // Row 1 holds a light grey pixel under column 0, which the sprite leaves clear and the marks
    // set.
    const auto kept = std::make_shared<const GreyPicture>(picture({"#.#.#.#.#", "g........"}));
    const Sprite set = sprite(9, {"X.X.X.X.X", "........."});
    const Sprite marks = sprite(9, {".........", "X........"});
    const auto poses = palvorn::sheetPoses(set, marks, {kept, threshold});
    QVERIFY(poses);
    // The first pose is 2 tall because the mark reaches row 1, while the sprite alone would stop
    // at row 0.
    QCOMPARE((*poses)[0].sprite, sprite(1, {"X", "."}));
    QCOMPARE((*poses)[0].marked, sprite(1, {".", "X"}));
    QCOMPARE(*(*poses)[0].source.picture, picture({"#", "g"}));
    for (std::size_t i = 0; i < poses->size(); ++i) {
        QVERIFY((*poses)[i].source.conversion == threshold);
        // The other poses have nothing in row 1, so their pieces of the picture are a single black
        // pixel.
        if (i > 0)
            QCOMPARE(*(*poses)[i].source.picture, picture({"#"}));
    }

    // The kept picture decides: its light grey column is no gap, though the
    // sprite alone, without the picture, splits there into six.
    const auto greyGap = std::make_shared<const GreyPicture>(picture({"#g#.#.#.#.#"}));
    const Sprite sixRuns = sprite(11, {"X.X.X.X.X.X"});
    // The grey column 1 joins columns 0 to 2 into one part, leaving five parts in place of six.
    const auto joined = palvorn::sheetPoses(sixRuns, {}, {greyGap, {}});
    QVERIFY(joined);
    QCOMPARE((*joined)[0].sprite, sprite(3, {"X.X"}));
    // With no picture the sprite's six runs are counted, so no poses come back.
    QVERIFY(!palvorn::sheetPoses(sixRuns, {}, {}));
}

void TestSheet::posesOfASheetUnderAuto()
{
    // Auto frames the whole picture's subjects, so its sprite is not the
    // picture's size: each part is converted on its own, its own subject framed.
    const Rows rows{"                ", " #g #g #g #g #g ", " gg gg gg gg g# ", "                "};
    const auto kept = std::make_shared<const GreyPicture>(picture(rows));
    const palvorn::Conversion autoConversion{palvorn::ConvertMode::Auto};
    const palvorn::Converted whole = palvorn::convert(*kept, autoConversion);
    // The whole sprite is 14 wide against the picture's 16, so its columns do not line up with the
    // picture's and cannot simply be cut.
    QCOMPARE(whole.sprite.width(), 14);
    const auto poses = palvorn::sheetPoses(whole.sprite, whole.marked, {kept, autoConversion});
    QVERIFY(poses);
    for (const palvorn::PoseState& pose : *poses) {
        QVERIFY(pose.source.conversion == autoConversion);
        // Each pose must equal a fresh conversion of its own part of the picture.
        const palvorn::Converted own = palvorn::convert(*pose.source.picture, autoConversion);
        QCOMPARE(pose.sprite, own.sprite);
        QCOMPARE(pose.marked, own.marked);
        QCOMPARE(pose.sprite.width(), 2);
        QCOMPARE(pose.sprite.height(), 2);
    }
}

void TestSheet::sheetOut()
{
    // The poses are placed left to right with kSheetGap clear columns between them. The sheet is
    // as tall as the tallest pose (3), and shorter poses are padded with clear rows below.
    std::array<Sprite, palvorn::kPoses> poses{sprite(2, {"XX", "X."}), sprite(1, {"X", "X", "X"}), sprite(3, {"X.X"}),
                                              sprite(1, {"X"}), sprite(2, {".X", "XX"})};
    const std::string gap(palvorn::kSheetGap, '.');
    QCOMPARE(palvorn::sheetOf(poses), sprite(2 + 1 + 3 + 1 + 2 + 4 * palvorn::kSheetGap,
                                             {"XX" + gap + "X" + gap + "X.X" + gap + "X" + gap + ".X",
                                              "X." + gap + "X" + gap + "..." + gap + "." + gap + "XX",
                                              ".." + gap + "X" + gap + "..." + gap + "." + gap + ".."}));
}

void TestSheet::sheetOutNamesAMissingPose()
{
    // The third entry is a default sprite, which counts as missing; the error names it "low
    // attack".
    std::array<Sprite, palvorn::kPoses> poses{sprite(1, {"X"}),
                                              sprite(1, {"X"}),
                                              {},
                                              sprite(1, {"X"}),
                                              sprite(1, {"X"})};
    try {
        palvorn::sheetOf(poses);
        // Reaching this line means no exception was thrown.
        QFAIL("a sheet without the low attack pose was given out");
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("The low attack sprite is missing; a pose sheet holds all five."));
    }
}

void TestSheet::sheetOutTakenBackGivesTheSamePoses()
{
    // Every pose has set pixels on all four of its edges and no clear column inside it. That lets
    // trimming and splitting recover exactly the rectangle sheetOf placed it in.
    std::array<Sprite, palvorn::kPoses> poses{sprite(5, {"..X..", ".XXX.", "XX.XX", "X...X"}),
                                              sprite(3, {"XXX", "X.X", "XXX", "..X", "X.X"}), sprite(2, {"X.", ".X"}),
                                              sprite(7, {"X.....X", ".XXXXX."}), sprite(1, {"X"})};
    const Sprite sheet = palvorn::sheetOf(poses);
    const auto parts = palvorn::sheetParts(sheet, {});
    QVERIFY(parts);
    for (int i = 0; i < palvorn::kPoses; ++i)
        QCOMPARE(palvorn::cropped(sheet, (*parts)[i]), poses[i]);
}

QTEST_APPLESS_MAIN(TestSheet)
#include "tst_sheet.moc"
