#pragma once
// The enemy-reader suite, one test class over two files: the golden file,
// the builders of altered files, and the class with its test functions
// grouped by behaviour (tst_enemyreader.cpp: what reads back and the text
// for "show"; tst_enemyreader_refusals.cpp: what is refused, files, fuzz finds).
#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <palvorn/core/Create.h>
#include <palvorn/core/EnemyReader.h>
#include <palvorn/core/EnemySource.h>
#include <palvorn/core/EnemyText.h>
#include <palvorn/core/Rules.h>
#include "FileBytes.h"
#include "SlimeEnemy.h"
#include "SpriteRows.h"

using palvorn::Enemy;
using palvorn::ReadError;
using palvorn::Sprite;
using EnemyChange = std::function<void(Enemy&)>;
Q_DECLARE_METATYPE(EnemyChange)

inline QByteArray golden()
{
    return readAll(QStringLiteral(PALVORN_TEST_DATA "/Slime.asm"));
}

inline std::string written(const Enemy& enemy)
{
    return palvorn::enemySourceText(palvorn::fileValues(enemy));
}

inline QByteArray lf(QByteArray text)
{
    return text.replace("\r\n", "\n");
}

// The text with 1-based line n replaced by lines (none: the line removed).
inline QByteArray withLines(const QByteArray& text, int n, const QList<QByteArray>& lines)
{
    QList<QByteArray> all = text.split('\n');
    all.removeAt(n - 1);
    for (qsizetype i = 0; i < lines.size(); ++i)
        all.insert(n - 1 + i, lines[i] + '\r');
    return all.join('\n');
}

inline QByteArray withLine(const QByteArray& text, int n, const QByteArray& line)
{
    return withLines(text, n, {line});
}

// Slime's value line with the 1-based field replaced.
inline QByteArray withField(int field, const QByteArray& value)
{
    QList<QByteArray> fields = QByteArray("20,5,5,4,6,3,7,3,5,2,15,61,88,72,3,1,2,1,2,1,2,1,2,1").split(',');
    fields[field - 1] = value;
    return withLine(golden(), 5, " .db " + fields.join(','));
}

inline QByteArray withValues(const QByteArray& values)
{
    return withLine(golden(), 5, " .db " + values);
}

// Slime with a hurt sprite two bytes wide (lines 19 to 21), for rows of more
// than one byte.
inline QByteArray wideHurt()
{
    Enemy e = slimeEnemy();
    e.sprites[4] = sprite(16, {".X.X.X.X.X.X.X.X", "X.X.X.X.X.X.X.X."});
    return QByteArray::fromStdString(written(e));
}

// Either a refusal, or an enemy Create takes that writes the text back with
// the tool's line ends and notice. Empty when that holds, else the fault.
inline QString readsBackOrRefuses(const QByteArray& bytes)
{
    Enemy enemy;
    try {
        enemy = palvorn::readEnemySource(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const ReadError& e) {
        if (e.line() < 1 || !QByteArray(e.what()).startsWith("Line " + QByteArray::number(e.line()) + ": "))
            return QStringLiteral("a refusal without its line: ") + e.what();
        return {};
    }
    if (const auto refusal = palvorn::checkEnemy(enemy, false))
        return "Create refuses what was read: " + QString::fromStdString(refusal->text);
    const std::string again = written(enemy);
    QList<QByteArray> lines = lf(bytes).split('\n');
    lines[1] = ";Enemy data and sprites for the Palvorn battle engine; build with asm NAME";
    QByteArray expected = lines.join("\r\n");
    if (!expected.endsWith("\r\n"))
        expected += "\r\n";
    if (QByteArray::fromStdString(again) != expected)
        return QStringLiteral("written back differently");
    return {};
}

// A random enemy that Create takes, sprites and values over their whole
// ranges; number fields sometimes empty or with leading zeros, as typed.
inline Enemy randomEnemy(std::mt19937& random)
{
    const auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // As a field of that many digits may hold it.
    const auto typed = [&](int value, std::size_t digits) {
        if (value == 0 && uniform(0, 3) == 0)
            return std::string();
        std::string text = std::to_string(value);
        if (text.size() < digits && uniform(0, 4) == 0)
            text.insert(0, "0");
        return text;
    };
    const auto randomSprite = [&](int maxWidth, int maxHeight) {
        const int width = uniform(1, uniform(0, 1) ? 64 : maxWidth);
        const int height = uniform(1, std::min(maxHeight, palvorn::kSizeLimit / palvorn::bytesPerRow(width)));
        Sprite s(width, height);
        const int density = uniform(0, 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                s.setPixel(x, y, uniform(1, 4) <= density);
        return s;
    };

    Enemy e;
    e.sprites[0] = randomSprite(palvorn::kMaxNormalWidth, palvorn::kMaxNormalHeight);
    for (std::size_t pose = 1; pose < e.sprites.size(); ++pose)
        e.sprites[pose] = randomSprite(8 * palvorn::kSizeLimit, palvorn::kSizeLimit);

    palvorn::EnemySettings& s = e.settings;
    s.name = std::string(1, char(uniform(0, 1) ? uniform('A', 'Z') : uniform('a', 'z')));
    const int length = uniform(1, palvorn::kNameLength);
    while (int(s.name.size()) < length) {
        const char c = char(uniform(0x20, 0x7E));
        if (palvorn::nameCharAllowed(c, false))
            s.name += c;
    }
    if (s.name.back() == ' ')
        s.name.back() = 'z';  // a name never ends in a space
    const int minHP = uniform(0, 4) == 0 ? uniform(0, 1) : uniform(0, 255);
    s.minHP = typed(minHP, 3);
    s.maxHP = typed(uniform(0, 3) == 0 ? uniform(minHP + 1, std::min(999, minHP + 12)) : uniform(minHP + 1, 999), 3);
    s.money = typed(uniform(0, 99), 2);
    s.item = uniform(-1, 5);
    s.itemText = s.item >= 0 ? std::string(palvorn::kItems[std::size_t(s.item)]) : "typed text";
    for (int* slider : {&s.highDefense, &s.lowDefense, &s.highAttack, &s.lowAttack, &s.specialAttack, &s.attacks})
        *slider = uniform(palvorn::kSliderRange.minimum, palvorn::kSliderRange.maximum);
    s.blockChance = uniform(palvorn::kBlockChanceRange.minimum, palvorn::kBlockChanceRange.maximum);
    return e;
}

// Sprites read agree with those written on every pixel of their packed rows.
inline bool samePixels(const Sprite& a, const Sprite& b)
{
    if (a.height() != b.height() || a.bytesPerRow() != b.bytesPerRow())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < 8 * a.bytesPerRow(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

class TestEnemyReader : public QObject {
    Q_OBJECT

private slots:
    void slimeFile_data();
    void slimeFile();
    void generatedEnemies();
    void edgeEnemies_data();
    void edgeEnemies();
    void maxHP_data();
    void maxHP();
    void everyMinAndIncrement();
    void refusals_data();
    void refusals();
    void file_data();
    void file();
    void describeSlime();
    void describeLines_data();
    void describeLines();
    void fuzzFinds_data();
    void fuzzFinds();
};
