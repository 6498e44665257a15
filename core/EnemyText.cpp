/*
 * Builds a plain-text description of an enemy from the values its file would hold. It lists the
 * name, then each numbered value with item numbers named, then the Max HP the document keeps
 * beside Min HP. Next come each pose's sprite height and bytes per row, and last every sprite
 * drawn row by row, with X for a set pixel and a dot for a clear one.
 */
#include <palvorn/core/EnemyText.h>

#include <palvorn/core/Create.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/ValueLine.h>

namespace palvorn {

std::string describeEnemy(const Enemy& enemy)
{
    const EnemyValues v = fileValues(enemy);
    std::string out = "Name: " + v.name + "\n";
    for (const ValueField& row : kValueFields) {
        const int number = fileNumber(v, row);
        out += std::string(row.name) + ": " + std::to_string(number);
        if (row.field == Field::Item) {
            // Item 0 reads as none, and numbers 1..kItems.size() name kItems[number - 1], so item
            // 3 shows kItems[2]; any other number is flagged and never used as an index.
            if (number == 0)
                out += " (none)";
            else if (number >= 1 && number <= static_cast<int>(kItems.size()))
                out += " (" + std::string(kItems[static_cast<std::size_t>(number - 1)]) + ")";
            else
                out += " (no such item)";
        }
        out += '\n';
        // Not in the file; what Open fills in from Min HP and the increment.
        if (row.field == Field::MinHP)
            out += "Max HP: " + std::to_string(fieldValue(enemy.settings.maxHP)) + "\n";
    }
    for (int pose = 0; pose < kPoses; ++pose) {
        const Sprite& s = v.sprites[static_cast<std::size_t>(pose)];
        // Sprite values come after the setting fields, two per pose, so pose 1 takes the names at
        // kSettingFields + 2 and + 3.
        const int base = kSettingFields + 2 * pose;
        out += valueName(base) + ": " + std::to_string(s.height()) + '\n';
        out += valueName(base + 1) + ": " + std::to_string(s.bytesPerRow()) + '\n';
    }

    for (int pose = 0; pose < kPoses; ++pose) {
        const Sprite& s = v.sprites[static_cast<std::size_t>(pose)];
        out += '\n';
        out += std::string(poseWord(pose)) + " sprite (" + std::to_string(s.width()) + " x " +
               std::to_string(s.height()) + ", " + byteCount(s.packedSize()) + "):\n";
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x)
                out += s.pixel(x, y) ? 'X' : '.';
            out += '\n';
        }
    }
    return out;
}

}  // namespace palvorn
