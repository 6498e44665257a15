/*
 * Builds the small named controls the windows are made of, shows text in the warning colour, lets
 * a button stand for an action, and turns an action's shortcuts and the core library's read errors
 * and pose words into user text. Each factory creates its widget as a child of parent, sets
 * objectName from the C string and returns it for the caller to lay out. readEnemy catches the
 * reader's two error kinds and reports either as none, with a message in refusal.
 */
#include "Widgets.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <palvorn/core/EnemyReader.h>
#include "CoreText.h"
#include "WarningStyle.h"

namespace widgets {

QString caption()
{
    return QCoreApplication::translate("widgets", "Palvorn - Battle External Enemy Creator");
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int width)
{
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QLatin1String(name));
    made->setFixedSize(width, kButtonHeight);
    // Enter presses the focused button, as Space does; outside a dialog a
    // button takes only Space unless it is an auto-default one.
    made->setAutoDefault(true);
    return made;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption)
{
    auto* made = new QLabel(caption, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

QFrame* line(QWidget* parent, const char* name, QPalette::ColorRole colour)
{
    auto* made = new QFrame(parent);
    made->setObjectName(QLatin1String(name));
    made->setFrameShape(QFrame::HLine);
    made->setFrameShadow(QFrame::Plain);
    made->setLineWidth(1);
    made->setFixedHeight(1);
    QPalette palette = made->palette();
    // WindowText takes the chosen role's colour, so a Dark line and a Light line stacked together
    // draw the etched separator.
    palette.setColor(QPalette::WindowText, palette.color(colour));
    made->setPalette(palette);
    return made;
}

void setWarning(QWidget* widget, bool warning)
{
    // The palette, not a style sheet: a style sheet taken away again leaves
    // the widget in the application's font instead of its window's.
    QPalette palette;  // nothing resolved: every colour inherited
    if (warning)
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            palette.setColor(role, QColor(kWarningColour));
    // Comparing against what is shown first means a call that changes nothing leaves the widget's
    // palette untouched.
    if (showsWarning(widget) != warning)
        widget->setPalette(palette);
}

bool showsWarning(const QWidget* widget)
{
    // Only WindowText is compared, since every warning sets it; an inherited WindowText that
    // equals the warning colour also counts.
    return widget->palette().color(QPalette::WindowText) == QColor(kWarningColour);
}

void showAction(QPushButton* button, QAction* action)
{
    const auto follow = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setToolTip(action->toolTip());
    };
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button is the connection's context, so follow stops running once the button is
    // destroyed; the call below sets its starting state.
    QObject::connect(action, &QAction::changed, button, follow);
    follow();
}

QString keyNames(const QAction* action)
{
    QStringList names;
    // One entry per shortcut, joined by ", "; an action without shortcuts gives an empty string.
    for (const QKeySequence& keys : action->shortcuts()) {
        // The page keys read in full, as the captions always named them.
        names << keys.toString(QKeySequence::NativeText)
                     .replace(QStringLiteral("PgDown"), QStringLiteral("Page Down"))
                     .replace(QStringLiteral("PgUp"), QStringLiteral("Page Up"));
    }
    return names.join(QStringLiteral(", "));
}

std::optional<palvorn::Enemy> readEnemy(const QString& path, QString& refusal)
{
    // The native form is for the message only; the read itself takes path as given.
    const QString file = QDir::toNativeSeparators(path);
    try {
        // Passing UTF-16 keeps non-ASCII file names intact in the filesystem path.
        return palvorn::readEnemyFile(std::filesystem::path(path.toStdU16String()));
    } catch (const palvorn::ReadError& e) {
        refusal = QCoreApplication::translate(
                      "widgets", "The file \"%1\" is not an enemy source file as this tool writes it.\n\n%2")
                      .arg(file, coreText(std::string_view(e.what())));
    } catch (const palvorn::EnemyFileError& e) {
        refusal = QCoreApplication::translate("widgets", "The file \"%1\" could not be read: %2")
                      .arg(file, coreText(e.reason()));
    }
    // Reached only after one of the catches has filled refusal.
    return std::nullopt;
}

QString poseName(int pose)
{
    return coreText(palvorn::poseWord(pose));
}

}  // namespace widgets
