/*
 * Builds the JavaScript objects the page reads from the session's C++ values. It copies bytes
 * between Uint8Array and std::string, and turns sprites into width, height and packed rows. A
 * refusal becomes a title, text and subject, and each pose becomes its sprite, conversion and
 * notes. `state` puts the five poses, the settings and their notes, undo and redo, and the unsaved
 * flag into one object. `limits` and the word lists give the page the fixed ranges and names it
 * builds its controls from.
 */
#include "Values.h"

#include <palvorn/core/Auto.h>
#include <palvorn/core/EnemyReader.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/Scale.h>
#include <palvorn/core/ValueLine.h>

namespace web::js {

using emscripten::val;

std::string bytesFrom(const val& array)
{
    // The string is sized first. A Uint8Array view over its buffer then receives the JavaScript
    // array in one `set` call, and elements are converted as Uint8Array stores numbers, modulo
    // 256.
    const std::size_t n = array["length"].as<std::size_t>();
    std::string out(n, '\0');
    val(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(out.data()))).call<void>("set", array);
    return out;
}

val bytesOut(const unsigned char* data, std::size_t n)
{
    // Constructing a Uint8Array from the memory view copies the bytes, so the result does not
    // depend on `data` after this returns.
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(n, data));
}

val bytesOut(const std::string& s)
{
    return bytesOut(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

val packed(const palvorn::Sprite& sprite)
{
    // Rows go top to bottom, each bytesPerRow bytes, end to end, so the length is packedSize.
    std::string rows;
    rows.reserve(std::size_t(sprite.packedSize()));
    for (int y = 0; y < sprite.height(); ++y)
        rows.append(reinterpret_cast<const char*>(sprite.row(y)), std::size_t(sprite.bytesPerRow()));
    return bytesOut(rows);
}

val spriteObject(const palvorn::Sprite& sprite)
{
    val o = val::object();
    o.set("width", sprite.width());
    o.set("height", sprite.height());
    o.set("packed", packed(sprite));
    return o;
}

val refusalObject(const std::optional<palvorn::Refusal>& refusal)
{
    if (!refusal)
        return val::null();
    // Indexed by the subject kind's enum value, so these five names follow the enum's order.
    // `field` and `pose` are set whatever the kind.
    static constexpr const char* kKinds[] = {"name", "hpOrder", "maxHP", "field", "sprite"};
    val subject = val::object();
    subject.set("kind", std::string(kKinds[static_cast<int>(refusal->subject.kind)]));
    subject.set("field", std::string(palvorn::kValueFields[static_cast<std::size_t>(refusal->subject.field)].name));
    subject.set("pose", refusal->subject.pose);
    val o = val::object();
    o.set("title", refusal->title);
    o.set("text", refusal->text);
    o.set("subject", subject);
    return o;
}

val poseObject(const web::Session& s, int pose)
{
    return poseStateObject(s, pose, s.poseOf(pose), s.startNote(pose));
}

// The state and its start note are passed in, so any PoseState can be described. poseObject passes
// the document's.
val poseStateObject(const web::Session& s, int pose, const palvorn::PoseState& state, const std::string& startNote)
{
    val o = spriteObject(state.sprite);
    const int bytes = state.sprite.packedSize();
    const int dark = palvorn::markedClearCount(state.sprite, state.marked);
    o.set("bytes", bytes);
    o.set("bytesText", palvorn::byteCount(bytes));
    // A sprite of exactly kSizeLimit bytes is not over the limit.
    o.set("overLimit", bytes > palvorn::kSizeLimit);
    o.set("marked", packed(state.marked));
    o.set("darkClear", dark);
    o.set("note", palvorn::pictureNoteText(state.sprite, dark));
    o.set("startNote", startNote);
    // The screen places every pose by the normal one: by this state when it is the normal pose.
    const palvorn::Sprite& normal = pose == 0 ? state.sprite : s.document().enemy.sprites[0];
    const palvorn::Placement place = palvorn::placementFor(state.sprite, normal);
    o.set("screenNote", palvorn::screenNoteText(state.sprite, normal));
    o.set("robotX", place.robotX);
    o.set("robotY", place.robotY);
    const palvorn::GreyPicture* picture = state.source.picture.get();
    o.set("hasPicture", picture != nullptr);
    o.set("pictureWidth", picture ? picture->width() : 0);
    o.set("pictureHeight", picture ? picture->height() : 0);
    const palvorn::Conversion& c = state.source.conversion;
    o.set("mode", static_cast<int>(c.mode));
    o.set("modeName", std::string(palvorn::convertModeName(c.mode)));
    o.set("threshold", c.threshold);
    o.set("scale", c.scale);
    o.set("keepBackground", c.keepBackground);
    o.set("outline", c.outline);
    const std::optional<int> fits = s.fitScaleOf(state.source);
    // Null when no scale fits; otherwise the scale fitScaleOf finds.
    o.set("fitScale", fits ? val(*fits) : val::null());
    return o;
}

std::string sliderKey(const palvorn::ValueField& row)
{
    // Drops the option's first two characters. The same key names a slider in settingsObject and
    // in limits, so the values and ranges line up.
    return std::string(row.option.substr(2));
}

// The settings window's notes on the settings as they stand, with its
// words: the instruction line, the calculator program (warning: true when
// Create would refuse the name), the Max HP the file keeps, the item left.
val settingsNotes(const palvorn::EnemySettings& settings)
{
    val o = val::object();
    const std::string& name = settings.name;
    o.set("instruction", name == palvorn::EnemySettings{}.name
                             ? std::string("This program willl create the files Robot.8XP.")
                             : "This program will create the files " + name + ".8XP.");
    const std::optional<std::string> program = palvorn::calculatorName(name);
    // A leading or trailing space is reported ahead of a missing calculator name, and both set
    // programWarning.
    const bool spaced = !name.empty() && (name.front() == ' ' || name.back() == ' ');
    o.set("program", spaced    ? std::string("A name cannot start or end with a space")
                     : program ? "Calculator program: " + *program
                               : std::string("No calculator program name: start with a letter"));
    o.set("programWarning", spaced || !program);
    // The file keeps the increment, not Max HP: it reopens as Min HP plus
    // nine increments, which may not be what was typed.
    const int minHP = palvorn::fieldValue(settings.minHP);
    const int maxHP = palvorn::fieldValue(settings.maxHP);
    const int increment = palvorn::hpIncrement(maxHP, minHP);
    // Only a Max HP above Min HP has a kept value. The note appears only when the value kept
    // differs from the value typed.
    const std::optional<int> kept = maxHP > minHP ? palvorn::maxHPFor(minHP, increment) : std::nullopt;
    o.set("maxHP", kept && *kept != maxHP
                       ? "Kept as " + std::to_string(*kept) + " (Min HP + 9 \u00d7 " + std::to_string(increment) + ")"
                       : std::string());
    std::string item;
    constexpr const char* kBlanks = " \t\n\r\v\f";  // what the item box's text is trimmed of
    // Only when no list item is chosen and the text is not the no-choice marker. For example, "
    // Sword " is trimmed to "Sword" and named as not in the list. A blank text, or the no-item
    // text, gives the plain message.
    if (settings.item < 0 && settings.itemText != palvorn::kNoItemChosen) {
        const std::size_t first = settings.itemText.find_first_not_of(kBlanks);
        const std::string text =
            first == std::string::npos
                ? std::string()
                : settings.itemText.substr(first, settings.itemText.find_last_not_of(kBlanks) - first + 1);
        item = text.empty() || text == palvorn::kNoItemText
                   ? std::string("The enemy leaves no item.")
                   : "The enemy leaves no item: \"" + text + "\" is not in the list.";
    }
    o.set("item", item);
    return o;
}

val settingsObject(const palvorn::EnemySettings& settings)
{
    val o = val::object();
    o.set("name", settings.name);
    o.set("itemText", settings.itemText);
    o.set("item", settings.item);
    o.set("minHP", settings.minHP);
    o.set("maxHP", settings.maxHP);
    o.set("money", settings.money);
    // Slider fields are read through member pointers, so each row with a slider adds one key.
    for (const palvorn::ValueField& row : palvorn::kValueFields)
        if (row.slider)
            o.set(sliderKey(row), settings.*row.slider);
    return o;
}

val state(const web::Session& s)
{
    val o = val::object();
    val poses = val::array();
    for (int pose = 0; pose < palvorn::kPoses; ++pose)
        poses.call<void>("push", poseObject(s, pose));
    o.set("poses", poses);
    o.set("settings", settingsObject(s.settings()));
    o.set("settingsNotes", settingsNotes(s.settings()));
    const palvorn::Change* undo = s.history().nextUndo();
    const palvorn::Change* redo = s.history().nextRedo();
    o.set("canUndo", undo != nullptr);
    o.set("canRedo", redo != nullptr);
    o.set("undoName", undo ? val(undo->name()) : val::null());
    o.set("redoName", redo ? val(redo->name()) : val::null());
    // Unsaved when either the document or the undo history holds unsaved changes.
    o.set("unsaved", s.document().unsaved() || s.history().holdsUnsaved());
    o.set("fileName", s.document().file.generic_string());
    return o;
}

val limits()
{
    val o = val::object();
    o.set("sizeLimit", palvorn::kSizeLimit);
    o.set("maxPictureSide", palvorn::kMaxPictureSide);
    // Converted to double so that it reaches JavaScript as a plain number.
    o.set("maxPicturePixels", double(palvorn::kMaxPicturePixels));
    o.set("nameLength", palvorn::kNameLength);
    o.set("hpDigits", palvorn::kHPDigits);
    o.set("moneyDigits", palvorn::kMoneyDigits);
    o.set("minThreshold", palvorn::kMinThreshold);
    o.set("maxThreshold", palvorn::kMaxThreshold);
    o.set("defaultThreshold", palvorn::kDefaultThreshold);
    o.set("minScale", palvorn::kMinScale);
    o.set("maxScale", palvorn::kMaxScale);
    val sliders = val::array();
    for (const palvorn::ValueField& row : palvorn::kValueFields) {
        if (!row.slider)
            continue;
        val slider = val::object();
        slider.set("key", sliderKey(row));
        slider.set("caption", std::string(row.caption));
        slider.set("minimum", row.range.minimum);
        slider.set("maximum", row.range.maximum);
        sliders.call<void>("push", slider);
    }
    o.set("sliders", sliders);
    return o;
}

template <std::size_t N>
val wordsOf(const std::array<std::string_view, N>& list)
{
    val a = val::array();
    // Each view is copied into a std::string before it is pushed.
    for (std::string_view w : list)
        a.call<void>("push", std::string(w));
    return a;
}

val convertModes()
{
    // Index i is mode value i, the same number poseStateObject gives as "mode".
    std::array<std::string_view, palvorn::kConvertModes> names;
    for (int i = 0; i < palvorn::kConvertModes; ++i)
        names[std::size_t(i)] = palvorn::convertModeName(static_cast<palvorn::ConvertMode>(i));
    return wordsOf(names);
}

val poseWords()
{
    // Index i is pose i, the order every pose-taking function uses.
    std::array<std::string_view, palvorn::kPoses> names;
    for (int i = 0; i < palvorn::kPoses; ++i)
        names[std::size_t(i)] = palvorn::poseWord(i);
    return wordsOf(names);
}

val items()
{
    // Index i is item number i in the list.
    return wordsOf(palvorn::kItems);
}

}  // namespace web::js
