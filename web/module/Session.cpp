/*
 * Session holds the open EnemyDocument, its undo History and at most one pen stroke. Whole-pose
 * edits build the pose's state after the change and hand it to change, which skips results equal
 * to the pose as it is and otherwise applies a SpriteChange to the history and the document. Pen
 * strokes draw straight into the document, and endStroke later records a single SpriteChange from
 * the state kept at penBegin. Pose edits, undo, redo, startNew, create and open first end any
 * stroke, so a stroke in progress becomes its own step before them. Most methods return "" on
 * success or a message for the page; poseOf throws std::out_of_range for a bad pose.
 */
#include "Session.h"

#include "Saved.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <palvorn/core/EnemyReader.h>
#include <palvorn/core/EnemySource.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/core/PictureSteps.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/SpriteOps.h>
#include <palvorn/core/ValueLine.h>

namespace web {

namespace {

std::string word(int pose)
{
    return std::string(palvorn::poseWord(pose));
}

// The pose after a sprite operation that keeps its marks in step.
palvorn::PoseState stepped(palvorn::PoseState state, palvorn::MarkedSprite (*step)(const palvorn::MarkedSprite&))
{
    // The sprite and marks are moved through the step and back, so the rest of state, its source
    // included, passes through as it was.
    palvorn::MarkedSprite result = step({std::move(state.sprite), std::move(state.marked)});
    state.sprite = std::move(result.sprite);
    state.marked = std::move(result.marked);
    return state;
}

// The pose after an operation on its sprite alone: marks no longer line up.
template <class F>
palvorn::PoseState transformed(palvorn::PoseState state, F f)
{
    state.sprite = f(state.sprite);
    state.marked = {};
    return state;
}

}  // namespace

palvorn::PoseState Session::poseOf(int pose) const
{
    // Every pose argument is checked here; several callers call poseOf only for this check and
    // drop its result.
    if (pose < 0 || pose >= palvorn::kPoses)
        throw std::out_of_range("pose " + std::to_string(pose) + " is not one of 0 to 4");
    return palvorn::poseState(document_, pose);
}

std::string Session::change(int pose, const std::string& name, palvorn::PoseState after)
{
    // Ends a stroke in progress first, so it stays a separate undo step before this one.
    endStroke();
    // A result equal to the current pose adds no step. change returns "" either way, so it never
    // reports an error.
    if (after == poseOf(pose))
        return {};
    history_.apply(std::make_unique<palvorn::SpriteChange>(name, document_, pose, std::move(after)), document_);
    return {};
}

std::string Session::penBegin(int pose, int x, int y, bool set)
{
    endStroke();
    // Called only so that a bad pose throws before sprites.at is used.
    poseOf(pose);
    palvorn::Sprite& sprite = document_.enemy.sprites.at(std::size_t(pose));
    if (sprite.isEmpty())
        return "No sprite to draw on: give it a size first.";
    // before is taken ahead of the first dot, so endStroke can compare and record; the first point
    // is drawn as a line from itself to itself.
    stroke_ = Stroke{pose, poseOf(pose), x, y, set};
    palvorn::drawLine(sprite, x, y, x, y, set);
    return {};
}

void Session::penLine(int x, int y)
{
    // Moves without a stroke, such as those after a refused penBegin, are ignored.
    if (!stroke_)
        return;
    // Joins the last point to this one directly in the document, without history; this point then
    // starts the next segment.
    palvorn::drawLine(document_.enemy.sprites.at(std::size_t(stroke_->pose)), stroke_->x, stroke_->y, x, y,
                      stroke_->set);
    stroke_->x = x;
    stroke_->y = y;
}

void Session::penEnd()
{
    endStroke();
}

void Session::endStroke()
{
    if (!stroke_)
        return;
    // Cleared before the pose is compared, so each stroke is recorded at most once.
    Stroke stroke = std::move(*stroke_);
    stroke_.reset();
    palvorn::PoseState after = poseOf(stroke.pose);
    // A stroke that changed nothing, such as erasing blank pixels, leaves no undo step.
    if (after == stroke.before)
        return;
    // The document shows the stroke's end already: the history only records it.
    history_.record(std::make_unique<palvorn::SpriteChange>((stroke.set ? "Draw on " : "Erase on ") + word(stroke.pose),
                                                            stroke.pose, std::move(stroke.before), std::move(after)));
}

std::string Session::resize(int pose, int width, int height)
{
    palvorn::PoseState state = poseOf(pose);
    // Non-positive sides, or the current size, do nothing and give no message.
    if (width <= 0 || height <= 0 || (width == state.sprite.width() && height == state.sprite.height()))
        return {};
    // Each side must lie within pictureWithinBound and their product within kMaxPicturePixels; the
    // product is taken in 64 bits, so large sides cannot overflow int.
    if (!palvorn::pictureWithinBound(width, height) || std::int64_t(width) * height > palvorn::kMaxPicturePixels)
        return "A sprite of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is too large: Width times Height may be at most " + std::to_string(palvorn::kMaxPicturePixels) +
               " pixels (" + std::to_string(palvorn::kMaxPictureSide) + " x " +
               std::to_string(palvorn::kMaxPictureSide) + ").";
    // resized makes a new sprite, so transformed drops the marks.
    return change(
        pose, "Size " + std::to_string(width) + " x " + std::to_string(height) + " for " + word(pose),
        transformed(std::move(state), [&](const palvorn::Sprite& s) { return palvorn::resized(s, width, height); }));
}

std::string Session::trim(int pose)
{
    palvorn::PoseState state = poseOf(pose);
    // trimChanges decides, before anything is built, whether trimming would alter the sprite.
    if (!palvorn::trimChanges(state.sprite))
        return {};
    return change(pose, "Trim " + word(pose), stepped(std::move(state), palvorn::trimStep));
}

std::string Session::flipLeftRight(int pose)
{
    palvorn::PoseState state = poseOf(pose);
    if (state.sprite.isEmpty())
        return {};
    return change(pose, "Flip " + word(pose) + " left to right", stepped(std::move(state), palvorn::flipLeftRightStep));
}

std::string Session::flipTopBottom(int pose)
{
    palvorn::PoseState state = poseOf(pose);
    if (state.sprite.isEmpty())
        return {};
    return change(pose, "Flip " + word(pose) + " top to bottom", stepped(std::move(state), palvorn::flipTopBottomStep));
}

std::string Session::invert(int pose)
{
    palvorn::PoseState state = poseOf(pose);
    if (state.sprite.isEmpty())
        return {};
    return change(pose, "Invert " + word(pose), stepped(std::move(state), palvorn::invertStep));
}

std::string Session::shift(int pose, int dx, int dy)
{
    palvorn::PoseState state = poseOf(pose);
    if (state.sprite.isEmpty() || (dx == 0 && dy == 0))
        return {};
    // The undo name gives one direction, and a nonzero dx decides it, so a shift of (-1, 1) is
    // named left.
    const char* way = dx < 0 ? "left" : dx > 0 ? "right" : dy < 0 ? "up" : "down";
    // shifted moves the pixels alone, so the marks are dropped.
    return change(pose, "Shift " + word(pose) + " " + way,
                  transformed(std::move(state), [&](const palvorn::Sprite& s) { return palvorn::shifted(s, dx, dy); }));
}

std::string Session::copyPose(int from, int to)
{
    palvorn::PoseState state = poseOf(from);
    // Checks to as well, before the equality test.
    poseOf(to);
    if (from == to || state.sprite.isEmpty())
        return {};
    // All of from's state, its source and marks included, becomes to's.
    return change(to, "Copy " + word(from) + " into " + word(to), std::move(state));
}

void Session::startNew()
{
    endStroke();
    // Replaces the whole document with an empty one as a single undoable step.
    history_.apply(std::make_unique<palvorn::DocumentChange>("New", document_, palvorn::EnemyDocument{}), document_);
}

// Checks in order the name's length, each of its characters, then every ValueField's digit text
// and slider range, then Max HP; the first problem found is the message, and "" means none.
std::string settingsError(const palvorn::EnemySettings& settings, bool windowsFileNames)
{
    if (settings.name.size() > std::size_t(palvorn::kNameLength))
        return "The name takes at most " + std::to_string(palvorn::kNameLength) + " characters.";
    for (char c : settings.name)
        if (!palvorn::nameCharAllowed(c, windowsFileNames))
            return std::string("The name cannot hold the character \"") + c + "\".";
    for (const palvorn::ValueField& row : palvorn::kValueFields) {
        if (row.text) {
            // Member pointers reach each row's field, and a row may have text, a slider or both.
            const std::string& text = settings.*row.text;
            if (text.size() > std::size_t(row.digits) || text.find_first_not_of("0123456789") != std::string::npos)
                return std::string(row.caption) + " takes up to " + std::to_string(row.digits) + " digits.";
        }
        if (row.slider) {
            const int value = settings.*row.slider;
            if (value < row.range.minimum || value > row.range.maximum)
                return std::string(row.caption) + " is " + std::to_string(row.range.minimum) + " to " +
                       std::to_string(row.range.maximum) + ".";
        }
    }
    if (settings.maxHP.size() > std::size_t(palvorn::kHPDigits) ||
        settings.maxHP.find_first_not_of("0123456789") != std::string::npos)
        return "Max HP takes up to " + std::to_string(palvorn::kHPDigits) + " digits.";
    return {};
}

std::string Session::setSettings(const palvorn::EnemySettings& settings)
{
    // Typed settings are checked with kFileNamesEverywhere; restore passes false.
    if (std::string error = settingsError(settings, kFileNamesEverywhere); !error.empty())
        return error;
    document_.enemy.settings = settings;
    // item is always derived from itemText, so an item sent by the page is replaced.
    document_.enemy.settings.item = palvorn::itemFromText(settings.itemText);
    return {};
}

bool Session::undo()
{
    endStroke();
    // false when history_.undo returns null, meaning there was nothing to undo.
    return history_.undo(document_) != nullptr;
}

bool Session::redo()
{
    endStroke();
    return history_.redo(document_) != nullptr;
}

std::optional<palvorn::Refusal> Session::finishCheck() const
{
    const std::string missing = palvorn::missingSpritesText(document_.enemy.sprites);
    // Missing sprites are refused before checkSprites runs; only a complete set reaches it.
    if (!missing.empty())
        return palvorn::Refusal{"Sprites", missing, {palvorn::Subject::Kind::Sprite, palvorn::Field::MinHP, 0}};
    return palvorn::checkSprites(document_.enemy);
}

Created Session::create()
{
    endStroke();
    Created created;
    created.refusal = palvorn::checkEnemy(document_.enemy, kFileNamesEverywhere);
    // On a refusal the document is left as it was: no file name, no saved copy.
    if (created.refusal)
        return created;
    // The file is named values.name plus ".asm"; programName is "" when calculatorName gives no
    // name.
    const palvorn::EnemyValues values = palvorn::fileValues(document_.enemy);
    created.text = palvorn::sourceTextOfCheckedName(values);
    created.fileName = values.name + ".asm";
    created.programName = palvorn::calculatorName(values.name).value_or("");
    // Create counts as saving: file and saved now match the enemy as written, and no undo step is
    // added.
    document_.file = created.fileName;
    document_.saved = document_.enemy;
    return created;
}

std::string Session::open(const std::string& bytes, const std::string& fileName)
{
    endStroke();
    // The reader's own bound and messages, through a file of these bytes.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "palvorn-open.asm";
    palvorn::EnemyDocument opened;
    try {
        // Only the first kMaxEnemyFileSize + 1 bytes are written, so an oversized input still
        // passes the reader's bound while the copy on disk stays bounded.
        palvorn::writeWhole(file, std::string_view(bytes).substr(0, palvorn::kMaxEnemyFileSize + 1));
        opened.enemy = palvorn::readEnemyFile(file);
    } catch (const palvorn::ReadError& error) {
        // The temporary file is removed on a read failure before the message is returned.
        std::filesystem::remove(file);
        return "The file \"" + fileName + "\" is not an enemy source file as this tool writes it.\n\n" + error.what();
    } catch (const palvorn::EnemyFileError& error) {
        std::filesystem::remove(file);
        return "The file \"" + fileName + "\" could not be read: " + error.reason();
    } catch (const palvorn::WriteError& error) {
        return "The file \"" + fileName + "\" could not be read: " + error.reason();
    }
    std::filesystem::remove(file);
    opened.file = fileName;
    // An opened file counts as saved, and opening is one undoable step that replaces the whole
    // document.
    opened.saved = opened.enemy;
    history_.apply(std::make_unique<palvorn::DocumentChange>("Open " + fileName, document_, std::move(opened)),
                   document_);
    return {};
}

std::string Session::serialise() const
{
    return serialiseDocument(document_);
}

std::string Session::restore(const std::string& bytes)
{
    try {
        palvorn::EnemyDocument restored = restoreDocument(bytes);
        // An enemy opened from another system's file may bear a name the
        // page would not let be typed; Create refuses it, the reload keeps it.
        if (std::string error = settingsError(restored.enemy.settings, false); !error.empty())
            throw NotSavedWork("its settings are not the settings window's: " + error);
        // item is derived again from itemText, as setSettings does.
        restored.enemy.settings.item = palvorn::itemFromText(restored.enemy.settings.itemText);
        // Stroke, document and history are replaced only after every check passes, so a failure
        // leaves the session as it was.
        stroke_.reset();
        document_ = std::move(restored);
        // The history restarts empty, so undo cannot reach back past the restored work.
        history_ = palvorn::History{};
    } catch (const NotSavedWork& e) {
        return std::string("The work kept from the last visit could not be restored: ") + e.what() + ".";
    }
    return {};
}

}  // namespace web
