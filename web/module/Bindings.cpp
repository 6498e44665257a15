// The core as the page sees it: core.js, an ES module (MODULARIZE) whose
// default export makes the module; loadCore.mjs starts it from its fetched
// bytes: `import { loadCore } from './loadCore.mjs'; const core = await loadCore();`.
// Values come back as plain objects; pixels as Uint8Array copies (the page
// may keep them). Poses are 0..4 in file order (normal, high attack, low
// attack, special attack, hurt); an index outside that throws.
//
// const s = new core.Session();           one enemy being made; s.delete() frees it
//
// Every changing call returns "" when done (one undo step, or nothing when
// there was nothing to do) or the message the user is told, changing nothing:
//   s.takePicture(pose, width, height, rgba, fileName, format)
//       rgba: Uint8Array of width*height*4, not premultiplied; format "png",
//       "jpeg", "webp", ... (JPEG and WebP start at Threshold as on the desktop).
//       Refused over 4096 x 4096 with the desktop's message naming fileName.
//   s.setMode(pose, mode)   mode 0..4 as core.convertModes lists them
//   s.setThreshold(pose, percent)   s.setScale(pose, percent)   s.fit(pose)
//   s.useForAllPoses(pose)
//   s.penBegin(pose, x, y, set)   s.penLine(x, y)   s.penEnd()   one stroke = one step
//   s.resize(pose, w, h)  s.trim(pose)  s.flipLeftRight(pose)  s.flipTopBottom(pose)
//   s.invert(pose)  s.shift(pose, dx, dy)  s.copyPose(from, to)  s.startNew()
//   s.setSettings({name, itemText, minHP, maxHP, money, "high-defense", ...})
//       texts as the fields hold them; the sliders as numbers under the keys
//       core.limits().sliders gives ("high-defense" ... "attacks"); keys left
//       out keep their values; the item follows from itemText.
//   s.open(Uint8Array, fileName)   the reader's message names the line
//   s.restore(Uint8Array)          bytes from s.serialise()
// s.undo(), s.redo() -> bool
//
// Reading:
//   s.state() -> {poses: [pose(0..4)], settings (as setSettings takes them,
//                 with item: 0..5 or -1), settingsNotes {instruction, program,
//                 programWarning, maxHP, item: the settings window's notes, ""
//                 when none}, canUndo, canRedo, undoName, redoName (null
//                 when none), unsaved, fileName}
//   s.pose(i) -> {width, height, bytes, bytesText ("3 bytes"), overLimit (over 200 bytes),
//                 packed: Uint8Array (rows of ceil(width/8) bytes, leftmost
//                 pixel in the high bit), marked: Uint8Array (same layout,
//                 empty when none), darkClear (count), note (the note under
//                 the picture: dark pixels left clear, no pixel set),
//                 startNote ("No pure black: Threshold 50 %" while it holds),
//                 robotX, robotY (where the calculator screen shows its top
//                 left: the normal sprite's place, placementFor),
//                 hasPicture, pictureWidth, pictureHeight, mode, modeName,
//                 threshold, scale, fitScale (Fit's scale, or null)}
//   s.finishCheck() -> null | {title, text, subject}
//   s.create() -> {refusal: null|{title, text, subject:{kind, field, pose}},
//                  fileName: "Slime.asm", asm: Uint8Array, programName: "SLIME"}
//   s.sheet() -> {width, height, packed} | {error}: the five poses as one sheet
//   s.battleFrame(frame) -> {width: 96, height: 64, packed}: the battle sketch
//   s.battleFrames -> frames in one loop; core.battleFrameMs: a frame's time
//   s.penBegin on an empty sprite is refused: s.resize gives it a size first.
//   s.serialise() -> Uint8Array: the whole work in progress, pictures kept
// Helpers for the build chain (buildChain.mjs):
//   core.pasmoCopy(Uint8Array asm) -> Uint8Array: the copy pasmo assembles
//   core.wrapProgram(name, Uint8Array bin) -> {error} | {bytes: Uint8Array}: NAME.8XP
// Facts:
//   core.limits() -> {sizeLimit, maxPictureSide, nameLength, hpDigits, moneyDigits,
//                     minThreshold, maxThreshold, defaultThreshold, minScale, maxScale,
//                     sliders: [{key, caption, minimum, maximum}]}
//   core.convertModes() -> ["Exact black", ...]; core.items() -> ["Potion", ...]
//   core.poseWords() -> ["normal", ...]; core.nameCharAllowed(ch) -> bool
//   core.describe(Uint8Array asm) -> {text}: the command line's "show", or {error}
// Loading in node (no fetch of core.wasm there):
//   loadCore({wasmBinary: fs.readFileSync('core.wasm')})

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <palvorn/core/Battle.h>
#include <palvorn/core/EnemyReader.h>
#include <palvorn/core/EnemyText.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/Scale.h>
#include <palvorn/core/Sheet.h>
#include <palvorn/core/ValueLine.h>

#include "../../tools/BuildSteps.h"
#include "../../tools/ProgramWriter.h"
#include "Session.h"

using emscripten::val;

namespace {

// A Uint8Array's bytes, copied into the module's memory in one go.
std::string bytesFrom(const val& array)
{
    const std::size_t n = array["length"].as<std::size_t>();
    std::string out(n, '\0');
    val(emscripten::typed_memory_view(n, reinterpret_cast<unsigned char*>(out.data()))).call<void>("set", array);
    return out;
}

// A copy the page may keep: a view would change as the module's memory grows.
val bytesOut(const unsigned char* data, std::size_t n)
{
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(n, data));
}
val bytesOut(const std::string& s)
{
    return bytesOut(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

val packed(const palvorn::Sprite& sprite)
{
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

web::PictureFormat formatOf(const std::string& format)
{
    if (format == "jpeg" || format == "jpg" || format == "image/jpeg")
        return web::PictureFormat::Jpeg;
    if (format == "webp" || format == "image/webp")
        return web::PictureFormat::Webp;
    return web::PictureFormat::Lossless;
}

std::string takePicture(web::Session& s, int pose, int width, int height, const val& rgba, const std::string& fileName,
                        const std::string& format)
{
    // The bound is checked before a byte of the picture is copied in.
    if (width <= 0 || height <= 0 || !palvorn::pictureWithinBound(width, height) ||
        rgba["length"].as<double>() != double(width) * double(height) * 4)
        return s.takePicture(pose, width, height, nullptr, 0, fileName, formatOf(format));
    const std::string bytes = bytesFrom(rgba);
    return s.takePicture(pose, width, height, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                         fileName, formatOf(format));
}

val poseObject(const web::Session& s, int pose)
{
    const palvorn::PoseState state = palvorn::poseState(s.document(), pose);
    val o = spriteObject(state.sprite);
    const int bytes = state.sprite.packedSize();
    const int dark = palvorn::markedClearCount(state.sprite, state.marked);
    o.set("bytes", bytes);
    o.set("bytesText", palvorn::byteCount(bytes));
    o.set("overLimit", bytes > palvorn::kSizeLimit);
    o.set("marked", packed(state.marked));
    o.set("darkClear", dark);
    o.set("note", palvorn::pictureNoteText(state.sprite, dark));
    o.set("startNote", s.startNote(pose));
    const palvorn::Placement place = palvorn::placementFor(state.sprite, s.document().enemy.sprites[0]);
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
    const std::optional<int> fits = picture ? palvorn::fitScale(picture->width(), picture->height()) : std::nullopt;
    o.set("fitScale", fits ? val(*fits) : val::null());
    return o;
}

// A slider's key: its command-line option without the dashes.
std::string sliderKey(const palvorn::ValueField& row)
{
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
    const std::optional<int> kept = maxHP > minHP ? palvorn::maxHPFor(minHP, increment) : std::nullopt;
    o.set("maxHP", kept && *kept != maxHP ? "Kept as " + std::to_string(*kept) + " (Min HP + 9 \u00d7 " +
                                                std::to_string(increment) + ")"
                                          : std::string());
    std::string item;
    constexpr const char* kBlanks = " \t\n\r\v\f";  // what the item box's text is trimmed of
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
    for (const palvorn::ValueField& row : palvorn::kValueFields)
        if (row.slider)
            o.set(sliderKey(row), settings.*row.slider);
    return o;
}

// Slider keys are the command line's option words: "high-defense" ... "attacks".
std::string setSettings(web::Session& s, const val& o)
{
    palvorn::EnemySettings settings = s.settings();
    const auto text = [&](const char* key, std::string& into) {
        if (o[key].isString())
            into = o[key].as<std::string>();
    };
    text("name", settings.name);
    text("itemText", settings.itemText);
    text("minHP", settings.minHP);
    text("maxHP", settings.maxHP);
    text("money", settings.money);
    for (const palvorn::ValueField& row : palvorn::kValueFields)
        if (row.slider && o[sliderKey(row)].isNumber())
            settings.*row.slider = o[sliderKey(row)].as<int>();
    return s.setSettings(settings);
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
    o.set("unsaved", s.document().unsaved() || s.history().holdsUnsaved());
    o.set("fileName", s.document().file.generic_string());
    return o;
}

val create(web::Session& s)
{
    const web::Created created = s.create();
    val o = val::object();
    o.set("refusal", refusalObject(created.refusal));
    o.set("fileName", created.fileName);
    o.set("asm", bytesOut(created.text));
    o.set("programName", created.programName);
    return o;
}

val sheet(const web::Session& s)
{
    val o = val::object();
    try {
        return spriteObject(palvorn::sheetOf(s.document().enemy.sprites));
    } catch (const std::invalid_argument& e) {
        o.set("error", std::string(e.what()));
    }
    return o;
}

val battleFrame(const web::Session& s, int frame)
{
    return spriteObject(palvorn::battleFrame(s.document().enemy, frame < 0 ? 0 : frame));
}

val pasmoCopy(const val& source)
{
    return bytesOut(buildsteps::pasmoCopy(bytesFrom(source)));
}

// The program file through the project's own writer, into the module's
// memory file system and straight back out.
val wrapProgram(const std::string& name, const val& bin)
{
    val o = val::object();
    std::string error = buildsteps::nameError(name);
    const std::string body = bytesFrom(bin);
    if (error.empty())
        error = buildsteps::bodyError(body.size(), name + ".bin");
    const std::string path = (std::filesystem::temp_directory_path() / "palvorn-program.8xp").string();
    if (error.empty())
        error = programfile::write(path, *palvorn::calculatorName(name),
                                   std::vector<std::uint8_t>(body.begin(), body.end()));
    if (!error.empty()) {
        o.set("error", error);
        return o;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::remove(path.c_str());
    o.set("bytes", bytesOut(bytes));
    return o;
}

val describe(const val& source)
{
    val o = val::object();
    try {
        o.set("text", palvorn::describeEnemy(palvorn::readEnemySource(bytesFrom(source))));
    } catch (const palvorn::ReadError& e) {
        o.set("error", std::string(e.what()));
    }
    return o;
}

val limits()
{
    val o = val::object();
    o.set("sizeLimit", palvorn::kSizeLimit);
    o.set("maxPictureSide", palvorn::kMaxPictureSide);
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
val words(const std::array<std::string_view, N>& list)
{
    val a = val::array();
    for (std::string_view w : list)
        a.call<void>("push", std::string(w));
    return a;
}

val convertModes()
{
    std::array<std::string_view, palvorn::kConvertModes> names;
    for (int i = 0; i < palvorn::kConvertModes; ++i)
        names[std::size_t(i)] = palvorn::convertModeName(static_cast<palvorn::ConvertMode>(i));
    return words(names);
}

val poseWords()
{
    std::array<std::string_view, palvorn::kPoses> names;
    for (int i = 0; i < palvorn::kPoses; ++i)
        names[std::size_t(i)] = palvorn::poseWord(i);
    return words(names);
}

bool nameCharAllowed(const std::string& c)
{
    return c.size() == 1 && palvorn::nameCharAllowed(c[0], web::kFileNamesEverywhere);
}

std::string openFile(web::Session& s, const val& bytes, const std::string& fileName)
{
    // More than the reader takes is not copied in: its first bytes say enough.
    const double length = bytes["length"].as<double>();
    const double most = double(palvorn::kMaxEnemyFileSize) + 1;
    return s.open(bytesFrom(length > most ? bytes.call<val>("subarray", 0, most) : bytes), fileName);
}

std::string restore(web::Session& s, const val& bytes)
{
    return s.restore(bytesFrom(bytes));
}

val serialise(const web::Session& s)
{
    return bytesOut(s.serialise());
}

val finishCheck(const web::Session& s)
{
    return refusalObject(s.finishCheck());
}

int battleFrames(const web::Session&)
{
    return palvorn::battleLoopFrames();
}

}  // namespace

EMSCRIPTEN_BINDINGS(palvorn_core)
{
    using namespace emscripten;
    class_<web::Session>("Session")
        .constructor<>()
        .function("takePicture", &takePicture)
        .function("setMode", &web::Session::setMode)
        .function("setThreshold", &web::Session::setThreshold)
        .function("setScale", &web::Session::setScale)
        .function("fit", &web::Session::fit)
        .function("useForAllPoses", &web::Session::useForAllPoses)
        .function("penBegin", &web::Session::penBegin)
        .function("penLine", &web::Session::penLine)
        .function("penEnd", &web::Session::penEnd)
        .function("resize", &web::Session::resize)
        .function("trim", &web::Session::trim)
        .function("flipLeftRight", &web::Session::flipLeftRight)
        .function("flipTopBottom", &web::Session::flipTopBottom)
        .function("invert", &web::Session::invert)
        .function("shift", &web::Session::shift)
        .function("copyPose", &web::Session::copyPose)
        .function("startNew", &web::Session::startNew)
        .function("setSettings", &setSettings)
        .function("undo", &web::Session::undo)
        .function("redo", &web::Session::redo)
        .function("open", &openFile)
        .function("restore", &restore)
        .function("serialise", &serialise)
        .function("state", &state)
        .function("pose", &poseObject)
        .function("finishCheck", &finishCheck)
        .function("create", &create)
        .function("sheet", &sheet)
        .function("battleFrame", &battleFrame)
        .property("battleFrames", &battleFrames);
    function("pasmoCopy", &pasmoCopy);
    function("wrapProgram", &wrapProgram);
    function("describe", &describe);
    function("limits", &limits);
    function("convertModes", &convertModes);
    function("poseWords", &poseWords);
    function("items", +[]() { return words(palvorn::kItems); });
    function("nameCharAllowed", &nameCharAllowed);
    constant("battleFrameMs", palvorn::kBattleFrameMs);
}
