#pragma once
// How a pose's kept picture becomes its sprite: the conversion box, the
// threshold slider, Auto's two options (keep the background, outline), the
// scale box with Fit, and giving this conversion to every pose. A choice is one change on the model; a drag of the
// slider, or a hold of the scale box (arrows held, keys repeating, the wheel turning), is one live edit, shown as it
// goes and one change when it ends. A widget of its own, the controls in a column, which the pose editor places.

#include <QWidget>

#include <palvorn/core/History.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QPushButton;
class QTimer;
class EnemyModel;

class ConversionControls : public QWidget {
    Q_OBJECT

public:
    // Converts in model, which must outlive it.
    explicit ConversionControls(EnemyModel& model, QWidget* parent = nullptr);

    // Shows pose 0..4's conversion; choices convert it from now on.
    void showPose(int pose);

private slots:
    void changeMode(int index);
    void moveThreshold(int value);
    void endDrag();
    void changeScale(int value);
    void changeAutoOptions();
    void endHold();
    void fit();
    void applyToAll();

protected:
    // Tells a hold of the scale box from a single change.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showScaleControls(const palvorn::PoseState& state);
    bool liveIsMine() const;

    EnemyModel& model_;
    int pose_ = 0;
    QComboBox* modeBox_ = nullptr;
    QLabel* thresholdLabel_ = nullptr;
    QSlider* thresholdSlider_ = nullptr;
    QCheckBox* keepBackgroundBox_ = nullptr;
    QCheckBox* outlineBox_ = nullptr;
    QSpinBox* scaleBox_ = nullptr;
    QPushButton* fitButton_ = nullptr;
    QPushButton* applyAllButton_ = nullptr;
    bool scaleHeld_ = false;      // an arrow or a stepping key is down
    QTimer* wheelEnd_ = nullptr;  // a turn of the wheel ends when it stops
};
