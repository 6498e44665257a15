#pragma once
// What the settings, Sprites window and Create tests set up alike before
// each test: a program folder, builds recorded instead of run (or run),
// warning and question boxes recorded, and a shown wizard; after it, all
// of it let go in the opposite order, every window the wizard opened gone.
// A test class derives from it and calls setUpWindows in init and
// tearDownWindows in cleanup.

#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <memory>
#include <optional>

#include "CreateRoad.h"
#include "SettingsFixture.h"
#include "WizardHarness.h"

class WindowsFixture {
protected:
    enum class Builds { Recorded, Run };

    // Sets it all up, in programFolder or else a temporary folder of its
    // own; false when a part could not be.
    [[nodiscard]] bool setUpWindows(Builds builds = Builds::Recorded, const QString& programFolder = {})
    {
        if (programFolder.isEmpty()) {
            ownFolder_.emplace();
            if (!ownFolder_->isValid())
                return false;
        }
        programFolder_ = programFolder.isEmpty() ? ownFolder_->path() : programFolder;
        platform::setProgramFolder(programFolder_);
        if (builds == Builds::Recorded)
            launcher_.emplace();
        warnings_.emplace();
        wizard_ = harness::showWizard();
        return wizard_ != nullptr;
    }

    // Lets it all go; false when a window the wizard opened stayed.
    [[nodiscard]] bool tearDownWindows()
    {
        wizard_.reset();
        const bool gone = harness::otherWindowsGone();
        warnings_.reset();
        launcher_.reset();
        platform::setProgramFolder({});
        ownFolder_.reset();
        return gone;
    }

    // The pictures taken in at steps 1 to 5 and "Finish": the settings
    // window it opened, or nullptr.
    SettingsWindow* finishWizard(const std::array<QImage, 5>& pictures = slimePictures())
    {
        road::takeInAll(wizard_.get(), pictures);
        return road::finish(wizard_.get());
    }

    QString programFolder() const { return programFolder_; }
    QString folderPath(const QString& name) const { return QDir(programFolder_).filePath(name); }

    std::unique_ptr<WizardWindow> wizard_;
    std::optional<WarningRecorder> warnings_;
    std::optional<road::FakeLauncher> launcher_;  // with Builds::Recorded, or once a test records

private:
    std::optional<QTemporaryDir> ownFolder_;
    QString programFolder_;
};
