// The windows in French: the language follows the system's locale as the
// program sets it up (this test runs with LANG=fr_FR.UTF-8), the wizard,
// settings and Sprites windows show French captions and messages, no
// caption is cut off at the windows' default sizes, the libraries' English
// texts are translated where the windows show them, and every text of the
// windows has its French translation.
#include <QtTest>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "CoreText.h"
#include "CreateRoad.h"
#include <palvorn/render/Render.h>
#include "Translation.h"
#include "Widgets.h"
#include "WindowsFixture.h"
#include <palvorn/core/Convert.h>
#include <palvorn/core/Enemy.h>
#include <palvorn/core/Rules.h>
#include <palvorn/core/ValueLine.h>
#include <palvorn/link/Outcome.h>

namespace {

// Why text does not fit widget as laid out: its controls' words against the
// room they have, or empty.
QString cutOff(const QWidget* widget)
{
    // The widget's own font metrics; only the push-button count below measures text with them, so
    // a font set on one control is counted at that control.
    const QFontMetrics metrics = widget->fontMetrics();
    // Each reason starts with the control's object name, so a failure names the control that was
    // cut off.
    const QString name = widget->objectName() + QLatin1String(": ");
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        // An empty label or one showing a picture has no words to fit, so it never counts.
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        // The room is the label's contents rectangle, inside its frame and margins; the needed
        // size below is taken down to the same inner measure.
        const QRect room = label->contentsRect();
        // A wrapping label keeps the room's width and needs the height it asks for at its own
        // width, less the frame and margin part. Any other label needs its size hint less that
        // same part. For example, a label of 100 x 20 with room 96 x 16 and a hint of 110 x 18
        // needs 106 x 14, which is wider than 96.
        const QSize needed =
            label->wordWrap()
                ? QSize(room.width(), label->heightForWidth(label->width()) - (label->height() - room.height()))
                : label->sizeHint() - (label->size() - room.size());
        // Either side too small is enough to report the label, with its text, what it needs and
        // what it has.
        if (needed.width() > room.width() || needed.height() > room.height())
            return name + QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                              .arg(label->text())
                              .arg(needed.width())
                              .arg(needed.height())
                              .arg(room.width())
                              .arg(room.height());
        return {};
    }
    // Push buttons are measured from their text rather than their size hint, because the hint may
    // include a wider minimum width from the style even when the words fit.
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return {};  // an icon of a fixed size
        // The text and the margins the style sets around it, as Qt's common
        // style counts them; the wider minimum a style may add is no need
        // of the text.
        QStyleOptionButton option;
        // The option carries this button's state, font and direction, so the style's metrics are
        // the ones this button is drawn with.
        option.initFrom(button);
        // One button margin plus the frame width on each side.
        const int margins = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                            2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        // A button with an icon also needs the icon's width plus 4 pixels between the icon and the
        // text.
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        // For example, text 60 pixels wide, no icon, a margin of 6 and a frame of 2 need 60 + 0 +
        // 6 + 4 = 70, so a button 65 wide is reported.
        const int needed = metrics.horizontalAdvance(button->text()) + iconWidth + margins;
        if (needed > button->width())
            return name +
                   QStringLiteral("\"%1\" needs %2, has %3").arg(button->text()).arg(needed).arg(button->width());
        return {};
    }
    // Other buttons, combo boxes and spin boxes are held to their own size hint on both sides,
    // since their hint includes the indicator, arrow or buttons beside the text.
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QAbstractSpinBox*>(widget)) {
        const QSize hint = widget->sizeHint();
        if (hint.width() > widget->width() || hint.height() > widget->height())
            return name + QStringLiteral("needs %1 x %2, has %3 x %4")
                              .arg(hint.width())
                              .arg(hint.height())
                              .arg(widget->width())
                              .arg(widget->height());
    }
    // Any other kind of widget is never reported.
    return {};
}

// Checks every descendant that would be visible while the window is shown and gathers one reason
// for each control that is cut off. Hidden controls are skipped, because they have no laid-out
// size.
QStringList cutOffIn(QWidget* window)
{
    // The list stays empty when everything fits, which is what nothingCutOff requires.
    QStringList found;
    for (const QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisibleTo(window))
            if (const QString why = cutOff(widget); !why.isEmpty())
                found << why;
    return found;
}

// Returns the caption the French rows compare. It tries a label's text first, then a button's
// text, then the accessible name. If none of these is found, including when no child has that
// name, it returns a sentence naming the control, so that the failed comparison shows which name
// was not found.
QString textOf(QWidget* window, const char* name)
{
    // A missing child gives null; the casts below then give null too, and the lookup falls through
    // to the message at the end.
    QWidget* widget = window->findChild<QWidget*>(QLatin1String(name));
    if (const auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    // A button with only an icon falls through to its accessible name.
    if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
        return button->text();
    // A control without text of its own: the name a screen reader reads.
    if (widget && !widget->accessibleName().isEmpty())
        return widget->accessibleName();
    // Returned only when the control is missing or has no text or accessible name.
    return QStringLiteral("(no label, button or named control %1)").arg(QLatin1String(name));
}

}  // namespace

// The fixture provides wizard_, warnings_ and the window set-up and tear-down this test calls. It
// is inherited privately, so its members are used here and not through the test object.
class TestTranslation : public QObject, private WindowsFixture {
    Q_OBJECT

private slots:
    // Private slots run in the order they are declared, so the English checks run before
    // systemLocaleIsFrench installs translations on the application.
    void otherLanguagesStayEnglish();
    // Each test below that builds windows calls setUpWindows itself, and cleanup takes the windows
    // down after it.
    void systemLocaleIsFrench();

    // Each row names a wizard control and the French caption it should show.
    void wizardInFrench_data();
    void wizardInFrench();
    // Each row says whether its control belongs to the Sprites window or the settings window.
    void settingsAndSpritesInFrench_data();
    void settingsAndSpritesInFrench();
    void messagesInFrench();
    // Measures the three windows at their default sizes with French captions, which are often
    // longer than the English ones.
    void nothingCutOff();

    // Each row gives an English text built by the core and the French that coreText should turn it
    // into.
    void coreTextsInFrench_data();
    void coreTextsInFrench();
    // Guards the table that coreText uses; everyTextTranslated does the same for the windows' own
    // texts.
    void everyCoreWordInTheTable();
    void everyTextTranslated();

    // Runs after each test function and after each data row, so every row starts without windows.
    void cleanup();

private:
    // The wizard with the Slime pictures, "Finish", the Slime settings, "Create".
    SpritesWindow* createSlime();

    // The settings window reached by createSlime, for the rows and tests that read it. It is null
    // whenever no Slime was created.
    SettingsWindow* settings_ = nullptr;
};

void TestTranslation::cleanup()
{
    // Cleared before tear-down, so no later row can reach a window from an earlier one.
    settings_ = nullptr;
    // A failed tear-down fails the test that has just run.
    QVERIFY(tearDownWindows());
}

// Each step needs the one before it. The first step that fails gives nullptr, and the callers
// check for that with QVERIFY.
SpritesWindow* TestTranslation::createSlime()
{
    // No windows, so there is nothing to finish.
    if (!setUpWindows())
        return nullptr;
    // Finish leads from the wizard to the settings window that is filled in next.
    settings_ = finishWizard();
    // Without a settings window there is nothing to fill in or create.
    if (!settings_)
        return nullptr;
    // The Slime is entered before Create is clicked, so Create has a whole enemy to build the
    // Sprites window from.
    road::enterSlime(settings_);
    road::clickCreate(settings_);
    // The Sprites window that Create opened; the French rows read their Sprites captions from it.
    return settings_->spritesWindow();
}

// Each list of preferences must install nothing, so every text stays in its source language.
void TestTranslation::otherLanguagesStayEnglish()
{
    // English is the texts' own language, and German has no translation:
    // neither installs one, and English preferred to French wins over it.
    const QList<QStringList> preferences = {{QStringLiteral("de-DE"), QStringLiteral("de")},
                                            {QStringLiteral("en-US"), QStringLiteral("fr-FR")},
                                            {QStringLiteral("C")},
                                            {}};
    // The failure message names the list of languages that did install something.
    for (const QStringList& languages : preferences)
        QVERIFY2(!installTranslations(*qApp, languages), qPrintable(languages.join(u',')));
    // The untranslated source text comes back unchanged.
    QCOMPARE(QCoreApplication::translate("WizardWindow", "Next >"), QStringLiteral("Next >"));
    // With no sprites at all, the core names all five poses in English.
    QCOMPARE(coreText(palvorn::missingSpritesText({})),
             QStringLiteral("The normal, high attack, low attack, special attack and hurt sprites are missing."));
}

// Runs after the English checks; the translations it installs are not removed here.
void TestTranslation::systemLocaleIsFrench()
{
    // As main sets it up: this test runs with LANG=fr_FR.UTF-8. A French
    // the program has no country of (Canada's) takes French too.
    QCOMPARE(QLocale::system().language(), QLocale::French);
    // German has no translation, so it is passed over, and Canadian French falls back to the
    // French translation.
    QVERIFY(installTranslations(*qApp, {QStringLiteral("de"), QStringLiteral("fr-CA")}));
    // The same call that main makes, with the system's preferred languages.
    QVERIFY(installTranslations(*qApp, QLocale::system().uiLanguages()));
    // Qt's own words in its dialogs, from its translation built in beside ours.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
}

// The name column is a byte array because textOf takes the object name as a C string.
void TestTranslation::wizardInFrench_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    // The step caption with its number, its total and the pose word.
    QTest::newRow("step") << QByteArray("StepLbl") << QStringLiteral("Étape 1 sur 5 : normal");
    QTest::newRow("instruction") << QByteArray("instruct") << QStringLiteral("Choisissez l'image du sprite normal.");
    QTest::newRow("next") << QByteArray("NextBut") << QStringLiteral("Suivant >");
    QTest::newRow("back") << QByteArray("BackBut") << QStringLiteral("< Retour");
    QTest::newRow("browse") << QByteArray("Browse") << QStringLiteral("Parcourir...");
    QTest::newRow("undo") << QByteArray("UndoBut") << QStringLiteral("Défaire");
    // The fourth thumbnail: on a fresh wizard its pose is empty, so it shows the "missing" note in
    // French.
    QTest::newRow("strip") << QByteArray("StepThumb3") << QStringLiteral("attaque spéciale\nmanquant");
    // An abbreviated caption, short enough to fit its button.
    QTest::newRow("flip") << QByteArray("FlipHBut") << QStringLiteral("Sym. H");
    QTest::newRow("apply to all") << QByteArray("ApplyAllBut") << QStringLiteral("Appliquer à toutes");
    QTest::newRow("clipboard") << QByteArray("ClipboardBut") << QStringLiteral("Prendre dans le presse-papiers");
    // The width box has no text of its own, so this is its accessible name.
    QTest::newRow("width") << QByteArray("SpriteWidth") << QStringLiteral("Largeur du sprite");
}

// Each row builds fresh windows; the title is checked in every row as well.
void TestTranslation::wizardInFrench()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QVERIFY(setUpWindows());
    QCOMPARE(textOf(wizard_.get(), name.constData()), text);
    // The title, like the captions, comes from the installed translation.
    QCOMPARE(wizard_->windowTitle(), QStringLiteral("Palvorn - Créateur d'ennemis externes de combat"));
}

// Every row creates the Slime first, so the settings captions are read after Create.
void TestTranslation::settingsAndSpritesInFrench_data()
{
    QTest::addColumn<bool>("sprites");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("name") << false << QByteArray("NameLbl") << QStringLiteral("Nom du robot :");
    QTest::newRow("item") << false << QByteArray("lblItem") << QStringLiteral("Objet gagné :");
    // The slider's caption includes its current value, with a space before the colon as French
    // writes it.
    QTest::newRow("slider") << false << QByteArray("lblUpAtk") << QStringLiteral("Attaque haute : 6");
    // The instruction names the file that Create makes for this enemy.
    QTest::newRow("instruction") << false << QByteArray("Instruct")
                                 << QStringLiteral("Ce programme va créer le fichier Slime.8XP.");
    QTest::newRow("create") << false << QByteArray("CreateBut") << QStringLiteral("Créer");
    // A slider has no text, so textOf reads its accessible name.
    QTest::newRow("slider's name") << false << QByteArray("UpAtkSlider") << QStringLiteral("Attaque haute");
    QTest::newRow("export scale") << true << QByteArray("ExportScale") << QStringLiteral("Échelle de l'export");
    // The caption of a copied sprite, with its French pose word and its size in bytes.
    QTest::newRow("caption") << true << QByteArray("CopyCaption2") << QStringLiteral("attaque haute (2 octets)");
    QTest::newRow("send") << true << QByteArray("SendBut") << QStringLiteral("Envoyer à la calculatrice");
    QTest::newRow("folder") << true << QByteArray("OpenFolderBut") << QStringLiteral("Ouvrir le dossier");
    QTest::newRow("ok") << true << QByteArray("OkBut") << QStringLiteral("OK");
}

// Runs the whole path up to Create for every row; the sprites column picks which window is read.
void TestTranslation::settingsAndSpritesInFrench()
{
    QFETCH(bool, sprites);
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    SpritesWindow* made = createSlime();
    QVERIFY(made);
    // The settings title is checked in every row.
    QCOMPARE(settings_->windowTitle(), QStringLiteral("Réglages du personnage"));
    // The cast gives both sides of the conditional one type.
    QWidget* window = sprites ? static_cast<QWidget*>(made) : settings_;
    QCOMPARE(textOf(window, name.constData()), text);
}

// Three sources are named in the comment, but two warnings are recorded and checked here.
void TestTranslation::messagesInFrench()
{
    // A message built in the core (Create's refusal), one of the windows'
    // own, and one of the pictures' library, each in French.
    QVERIFY(setUpWindows());
    // The recorder collects the warnings as they are raised, in order.
    const WarningRecorder& recorder = *warnings_;
    // Walking through all the steps without taking any picture leaves all five poses empty, so
    // Finish is refused.
    road::walk(wizard_.get(), 4);
    road::click(wizard_.get(), "FinishBut");
    // Cleared so the clipboard holds no picture, whatever the desktop had put there.
    QGuiApplication::clipboard()->clear();
    road::click(wizard_.get(), "ClipboardBut");
    // Exactly two warnings: the refusal, then the clipboard message.
    QCOMPARE(recorder.warnings.size(), 2);
    // The core's refusal names every missing pose, with the French pose words.
    QCOMPARE(recorder.warnings[0].title, QStringLiteral("Sprites"));
    QCOMPARE(recorder.warnings[0].text, QStringLiteral("Les sprites normal, attaque haute, attaque basse, attaque "
                                                       "spéciale et blessé manquent."));
    // The clipboard message, in French.
    QCOMPARE(recorder.warnings[1].text, QStringLiteral("Le presse-papiers ne contient pas d'image."));
}

// Fails with a list of every cut-off control in a window.
void TestTranslation::nothingCutOff()
{
    // The settings and Sprites windows come from a full Create run, so they show a real enemy's
    // texts.
    SpritesWindow* sprites = createSlime();
    QVERIFY(sprites);
    // The wizard's longest notes: a sprite over the size limit, from a grey
    // picture at Threshold (it starts at Auto, fitted) and its full size.
    QImage large(64, 64, QImage::Format_RGB32);
    // An even dark grey, converted at Threshold and the largest scale, gives a sprite over the
    // packing limit.
    large.fill(qRgb(60, 60, 60));
    // The large picture is taken in through the clipboard.
    road::takeFromClipboard(wizard_.get(), large);
    // Switches the mode to Threshold.
    harness::control<QComboBox>(wizard_.get(), "ConvertMode")->setCurrentIndex(int(palvorn::ConvertMode::Threshold));
    // Sets the largest scale.
    harness::control<QSpinBox>(wizard_.get(), "ScaleBox")->setValue(palvorn::kMaxScale);
    // Checks that the over-limit note is showing in its warning colour before the windows are
    // measured, so the longest note is the one laid out.
    QVERIFY(widgets::showsWarning(harness::control<QLabel>(wizard_.get(), "SpriteNote")));
    // Each window must be exposed and laid out before its controls' sizes mean anything.
    for (QWidget* window : std::initializer_list<QWidget*>{wizard_.get(), settings_, sprites}) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QStringList found = cutOffIn(window);
        // The message names the window and then each cut-off control with its reason.
        QVERIFY2(found.isEmpty(), qPrintable(window->objectName() + QLatin1String(":\n") + found.join(u'\n')));
    }
}

// The rows cover counts, nested sentences, paragraphs, the user's names and placeholders.
void TestTranslation::coreTextsInFrench_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("french");
    // poseWord(4) is the hurt pose.
    QTest::newRow("pose") << QString::fromLatin1(palvorn::poseWord(4)) << QStringLiteral("blessé");
    // One byte takes the singular form.
    QTest::newRow("one byte") << QString::fromStdString(palvorn::byteCount(1)) << QStringLiteral("1 octet");
    // 201 bytes take the plural form.
    QTest::newRow("bytes") << QString::fromStdString(palvorn::byteCount(201)) << QStringLiteral("201 octets");
    // With only the first sprite given, the other four poses are named as missing.
    QTest::newRow("one missing") << QString::fromStdString(palvorn::missingSpritesText({palvorn::Sprite(8, 8)}))
                                 << QStringLiteral("Les sprites attaque haute, attaque basse, attaque spéciale et "
                                                   "blessé manquent.");
    // The sentence is made of parts, and each part is translated inside it.
    QTest::newRow("nested") << QStringLiteral("Cut off: 1 pixel past the left edge, taller than the 64-pixel screen.")
                            << QStringLiteral("Coupé : 1 pixel au-delà du bord gauche, plus haut que l'écran de 64 "
                                              "pixels.");
    // The system's own reason ("disk full") stays in English, while the sentences around it and
    // the blank line between the paragraphs are kept.
    QTest::newRow("two lines") << QStringLiteral("The file /a/b.asm could not be written: disk full\n\n"
                                                 "The build script was not started.")
                               << QStringLiteral("Le fichier /a/b.asm n'a pas pu être écrit : disk full\n\n"
                                                 "Le script de construction n'a pas été lancé.");
    // The file name, the size and the path are carried over unchanged, even though the path
    // contains the pose word "hurt".
    QTest::newRow("build") << QStringLiteral("Built SLIME.8XP (133 bytes) in /tmp/hurt")
                           << QStringLiteral("SLIME.8XP construit (133 octets) dans /tmp/hurt");
    // Punctuation around the question in the brackets follows French spacing.
    QTest::newRow("sending") << QStringLiteral("The calculator is in use by another program (a link program?); close "
                                               "it and try again.")
                             << QStringLiteral("La calculatrice est utilisée par un autre programme (un logiciel de "
                                               "liaison ?) ; fermez-le et réessayez.");
    // The held Send button's reason in each build without the link library,
    // as the link library writes it.
    for (const bool onWindows : {false, true})
        QTest::addRow("unavailable on windows %d", int(onWindows))
            << QString::fromStdString(calclink::unavailableMessage(onWindows))
            << (onWindows ? QStringLiteral("Ce programme ne peut pas envoyer à une calculatrice sous Windows. Envoyez "
                                           "NOM.8XP avec TI Connect CE, le logiciel de TI, ou depuis l'édition web "
                                           "dans Chrome ou Edge une fois qu'un administrateur a installé le pilote "
                                           "WinUSB pour la calculatrice.")
                          : QStringLiteral("L'envoi à une calculatrice n'est pas disponible dans cette version : elle "
                                           "a été construite sans la bibliothèque de liaison (libticalcs2). Envoyez "
                                           "NOM.8XP avec un autre logiciel de liaison."));
    // A name in quotes is the user's, even when it reads as a word of the table.
    QTest::newRow("quoted name") << QStringLiteral("The file \"hurt\" is damaged or cut short.")
                                 << QStringLiteral("Le fichier « hurt » est endommagé ou tronqué.");
    // The limit 800 appears twice, and both places are filled in the French.
    QTest::newRow("repeated placeholder")
        << QStringLiteral("The picture is 900 x 10 pixels, larger than the limit of 800 x 800.")
        << QStringLiteral("Le contenu collé ou déposé fait 900 x 10 pixels, plus grand que la limite de 800 x 800.");
    // A text with no row in the table comes back in English, and its pose words are not translated
    // on their own.
    QTest::newRow("unknown stays English")
        << QStringLiteral("line 3: normal and hurt") << QStringLiteral("line 3: normal and hurt");
    // A "%2" inside the user's name must not be taken as a placeholder and filled.
    QTest::newRow("placeholder in a name") << QStringLiteral("The name \"%2x\" gives no calculator program name: the "
                                                             "calculator needs a name that starts with a letter, and "
                                                             "only letters and digits count.")
                                           << QStringLiteral("Le nom « %2x » ne donne aucun nom de programme pour la "
                                                             "calculatrice : il lui faut un nom qui commence par une "
                                                             "lettre, et seuls les lettres et les chiffres comptent.");
}

// One comparison for each row; the English text is built in the data function.
void TestTranslation::coreTextsInFrench()
{
    QFETCH(QString, english);
    QFETCH(QString, french);
    QCOMPARE(coreText(english), french);
}

// Lists every pose word, conversion mode name and value-field caption and title that the core
// exposes, and requires a table row for each one.
void TestTranslation::everyCoreWordInTheTable()
{
    // The words the windows show of the core by themselves: a word the core
    // gains without a row in the table would show in English.
    const QStringList table = coreTexts();
    QStringList words;
    for (int pose = 0; pose < palvorn::kPoses; ++pose)
        words << QString::fromLatin1(palvorn::poseWord(pose));
    for (int mode = 0; mode < palvorn::kConvertModes; ++mode)
        words << QString::fromLatin1(palvorn::convertModeName(palvorn::ConvertMode(mode)));
    // A field that leaves its caption or title empty adds nothing, so only real words are required
    // in the table.
    for (const palvorn::ValueField& field : palvorn::kValueFields)
        for (const std::string_view word : {field.caption, field.title})
            if (!word.empty())
                words << QString::fromLatin1(word.data(), qsizetype(word.size()));
    // The failure message names the missing word.
    for (const QString& word : words)
        QVERIFY2(table.contains(word), qPrintable(word));
}

// Runs lupdate over the windows' sources and fails on any entry that is unfinished, or that has an
// empty translation without a type.
void TestTranslation::everyTextTranslated()
{
    // lupdate over the windows' sources into a copy of the translation: a
    // text that is new, changed or left unfinished fails, named.
    if (!QFileInfo(QStringLiteral(PALVORN_LUPDATE)).isExecutable())
        QSKIP("no lupdate (qt6-l10n-tools)");
    // The copy is made in a temporary directory, so the tracked .ts file is never rewritten.
    QTemporaryDir dir;
    const QString ts = dir.filePath(QStringLiteral("fr.ts"));
    QVERIFY(QFile::copy(QStringLiteral(PALVORN_SOURCE_DIR "/translations/palvorn-enemy-creator_fr.ts"), ts));
    // Makes the copy writable, so lupdate can update it whatever the source file's permissions
    // are.
    QFile::setPermissions(ts, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    // The arguments turn off output and source locations, and name the windows' source directory
    // and the copy of the .ts file.
    lupdate.start(QStringLiteral(PALVORN_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral(PALVORN_SOURCE_DIR "/windows"), QStringLiteral("-ts"), ts});
    // Waits at most 60 seconds; a lupdate that hangs fails the test.
    QVERIFY(lupdate.waitForFinished(60000));
    QCOMPARE(lupdate.exitCode(), 0);
    QFile file(ts);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The context and source of the latest entry, kept for naming the entry when its translation
    // is found.
    QString context;
    QString source;
    QStringList untranslated;
    // Only start elements matter: the context's name, then the source and the translation of each
    // message.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText();
            // Entries typed "vanished" or "obsolete" are never counted, since their type is
            // neither empty nor "unfinished".
            if (type == QLatin1String("unfinished") || (text.isEmpty() && type.isEmpty()))
                untranslated << context + QLatin1String(": ") + source;
        }
    }
    // A parse error fails the test before the result is judged.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The failure lists each untranslated text with its context.
    QVERIFY2(untranslated.isEmpty(), qPrintable(QLatin1String("not in French:\n") + untranslated.join(u'\n')));
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
