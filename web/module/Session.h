#pragma once
// The enemy being made in the web page: one document and its undo history,
// as the desktop's model holds them, with the operations the page offers.
// Plain C++ on the core; the JavaScript binding (Bindings.cpp) only turns
// its values into JavaScript objects. Every operation either changes the
// document as one undo step and returns an empty string, or changes nothing
// and returns the message the user is told.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <palvorn/core/Auto.h>
#include <palvorn/core/Create.h>
#include <palvorn/core/History.h>

namespace web {

// The files the page makes are downloaded onto any system: names are held
// to what every system's file names take, as the Windows build does.
inline constexpr bool kFileNamesEverywhere = true;

// Where the page's files come from, for the picture rule: a JPEG or WebP
// starts at Threshold, as on the desktop.
enum class PictureFormat { Lossless, Jpeg, Webp };

// What Create gives the page: NAME.asm's bytes and the calculator name, or
// the refusal.
struct Created {
    std::optional<palvorn::Refusal> refusal;
    std::string fileName;     // "Slime.asm"
    std::string text;         // the file's bytes, exactly as the desktop writes them
    std::string programName;  // "SLIME"
};

// Why the settings window would not hold these settings: a name it would
// not take, a number field with more digits than it takes or not digits, a
// slider value outside its range; empty when it would. windowsFileNames:
// also refuse the characters Windows file names refuse.
std::string settingsError(const palvorn::EnemySettings& settings, bool windowsFileNames);

class Session {
public:
    // A pose index outside 0..4 throws std::out_of_range in every function
    // that takes one. What pose 0..4 holds now:
    palvorn::PoseState poseOf(int pose) const;

    // Takes a decoded picture into pose as one step "NAME into POSE":
    // rgba is width × height × 4 bytes, rows top to bottom, alpha not
    // premultiplied. The pixel rule, the starting conversion and the kept
    // picture are the desktop's. Refused, changing nothing: a picture over
    // 4096 × 4096 (the desktop's message naming the file), an empty one, or
    // rgba of another length.
    std::string takePicture(int pose, int width, int height, const std::uint8_t* rgba, std::size_t length,
                            const std::string& fileName, PictureFormat format);

    // takePicture in two halves, so that the page can ask first whether a
    // pose sheet (palvorn::sheetParts) is taken as the five poses.
    // holdPicture reads and converts as takePicture does, refusing as it
    // does, and holds the result aside, changing nothing; a hold replaces the
    // one before. takeHeld takes what is held and lets go of it: into its
    // pose as takePicture would, or with asSheet, when heldIsSheet, into all
    // five poses as one step "NAME into the five poses", each pose its part
    // of the picture under the whole's conversion. Nothing held, or its pose
    // changed since: nothing happens.
    std::string holdPicture(int pose, int width, int height, const std::uint8_t* rgba, std::size_t length,
                            const std::string& fileName, PictureFormat format);
    // After holdPicture of a GIF's first frame, frame index 0..4 of a GIF of
    // exactly five, as the screen shows it once that frame is drawn: read
    // as holdPicture reads a picture. Once all five are held, heldIsSheet
    // and takeHeld(asSheet) takes them as the five poses, before any sheet
    // the first frame is, as the desktop does. Refused when the five
    // together are over the bound of one picture (checked before any is
    // read) or as holdPicture refuses, letting the frames go and keeping the
    // first frame held. Nothing held: nothing happens.
    std::string holdFrame(int index, int width, int height, const std::uint8_t* rgba, std::size_t length);
    bool heldIsSheet() const { return held_ && (held_->sheet || held_->framesHeld()); }
    std::string takeHeld(bool asSheet);

    // The pose's conversion (mode 0..4 in the desktop's list order),
    // threshold and scale; each a step named as the desktop names it. No
    // kept picture: refused with the desktop's tooltip text.
    std::string setMode(int pose, int mode);
    // Auto's options (keep the background, outline) for the pose.
    std::string setAutoOptions(int pose, bool keepBackground, bool outline);
    std::string setThreshold(int pose, int threshold);
    std::string setScale(int pose, int scale);
    // The largest scale whose sprite fits the size limit; the desktop's
    // message when none does.
    std::string fit(int pose);
    // The pose's conversion for every other pose with a picture: "MODE for all poses".
    std::string useForAllPoses(int pose);

    // The pen: a stroke from penBegin to penEnd is one step ("Draw on POSE",
    // "Erase on POSE"); penLine draws from the last point to (x, y). A
    // stroke that changed nothing is no step. Begin on an empty sprite:
    // refused (the page sizes it first with resize).
    std::string penBegin(int pose, int x, int y, bool set);
    void penLine(int x, int y);
    void penEnd();

    // The wizard's pose operations, each one step named as the desktop names
    // it; "nothing to do" (an empty sprite, nothing to trim) changes nothing
    // and returns an empty string.
    std::string resize(int pose, int width, int height);
    std::string trim(int pose);
    std::string flipLeftRight(int pose);
    std::string flipTopBottom(int pose);
    std::string invert(int pose);
    std::string shift(int pose, int dx, int dy);
    std::string copyPose(int from, int to);
    // A new enemy, one step "New".
    void startNew();

    // The settings, not undo steps (the settings window edits them
    // directly); the item follows from its text. Refused with
    // settingsError's reason, changing nothing.
    const palvorn::EnemySettings& settings() const { return document_.enemy.settings; }
    std::string setSettings(const palvorn::EnemySettings& settings);

    // Undo, redo; false when there is none. A stroke going on ends first.
    bool undo();
    bool redo();
    const palvorn::History& history() const { return history_; }

    const palvorn::EnemyDocument& document() const { return document_; }

    // Why the pose's picture is at Threshold, as long as it stays there:
    // "No pure black: Threshold 50 %"; empty otherwise.
    std::string startNote(int pose) const;

    // Fit's scale for a pose's picture under its conversion (fitScaleFor),
    // Auto's subject found once per picture.
    std::optional<int> fitScaleOf(const palvorn::PoseSource& source) const;

    // Finish's sprite check: the missing sprites' text, then the sprite rule.
    std::optional<palvorn::Refusal> finishCheck() const;

    // Create's checks and NAME.asm as the desktop writes it; the settings
    // become the document's saved enemy.
    Created create();

    // An enemy file's bytes read as Open reads them, one step "Open NAME";
    // refused with Open's message naming the file and the reader's naming
    // the line. More than the reader's bound is refused, not copied.
    std::string open(const std::string& bytes, const std::string& fileName);

    // The whole work in progress (document, kept pictures included) as bytes,
    // and back; restore refuses bytes it did not write, changing nothing.
    std::string serialise() const;
    std::string restore(const std::string& bytes);

private:
    std::string change(int pose, const std::string& name, palvorn::PoseState after);
    // The pose converted again from its kept picture, as one step, after
    // `set` has changed its conversion (throwing for a value out of range)
    // and named the step; kNoPicture for a pose without a kept picture.
    std::string convertAgain(int pose, const std::function<std::string(palvorn::Conversion&)>& set);
    void endStroke();

    palvorn::EnemyDocument document_;
    palvorn::History history_;
    struct Stroke {
        int pose;
        palvorn::PoseState before;
        int x;
        int y;
        bool set;
    };
    std::optional<Stroke> stroke_;
    // A picture read and not yet taken in.
    struct Held {
        int pose;
        std::string what;  // names the step: the file, or "picture"
        std::string fileName;
        palvorn::PoseState before;
        palvorn::PoseState after;
        std::optional<std::array<palvorn::PoseState, palvorn::kPoses>> sheet;
        std::vector<palvorn::PoseState> frames;  // a GIF's, as they are handed in
        bool framesHeld() const;
    };
    std::optional<Held> held_;
    // The picture last looked through for pure black, and the answer.
    mutable std::weak_ptr<const palvorn::GreyPicture> blackChecked_;
    mutable bool blackFound_ = false;
    // The pictures last framed by Auto, and their subjects' boxes, one per pose at most.
    struct Framed {
        std::weak_ptr<const palvorn::GreyPicture> picture;
        palvorn::PictureBox frame;
    };
    mutable std::vector<Framed> framed_;
};

}  // namespace web
