// The core as the page sees it: core.js, an ES module (MODULARIZE) whose
// default export makes the module; loadCore.mjs starts it from its fetched
// bytes: `import { loadCore } from './loadCore.mjs'; const core = await loadCore();`.
// Values come back as plain objects; pixels as Uint8Array copies (the page
// may keep them). Poses are 0..4 in file order (normal, high attack, low
// attack, special attack, hurt). A call outside the interface (a pose
// outside 0..4, a mode, threshold or scale out of range) throws an Error
// saying so and changes nothing.
//
// const s = new core.Session();           one enemy being made; s.delete() frees it
//
// Every changing call returns "" when done (one undo step, or nothing when
// there was nothing to do) or the message the user is told, changing nothing:
//   s.takePicture(pose, width, height, rgba, fileName, format)
//       rgba: Uint8Array of width*height*4, not premultiplied; format "png",
//       "jpeg", "webp", ... (JPEG and WebP start at Threshold as on the desktop).
//       Refused over 4096 x 4096 with the desktop's message naming fileName.
//   s.holdPicture(...)  the same arguments: read and held, nothing changed;
//   s.holdFrame(index, width, height, Uint8Array rgba)  after holdPicture of a
//       GIF's first frame, its frame 0..4 as the screen shows it: once all five
//       are held, they are what takeHeld(true) takes;
//   s.heldIsSheet() -> bool: the picture held holds the five poses side by
//       side, or is a GIF whose five frames are held;
//   s.takeHeld(asSheet)  takes it into its pose as takePicture does, or with
//       asSheet into all five poses, one step "NAME into the five poses".
//   s.setMode(pose, mode)   mode 0..5 as core.convertModes lists them
//   s.setAutoOptions(pose, keepBackground, outline)   Auto's options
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
//                 screenNote (what the screen cuts off: "Cut off: ...", or ""),
//                 hasPicture, pictureWidth, pictureHeight, mode, modeName,
//                 threshold, scale, keepBackground, outline (Auto's options),
//                 fitScale (Fit's scale, or null)}
//   s.preview(pose, threshold, scale) -> pose(i) as it would be at that
//                 threshold and scale, or null without a kept picture: the
//                 document and its history are not touched
//   s.finishCheck() -> null | {title, text, subject}
//   s.create() -> {refusal: null|{title, text, subject:{kind, field, pose}},
//                  fileName: "Slime.asm", asm: Uint8Array, programName: "SLIME"}
//   s.sheet() -> {width, height, packed} | {error}: the five poses as one sheet
//   s.battleFrame(frame) -> {width: 96, height: 64, packed}: the battle sketch
//   s.screen(pose, zoom) -> {width, height, rgba: Uint8Array, note}: the
//                 calculator screen at zoom 1..16 as the desktop's preview
//                 draws the pose (RobotTo outline included), and its note
//   s.battleScreen(frame, zoom) -> {width, height, rgba}: a battle sketch
//                 frame on the screen at zoom, as the desktop draws it
//   s.battleFrames -> frames in one loop; core.battleFrameMs: a frame's time
//   s.battleAnimation(scale) -> {bytes: Uint8Array} | {error}: the whole loop
//                 as the desktop's NAME.gif, byte for byte; error is the
//                 desktop's message for a scale outside 1..4
//   s.penBegin on an empty sprite is refused: s.resize gives it a size first.
//   s.serialise() -> Uint8Array: the whole work in progress, pictures kept
// Drawing, as the desktop draws its picture boxes (sprite: as s.pose(i) or
// s.sheet() gives it; scale: {up, down}; images {width, height, rgba}):
//   core.scaleFor(width, height, boxWidth, boxHeight) -> scale fitting the box
//   core.spriteImage(sprite, scale, grid, marks) -> image | null (empty sprite)
//   core.boxImage(sprite, boxWidth, boxHeight, scale, marks) -> image of the box
// Helpers for the build chain (buildChain.mjs):
//   core.pasmoCopy(Uint8Array asm) -> Uint8Array: the copy pasmo assembles
//   core.wrapProgram(name, Uint8Array bin) -> {error} | {bytes: Uint8Array}: NAME.8XP
// Facts:
//   core.limits() -> {sizeLimit, maxPictureSide, maxPicturePixels, nameLength, hpDigits, moneyDigits,
//                     minThreshold, maxThreshold, defaultThreshold, minScale, maxScale,
//                     sliders: [{key, caption, minimum, maximum}]}
//   core.convertModes() -> ["Exact black", ...]; core.items() -> ["Potion", ...]
//   core.poseWords() -> ["normal", ...]; core.nameCharAllowed(ch) -> bool
//   core.describe(Uint8Array asm) -> {text}: the command line's "show", or {error}
//   core.exportScaleRefusal(scale) -> "" | the desktop's message for an export
//                 scale outside 1..4 (the screen's and the battle's)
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
#include <palvorn/pictures/AnimatedGif.h>

#include "../../tools/BuildSteps.h"
#include "../../tools/ProgramWriter.h"
#include "Preview.h"
#include "Session.h"
#include "Values.h"

using emscripten::val;
using namespace web::js;

namespace {

web::PictureFormat formatOf(const std::string& format)
{
    if (format == "jpeg" || format == "jpg" || format == "image/jpeg")
        return web::PictureFormat::Jpeg;
    if (format == "webp" || format == "image/webp")
        return web::PictureFormat::Webp;
    return web::PictureFormat::Lossless;
}

using PictureCall = std::string (web::Session::*)(int, int, int, const std::uint8_t*, std::size_t, const std::string&,
                                                  web::PictureFormat);

std::string givePicture(PictureCall call, web::Session& s, int pose, int width, int height, const val& rgba,
                        const std::string& fileName, const std::string& format)
{
    // The bound is checked before a byte of the picture is copied in.
    if (width <= 0 || height <= 0 || !palvorn::pictureWithinBound(width, height) ||
        rgba["length"].as<double>() != double(width) * double(height) * 4)
        return (s.*call)(pose, width, height, nullptr, 0, fileName, formatOf(format));
    const std::string bytes = bytesFrom(rgba);
    return (s.*call)(pose, width, height, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), fileName,
                     formatOf(format));
}

std::string takePicture(web::Session& s, int pose, int width, int height, const val& rgba, const std::string& fileName,
                        const std::string& format)
{
    return givePicture(&web::Session::takePicture, s, pose, width, height, rgba, fileName, format);
}

std::string holdPicture(web::Session& s, int pose, int width, int height, const val& rgba, const std::string& fileName,
                        const std::string& format)
{
    return givePicture(&web::Session::holdPicture, s, pose, width, height, rgba, fileName, format);
}

std::string holdFrame(web::Session& s, int index, int width, int height, const val& rgba)
{
    // The five frames' bound is checked before a byte of this one is copied in.
    if (width <= 0 || height <= 0 || std::int64_t(width) * height * palvorn::kPoses > palvorn::kMaxPicturePixels ||
        rgba["length"].as<double>() != double(width) * double(height) * 4)
        return s.holdFrame(index, width, height, nullptr, 0);
    const std::string bytes = bytesFrom(rgba);
    return s.holdFrame(index, width, height, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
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

val battleAnimation(const web::Session& s, int scale)
{
    val o = val::object();
    try {
        const std::vector<std::uint8_t> gif = palvorn::pictures::battleAnimation(s.document().enemy, scale);
        o.set("bytes", bytesOut(gif.data(), gif.size()));
    } catch (const std::invalid_argument& e) {
        o.set("error", std::string(e.what()));
    }
    return o;
}

std::string exportScaleRefusal(int scale)
{
    try {
        palvorn::pictures::checkExportScale(scale);
        return {};
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
}

int battleFrames(const web::Session&)
{
    return palvorn::battleLoopFrames();
}

}  // namespace

// A call the page got wrong (a pose outside 0..4, a mode or threshold out of
// range) throws a JavaScript Error with the core's words, not a bare number.
[[noreturn]] void throwError(const std::exception& e)
{
    val::global("Error").new_(std::string(e.what())).throw_();
}

template <auto F>
struct Guarded;
template <class R, class... A, R (web::Session::*F)(A...)>
struct Guarded<F> {
    static R call(web::Session& s, A... a)
    {
        try {
            return (s.*F)(a...);
        } catch (const std::exception& e) {
            throwError(e);
        }
    }
};
template <class R, class S, class... A, R (*F)(S&, A...)>
struct Guarded<F> {
    static R call(S& s, A... a)
    {
        try {
            return F(s, a...);
        } catch (const std::exception& e) {
            throwError(e);
        }
    }
};

EMSCRIPTEN_BINDINGS(palvorn_core)
{
    using namespace emscripten;
    class_<web::Session>("Session")
        .constructor<>()
        .function("takePicture", &Guarded<&takePicture>::call)
        .function("holdPicture", &Guarded<&holdPicture>::call)
        .function("holdFrame", &Guarded<&holdFrame>::call)
        .function("heldIsSheet", &web::Session::heldIsSheet)
        .function("takeHeld", &Guarded<&web::Session::takeHeld>::call)
        .function("setMode", &Guarded<&web::Session::setMode>::call)
        .function("setThreshold", &Guarded<&web::Session::setThreshold>::call)
        .function("setAutoOptions", &Guarded<&web::Session::setAutoOptions>::call)
        .function("setScale", &Guarded<&web::Session::setScale>::call)
        .function("fit", &Guarded<&web::Session::fit>::call)
        .function("useForAllPoses", &Guarded<&web::Session::useForAllPoses>::call)
        .function("penBegin", &Guarded<&web::Session::penBegin>::call)
        .function("penLine", &Guarded<&web::Session::penLine>::call)
        .function("penEnd", &Guarded<&web::Session::penEnd>::call)
        .function("resize", &Guarded<&web::Session::resize>::call)
        .function("trim", &Guarded<&web::Session::trim>::call)
        .function("flipLeftRight", &Guarded<&web::Session::flipLeftRight>::call)
        .function("flipTopBottom", &Guarded<&web::Session::flipTopBottom>::call)
        .function("invert", &Guarded<&web::Session::invert>::call)
        .function("shift", &Guarded<&web::Session::shift>::call)
        .function("copyPose", &Guarded<&web::Session::copyPose>::call)
        .function("startNew", &Guarded<&web::Session::startNew>::call)
        .function("setSettings", &Guarded<&setSettings>::call)
        .function("undo", &Guarded<&web::Session::undo>::call)
        .function("redo", &Guarded<&web::Session::redo>::call)
        .function("open", &Guarded<&openFile>::call)
        .function("restore", &Guarded<&restore>::call)
        .function("serialise", &Guarded<&serialise>::call)
        .function("state", &Guarded<&state>::call)
        .function("pose", &Guarded<&poseObject>::call)
        .function("preview", &Guarded<&preview>::call)
        .function("finishCheck", &Guarded<&finishCheck>::call)
        .function("create", &Guarded<&create>::call)
        .function("sheet", &Guarded<&sheet>::call)
        .function("battleFrame", &Guarded<&battleFrame>::call)
        .function("screen", &Guarded<&web::js::screen>::call)
        .function("battleScreen", &Guarded<&web::js::battleScreen>::call)
        .function("battleAnimation", &Guarded<&battleAnimation>::call)
        .property("battleFrames", &battleFrames);
    function("pasmoCopy", &pasmoCopy);
    function("wrapProgram", &wrapProgram);
    function("describe", &describe);
    function("exportScaleRefusal", &exportScaleRefusal);
    function("scaleFor", &web::js::scaleFor);
    function("spriteImage", &Guarded<&web::js::spriteImage>::call);
    function("boxImage", &Guarded<&web::js::boxImage>::call);
    function("limits", &limits);
    function("convertModes", &convertModes);
    function("poseWords", &poseWords);
    function("items", &items);
    function("nameCharAllowed", &nameCharAllowed);
    constant("battleFrameMs", palvorn::kBattleFrameMs);
}
