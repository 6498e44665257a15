#pragma once
// What the wizard's editing tests share: a shown wizard with warnings and
// the save dialog recorded, its controls by name, undo and redo checked as
// one step, and the pictures and sprites they edit.

#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

#include <palvorn/platform/Platform.h>
#include "SettingsFixture.h"
#include "SpriteView.h"
#include "WizardHarness.h"
#include <palvorn/pictures/TakePicture.h>

class WizardEditFixture {
protected:
    // Before each test: the wizard shown, the save dialog answering saveAnswer_.
    void setUpEdit()
    {
        recorder_.emplace();
        saveRequests_.clear();
        platform::setSaveFileDialog([this](QWidget*, const platform::SaveFileRequest& request) {
            saveRequests_ << request;
            return saveAnswer_;
        });
        wizard_ = harness::showWizard();
        QVERIFY(wizard_);
    }

    // After each test: the wizard and every window it opened gone.
    void tearDownEdit()
    {
        wizard_.reset();
        QVERIFY(harness::otherWindowsGone());
        platform::setSaveFileDialog({});
        recorder_.reset();
    }

    template <class T>
    T* find(const char* name) const
    {
        return control<T>(wizard_.get(), name);
    }
    SpriteView* box() const { return find<SpriteView>("Sprite"); }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QString undoName() const { return find<QPushButton>("UndoBut")->toolTip(); }

    // Checks that undo gives `before` back and redo `after`, as one step.
    void checkUndoRedo(const palvorn::EnemyDocument& before, const palvorn::EnemyDocument& after)
    {
        QVERIFY(before != after);
        QCOMPARE(wizard_->document(), after);
        click("UndoBut");
        QCOMPARE(wizard_->document(), before);
        QCOMPARE(box()->sprite(), wizard_->document().enemy.sprites[std::size_t(wizard_->currentPose())]);
        click("RedoBut");
        QCOMPARE(wizard_->document(), after);
        QCOMPARE(box()->sprite(), wizard_->document().enemy.sprites[std::size_t(wizard_->currentPose())]);
    }

    // A picture with every kind of pixel the conversions tell apart: a grey ramp
    // left to right (0 to 255), a pure black top row, a faint dark pixel and a
    // transparent one. Its Exact black sprite is the black row only; most of the
    // ramp's dark half is marked.
    static std::shared_ptr<const palvorn::GreyPicture> rampPicture()
    {
        constexpr int w = 16, h = 6;
        std::vector<std::uint16_t> levels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned grey = y == 0 ? 0 : x * 17;
                levels.push_back(palvorn::greyLevel8(grey, grey, grey, y == 0 || x > 1 ? 255 : x == 0 ? 60 : 0));
            }
        return std::make_shared<const palvorn::GreyPicture>(w, h, std::move(levels));
    }

    static palvorn::pictures::TakenPicture taken(std::shared_ptr<const palvorn::GreyPicture> picture)
    {
        palvorn::Converted exact = palvorn::convert(*picture, {});
        return {exact.sprite, exact.marked, std::move(picture)};
    }

    // Pixels given as rows of '#' (set) and '.' (clear).
    static palvorn::Sprite spriteFrom(const QStringList& rows)
    {
        palvorn::Sprite s(int(rows.value(0).size()), int(rows.size()));
        for (int y = 0; y < rows.size(); ++y)
            for (int x = 0; x < rows[y].size(); ++x)
                s.setPixel(x, y, rows[y][x] == QLatin1Char('#'));
        return s;
    }

    // An asymmetric sprite with clear margins, and marks that show where they go.
    static palvorn::Sprite shapeSprite()
    {
        return spriteFrom({"........", "..##....", "..#.....", "..###...", "........"});
    }
    static palvorn::Sprite shapeMarks()
    {
        return spriteFrom({"........", "....#...", "...#....", "........", "........"});
    }

    std::unique_ptr<WizardWindow> wizard_;
    std::optional<WarningRecorder> recorder_;
    QTemporaryDir folder_;  // where a saved pose goes
    QString saveAnswer_;
    QList<platform::SaveFileRequest> saveRequests_;
};
