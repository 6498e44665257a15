// create: an enemy from options and five pictures (or one sheet), written
// and optionally built, with the checks and messages of the windows' Create.
#include <QDateTime>
#include <QDir>
#include <filesystem>
#include <vector>

#include <palvorn/script/BuildReport.h>
#include <palvorn/core/Auto.h>
#include <palvorn/core/Create.h>
#include <palvorn/platform/Folders.h>
#include <palvorn/core/PictureRules.h>
#include <palvorn/core/PictureSteps.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/Scale.h>
#include <palvorn/script/ScriptRunner.h>
#include "Subcommand.h"
#include <palvorn/pictures/TakePicture.h>
#include <palvorn/pictures/TakeSheet.h>

using palvorn::pictures::gifFramePosesFile;
using palvorn::pictures::PictureError;
using palvorn::pictures::pictureNote;
using palvorn::pictures::PosePictures;
using palvorn::pictures::sheetPoses;
using palvorn::pictures::TakenPicture;
using palvorn::pictures::takePictureFile;

namespace cli {

namespace {

using palvorn::Field;
using palvorn::ValueField;
using palvorn::valueField;

// Inclusive bounds as the help prints them, e.g. a range of 0 and 99 gives "0 to 99".
std::string rangeText(palvorn::SliderRange range)
{
    return std::to_string(range.minimum) + " to " + std::to_string(range.maximum);
}

// The conversions' words as the help and the refusals list them.
std::string modeWords(std::string_view between)
{
    // Walks every conversion mode by index from 0 to kConvertModes - 1 and joins the words with
    // `between`: "|" for the value name in the synopsis, ", " in the --convert refusal.
    std::string words;
    for (int m = 0; m < palvorn::kConvertModes; ++m)
        words += (m ? std::string(between) : std::string()) +
                 std::string(palvorn::convertModeWord(static_cast<palvorn::ConvertMode>(m)));
    return words;
}

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The dashed name goes through optionName before the parser sees it; with an empty value name
// QCommandLineOption takes no value, so such an option is a plain flag.
QCommandLineOption option(std::string_view name, const std::string& description, const QString& value = {})
{
    return QCommandLineOption(optionName(name), q(description), value);
}

// The option of each field the value table gives one, after --name; --max-hp
// follows --min-hp, since the table keeps Max HP only through the increment.
// The help and the parser are both made from this list.
QList<QCommandLineOption> options()
{
    QList<QCommandLineOption> list;
    const QString n = QStringLiteral("N");
    // --name gets no description here; createCommand's paragraph explains NAME.
    list.append(option("--name", "", QStringLiteral("NAME")));
    std::string items;
    for (std::size_t i = 0; i < palvorn::kItems.size(); ++i)
        items += (i == 0 ? "" : i == 2 ? ",\n" : ", ") + std::string(palvorn::kItems[i]);
    std::string otherRanges;
    // Collects the sliders whose range differs from the shared kSliderRange, so the single sliders
    // line can name them as exceptions.
    for (const ValueField& row : palvorn::kValueFields)
        if (row.slider &&
            (row.range.minimum != palvorn::kSliderRange.minimum || row.range.maximum != palvorn::kSliderRange.maximum))
            otherRanges += (otherRanges.empty() ? "" : ", ") + std::string(row.option) + " " + rangeText(row.range);
    // The number and item fields first, then the sliders, as the settings window shows them.
    bool firstSlider = true;
    // Two passes over the same table, non-slider rows first; rows with an empty option name get no
    // command-line option.
    for (const bool sliders : {false, true})
        for (const ValueField& row : palvorn::kValueFields) {
            if (row.option.empty() || bool(row.slider) != sliders)
                continue;
            std::string text;
            if (row.field == Field::Item)
                text = "an item as the list shows it (any case): " + items + "; or none";
            else if (row.field == Field::Money)
                text = rangeText(row.range) + "; 0 when left out";
            else if (row.slider && firstSlider)
                text = "sliders\t" + rangeText(palvorn::kSliderRange) +
                       (otherRanges.empty() ? "" : " (" + otherRanges + ")") + "; " +
                       std::to_string(palvorn::kSliderStart) + " when left out";
            // Stays true through the non-slider pass and turns false once the first slider row has
            // been handled.
            firstSlider = firstSlider && !row.slider;
            // The item field's value is shown as ITEM and every other field's as N.
            list.append(option(row.option, text, row.field == Field::Item ? QStringLiteral("ITEM") : n));
            if (row.field == Field::MinHP)
                list.append(option("--max-hp", "", n));
        }
    list.append(option("--convert",
                       "how every picture becomes its sprite: exact (only opaque pure\n"
                       "black is set), threshold (darker than --threshold),\n"
                       "floyd-steinberg, atkinson or ordered (dithers around it), auto\n"
                       "(the subject found, its background cleared, framed, outlined and\n"
                       "drawn from its own tones); left out, each picture keeps the\n"
                       "conversion it starts with: exact for plain two-tone art (only\n"
                       "black, white or transparent pixels), else auto",
                       q(modeWords("|"))));
    list.append(option("--background",
                       "with auto: clear (the default) draws the subject alone, framed;\n"
                       "keep draws the whole picture",
                       QStringLiteral("keep|clear")));
    list.append(option("--outline",
                       "with auto: on (the default) sets the pixels where the subject\n"
                       "meets the background; off leaves them to its tones",
                       QStringLiteral("on|off")));
    list.append(option("--threshold",
                       "percent of full brightness, " + rangeText({palvorn::kMinThreshold, palvorn::kMaxThreshold}) +
                           "; " + std::to_string(palvorn::kDefaultThreshold) + " when left out",
                       n));
    list.append(option("--scale",
                       "percent of each picture's size it is shrunk to (area averaged)\n"
                       "before the steps below, " +
                           rangeText({palvorn::kMinScale, palvorn::kMaxScale}) + "; " +
                           std::to_string(palvorn::kMaxScale) + " when left out",
                       QStringLiteral("PERCENT")));
    list.append(option("--fit", "each picture at the largest scale whose sprite packs into " +
                                    std::to_string(palvorn::kSizeLimit) +
                                    "\n"
                                    "bytes; refused with --scale, and for a picture too large\n"
                                    "even at " +
                                    std::to_string(palvorn::kMinScale) + " %"));
    // This text also covers --flip-h, --flip-v and --trim, which are added just below with empty
    // descriptions.
    list.append(option("--invert", "swap set and clear pixels; --flip-h flips left to right,\n"
                                   "--flip-v top to bottom, --trim removes clear rows and columns at\n"
                                   "the edges; each picture is scaled first (--scale, --fit), then\n"
                                   "these steps are done in the order convert,\n"
                                   "invert, flip-h, flip-v, trim"));
    for (const char* flip : {"--flip-h", "--flip-v", "--trim"})
        list.append(option(flip, ""));
    list.append(option("--folder", "", QStringLiteral("DIR")));
    list.append(option("--force", "replace a NAME.asm in DIR that holds another enemy; without it\n"
                                  "such a file is named and kept, and the exit status is 1"));
    list.append(option("--build", "then runs the program's build script in DIR, waits, and\n"
                                  "reports NAME.8XP or the first lines of NAME.log"));
    QCommandLineOption sheet = option("--sheet",
                                      "takes the five sprites from one picture instead: five parts side\n"
                                      "by side, each separated by a fully clear (white or transparent)\n"
                                      "column, trimmed of clear rows; or a GIF of exactly five frames",
                                      QStringLiteral("FILE"));
    // Kept out of the synopsis, whose positional syntax already names --sheet FILE.
    sheet.setFlags(QCommandLineOption::HiddenFromHelp);
    list.append(sheet);
    return list;
}

// What a refusal of the core's checks is about: the option, or the picture
// file of a sprite.
std::string refusedInput(const palvorn::Subject& subject, const QStringList& pictures)
{
    using Kind = palvorn::Subject::Kind;
    // Maps the kind of subject the core refused to what the user typed; both HP kinds are reported
    // against --max-hp.
    switch (subject.kind) {
    case Kind::Name:
        return "--name";
    case Kind::HPOrder:
    case Kind::MaxHP:
        return "--max-hp";
    case Kind::Field:
        return std::string(valueField(subject.field).option);
    case Kind::Sprite:
        // pose indexes the pictures list, which takePoses fills with five copies of the sheet path
        // when --sheet is used, so a sheet's refusal names the sheet.
        return pictures[subject.pose].toLocal8Bit().toStdString();
    }
    // Reached only for a kind outside the cases above.
    return "create";
}

// The notes the picture box would show under each pose: dark pixels that
// will be clear, a picture with no set pixel. Said once every check passed.
using Notes = std::vector<std::string>;

// How create scales and converts each picture: the options given, or what
// each picture starts with when --convert is left out.
struct PoseSteps {
    // The steps every picture starts from; keepPose swaps in each picture's own conversion when
    // --convert is left out.
    palvorn::PictureSteps steps;
    bool convertGiven = false;  // --convert given: every picture gets it
    bool fit = false;           // --fit: each picture's own largest scale that fits
    bool scaleGiven = false;    // --scale given: every picture at it
};

// Takes a picture's steps into pose i of enemy; 0 when kept, else the refusal.
int keepPose(palvorn::Enemy& enemy, int i, const TakenPicture& taken, const QString& picture, const PoseSteps& asked,
             Notes& notes)
{
    // A copy, so changes made for this picture do not carry over to the next pose.
    palvorn::PictureSteps steps = asked.steps;
    if (!taken.picture)
        return refuse(picture, "could not be read again for converting");
    // Without --convert each picture keeps the mode and threshold it was taken with, so one pose
    // can be exact and the next auto; it keeps its scale too, unless --scale set one for all.
    if (!asked.convertGiven) {
        steps.conversion.mode = taken.conversion.mode;
        steps.conversion.threshold = taken.conversion.threshold;
        if (!asked.scaleGiven)
            steps.conversion.scale = taken.conversion.scale;  // Auto starts fitted
    }
    if (asked.fit) {
        // Auto frames the subject, so Fit scales the subject's box.
        const std::optional<int> scale = palvorn::fitScaleFor(*taken.picture, steps.conversion);
        if (!scale)
            return refuse(picture, "does not fit into " + std::to_string(palvorn::kSizeLimit) + " bytes even at " +
                                       std::to_string(palvorn::kMinScale) + " %");
        steps.conversion.scale = *scale;
    }
    const palvorn::MarkedSprite done = palvorn::applyPictureSteps(*taken.picture, steps);
    // i runs from 0 to kPoses - 1 as takePoses calls it.
    enemy.sprites[static_cast<std::size_t>(i)] = done.sprite;
    // The note is only collected: run prints the notes after the core has accepted the enemy.
    if (const QString note = pictureNote(done.sprite, done.marked); !note.isEmpty())
        notes.push_back(joined({kProgram, ": ", picture.toLocal8Bit().toStdString(), ": ", palvorn::poseWord(i),
                                " sprite: ", note.toStdString()}));
    return kDone;
}

// The five poses from five pictures or one sheet; 0 when taken, else the refusal.
int takePoses(const QCommandLineParser& parser, QStringList& pictures, palvorn::Enemy& enemy, const PoseSteps& steps,
              Notes& notes)
{
    if (!parser.isSet(QStringLiteral("sheet"))) {
        // Without --sheet, exactly kPoses positional pictures are needed, in pose order.
        if (pictures.size() != palvorn::kPoses)
            return refuse("create", "needs five pictures (normal, high attack, low attack, special attack, hurt) "
                                    "or --sheet FILE; " +
                                        std::to_string(pictures.size()) + " given");
        for (int i = 0; i < palvorn::kPoses; ++i) {
            // Reading a file can throw PictureError, whose message becomes a refusal naming that
            // file; the first failing picture stops the rest.
            try {
                if (const int refused = keepPose(enemy, i, takePictureFile(pictures[i]), pictures[i], steps, notes))
                    return refused;
            } catch (const PictureError& e) {
                return refuse(pictures[i], e.message().toStdString());
            }
        }
        return kDone;
    }
    const QString sheet = parser.value(QStringLiteral("sheet"));
    // Positional pictures and --sheet exclude each other.
    if (!pictures.isEmpty())
        return refuse("--sheet", "replaces the five pictures; " + std::to_string(pictures.size()) + " given as well");
    TakenPicture taken;
    try {
        taken = takePictureFile(sheet);
    } catch (const PictureError& e) {
        return refuse(sheet, e.message().toStdString());
    }
    // A GIF of exactly five frames gives the poses directly; otherwise the one picture is split at
    // clear columns by sheetPoses, and both failures share the refusal below.
    std::optional<PosePictures> poses = gifFramePosesFile(sheet);
    if (!poses)
        poses = sheetPoses(taken);
    if (!poses)
        return refuse(sheet, "is not a pose sheet: it must hold exactly five parts side by side, each separated "
                             "from the next by a fully clear (white or transparent) column, or be a GIF of "
                             "exactly five frames");
    for (int i = 0; i < palvorn::kPoses; ++i)
        if (const int refused = keepPose(enemy, i, (*poses)[static_cast<std::size_t>(i)], sheet, steps, notes))
            return refused;
    // Gives refusedInput one entry per pose, each naming the sheet.
    pictures = QStringList(palvorn::kPoses, sheet);
    return kDone;
}

// An option of Auto's, one of two words: `flag` is whether it is `yes`.
// Refused with another word, or with a --convert other than auto.
std::optional<int> autoOption(const QCommandLineParser& parser, const PoseSteps& pose, const char* name,
                              const char* yes, const char* no, bool& flag)
{
    const QString option = QString::fromLatin1(name);
    // Left out: no refusal and flag unchanged, so the caller's default stands.
    if (!parser.isSet(option))
        return std::nullopt;
    const std::string word = parser.value(option).toStdString();
    const std::string dashed = std::string("--") + name;
    if (word != yes && word != no)
        return refuse(dashed, inQuotes(word) + " is neither " + yes + " nor " + no);
    // With --convert left out the option is accepted, since pictures may start as auto.
    if (pose.convertGiven && pose.steps.conversion.mode != palvorn::ConvertMode::Auto)
        return refuse(dashed, "counts only with --convert auto");
    flag = word == yes;
    return std::nullopt;
}

// The values, the item and the picture steps from the options; 0 when all
// are taken, else the refusal.
int takeOptions(const QCommandLineParser& parser, palvorn::Enemy& enemy, PoseSteps& pose)
{
    palvorn::PictureSteps& steps = pose.steps;
    palvorn::EnemySettings& s = enemy.settings;
    const QString convert = QStringLiteral("convert");
    // --convert is read first because the threshold, background and outline checks below depend on
    // the mode and on convertGiven.
    if (parser.isSet(convert)) {
        const std::string word = parser.value(convert).toStdString();
        const auto mode = palvorn::convertModeFromWord(word);
        if (!mode)
            return refuse("--convert", inQuotes(word) + " is not a conversion; the conversions are " + modeWords(", "));
        steps.conversion.mode = *mode;
        pose.convertGiven = true;
    }
    // Any refusal from numberOption ends option reading with that status.
    if (auto refused = numberOption(parser, QStringLiteral("threshold"), 2,
                                    {palvorn::kMinThreshold, palvorn::kMaxThreshold}, steps.conversion.threshold))
        return *refused;
    for (const ValueField& row : palvorn::kValueFields) {
        const QString name = optionName(row.option);
        // row.slider and row.text are member pointers into EnemySettings: a slider row is read as
        // a number in its range, and a text row takes the typed string only when its option is
        // given.
        if (row.slider)
            if (auto refused = numberOption(parser, name, row.digits, row.range, s.*row.slider))
                return *refused;
        if (row.text && parser.isSet(name))
            s.*row.text = parser.value(name).toStdString();
    }
    // Name and Max HP are taken as typed; the core checks them, and refusedInput maps its refusals
    // back to --name and --max-hp.
    s.name = parser.value(QStringLiteral("name")).toStdString();
    s.maxHP = parser.value(QStringLiteral("max-hp")).toStdString();
    // Checked after --convert is read, so that a given threshold is refused alongside an explicit
    // exact mode.
    if (parser.isSet(QStringLiteral("threshold")) && steps.conversion.mode == palvorn::ConvertMode::ExactBlack)
        return refuse("--threshold", "counts only with a --convert other than exact");
    if (auto refused = autoOption(parser, pose, "background", "keep", "clear", steps.conversion.keepBackground))
        return *refused;
    bool outlineOff = false;
    // For outline, the word that sets the flag is off, so the flag is inverted into
    // steps.conversion.outline; left out, the outline stays on.
    if (auto refused = autoOption(parser, pose, "outline", "off", "on", outlineOff))
        return *refused;
    steps.conversion.outline = !outlineOff;
    if (auto refused = numberOption(parser, QStringLiteral("scale"), 3, {palvorn::kMinScale, palvorn::kMaxScale},
                                    steps.conversion.scale))
        return *refused;
    pose.fit = parser.isSet(QStringLiteral("fit"));
    pose.scaleGiven = parser.isSet(QStringLiteral("scale"));
    // --fit picks a scale for each picture, so a given --scale is refused rather than overridden.
    if (pose.fit && parser.isSet(QStringLiteral("scale")))
        return refuse("--fit", "picks each picture's scale itself; give --scale or --fit, not both");
    steps.invert = parser.isSet(QStringLiteral("invert"));
    steps.flipLeftRight = parser.isSet(QStringLiteral("flip-h"));
    steps.flipTopBottom = parser.isSet(QStringLiteral("flip-v"));
    steps.trim = parser.isSet(QStringLiteral("trim"));

    // The item as the item box takes typed text (palvorn::itemFromText); "none" for no item.
    const std::string item = parser.value(optionName(valueField(Field::Item).option)).toStdString();
    // Item is a required option, so a value is present; "none" in any case means no item (-1), and
    // the typed text is kept as itemText.
    if (QString::fromStdString(item).compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        s.item = -1;
        s.itemText = item;
        return kDone;
    }
    s.item = palvorn::itemFromText(item);
    if (s.item < 0) {
        std::string items;
        // Every item gets a trailing ", " so the message ends "..., or none".
        for (std::string_view entry : palvorn::kItems)
            items += std::string(entry) + ", ";
        return refuse(std::string(valueField(Field::Item).option),
                      inQuotes(item) + " is not an item; the items are " + items + "or none");
    }
    // On a match, the spelling from kItems replaces what was typed.
    s.itemText = std::string(palvorn::kItems[static_cast<std::size_t>(s.item)]);
    return kDone;
}

// Checks run in this order: parse errors, missing required options, option values, pictures, then
// the core's own checks. The first refusal ends the run with its status.
int run(const QStringList& args)
{
    const Subcommand command = createCommand();
    QCommandLineParser parser;
    if (const auto refused = parseArguments(parser, command, args))
        return *refused;
    // Every name in createCommand's required list must be set; leaving out --item, for example,
    // gives "--item is missing".
    for (const QString& name : command.required)
        if (!parser.isSet(name))
            return refuse(QStringLiteral("--") + name, "is missing (see --help)");
    palvorn::Enemy enemy;
    PoseSteps steps;
    // Options come before pictures because keepPose uses the steps, convertGiven, fit and
    // scaleGiven that takeOptions fills in.
    if (const int refused = takeOptions(parser, enemy, steps))
        return refused;
    QStringList pictures = parser.positionalArguments();
    Notes notes;
    if (const int refused = takePoses(parser, pictures, enemy, steps, notes))
        return refused;

    // Absolute, so that what is reported says where the file went.
    const QString folder =
        QDir(parser.isSet(QStringLiteral("folder")) ? parser.value(QStringLiteral("folder")) : QStringLiteral("."))
            .absolutePath();
    buildscript::ScriptRun script;
    QDateTime started;
    // Stays empty without --build; with it, the starter records the start time and the script run
    // so judgeBuild can use them after create returns.
    palvorn::ScriptStarter start;
    if (parser.isSet(QStringLiteral("build")))
        start = [&](const std::string& name, const std::filesystem::path&) {
            started = QDateTime::currentDateTime();
            script = buildscript::runScript(platform::buildScript(), QString::fromStdString(name), folder);
            return script.notStarted.toStdString();
        };
    // Every run makes a new enemy: it has no file of its own yet.
    const bool force = parser.isSet(QStringLiteral("force"));
    // A file holding another enemy may be replaced only with --force.
    const palvorn::Replacing replacing{{}, [force](const std::filesystem::path&) { return force; }};
    const palvorn::CreateOutcome outcome =
        palvorn::create(enemy, std::filesystem::path(folder.toStdU16String()), start, replacing);

    using Status = palvorn::CreateOutcome::Status;
    // Refusals here come before the picture notes, which are printed only once the enemy is
    // accepted.
    if (outcome.status == Status::Refused)
        return refuse(refusedInput(outcome.subject, pictures), outcome.text);
    if (outcome.status == Status::NotReplaced)
        return refuse(outcome.source.string(), "holds another enemy; it was kept and nothing was written "
                                               "(--force replaces it)");
    for (const std::string& note : notes)
        say(stderr, note);
    if (outcome.status == Status::NotWritten) {
        say(stderr, joined({kProgram, ": ", outcome.text}));
        return kNotWritten;
    }
    say(stdout, "Wrote " + outcome.source.string());
    // NotStarted means the file was written but the build script could not run; its message goes
    // to stderr and the status becomes kBuildFailed below.
    if (outcome.status == Status::NotStarted)
        say(stderr, joined({kProgram, ": ", outcome.text}));
    // Written (no --build) ends with kDone; any status other than Started or Written ends with
    // kBuildFailed.
    if (outcome.status != Status::Started)
        return outcome.status == Status::Written ? kDone : kBuildFailed;
    // judgeBuild decides from the folder, the enemy's name, the start time and the script's exit
    // status; the report goes to stdout when built, otherwise to stderr.
    const BuildReport report =
        judgeBuild(folder, QString::fromStdString(enemy.settings.name), started, script.exitStatus);
    say(report.built ? stdout : stderr, report.text.toStdString());
    return report.built ? kDone : kBuildFailed;
}

}  // namespace

Subcommand createCommand()
{
    // In order: the word, the option list function, the positional syntax for the synopsis, the
    // required option names, the help paragraph and the runner.
    return {"create",
            options,
            "(NORMAL HIGH LOW SPECIAL HURT | --sheet FILE)",
            {"name", "min-hp", "max-hp", "item"},
            "create writes NAME.asm into DIR (default: the current folder) from five sprite\n"
            "pictures (BMP, PNG, GIF, JPEG or WebP), in the order normal, high attack,\n"
            "low attack, special attack, hurt.\n",
            run};
}

}  // namespace cli
