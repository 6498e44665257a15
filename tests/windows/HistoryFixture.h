#pragma once
// What the wizard's history and question tests share: the windows fixture
// with the open dialog answering dialogAnswer_ (and its filter), the
// clipboard emptied after each test, the window's keys pressed, and a
// picture whose pixels show what was done to it.

#include <QClipboard>
#include <QGuiApplication>

#include "WindowsFixture.h"

class HistoryFixture : protected WindowsFixture {
protected:
    void setUpHistory()
    {
        requests_.clear();
        dialogFilterAnswer_.clear();
        platform::setOpenFileDialog([this](QWidget*, platform::OpenFileRequest& request) {
            requests_ << request;
            if (!dialogFilterAnswer_.isEmpty())
                request.selectedFilter = dialogFilterAnswer_;
            return dialogAnswer_;
        });
        QVERIFY(setUpWindows());
    }

    void tearDownHistory()
    {
        QVERIFY(tearDownWindows());
        platform::setOpenFileDialog({});
        QGuiApplication::clipboard()->clear();
    }

    void press(const QKeySequence& keys) { QTest::keySequence(wizard_.get(), keys); }

    static QImage block(int width, int height) { return harness::testSprite(width, height); }

    QString dialogAnswer_;
    QString dialogFilterAnswer_;
    QList<platform::OpenFileRequest> requests_;
};
