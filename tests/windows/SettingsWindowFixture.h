#pragma once
// What the settings window's tests share: the windows fixture with the
// Slime pictures taken in and the settings window open and active, its
// working copy, and the settings a slider or a field is bound to.

#include "WindowsFixture.h"

class SettingsWindowFixture : protected WindowsFixture {
protected:
    void setUpSettings()
    {
        QVERIFY(setUpWindows());
        settings_ = finishWizard();
        QVERIFY(settings_);
        QVERIFY(QTest::qWaitForWindowActive(settings_));
    }

    void tearDownSettings() { QVERIFY(tearDownWindows()); }

    // The working copy the window edits.
    const palvorn::EnemySettings& enemy() const { return settings_->settings(); }

    // The slider's value as the enemy holds it.
    static int enemySlider(const palvorn::EnemySettings& s, const QString& slider)
    {
        if (slider == "UpDefSlider")
            return s.highDefense;
        if (slider == "LowDefSlider")
            return s.lowDefense;
        if (slider == "UpAtkSlider")
            return s.highAttack;
        if (slider == "LowAtkSlider")
            return s.lowAttack;
        if (slider == "SpecAtkSlider")
            return s.specialAttack;
        if (slider == "AtksSlider")
            return s.attacks;
        if (slider == "BlksSlider")
            return s.blockChance;
        qFatal("no slider %s", qPrintable(slider));
    }

    // A text field's content as the enemy holds it.
    static QString enemyField(const palvorn::EnemySettings& s, const QString& field)
    {
        if (field == "CharName")
            return QString::fromStdString(s.name);
        if (field == "txtMinHP")
            return QString::fromStdString(s.minHP);
        if (field == "txtMaxHP")
            return QString::fromStdString(s.maxHP);
        if (field == "txtRobotMoney")
            return QString::fromStdString(s.money);
        qFatal("no field %s", qPrintable(field));
    }

    // Enter may press "Create": whatever it writes or starts stays in the
    // fixture's program folder.
    SettingsWindow* settings_ = nullptr;
};
