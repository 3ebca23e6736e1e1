#pragma once
// vek_graphops, "Graphics Options": the vertical exaggeration of the drawings, the
// rotation angle of the isometric views and the fill style of the sections. A
// window of its own (not a child of the main window), shown without blocking.
// The fill style is stored as soon as an option is clicked; OK stores the
// exaggeration and the angle and redraws the open views; OK and Cancel close the
// window, and the next opening makes it afresh from the settings.
//
// Controls (object names): Frame1 with Label1, Text1 and the spinner VScroll1
// (100 times the ratio, 0..32765, the top of the bar the largest); Frame2 with
// Option1 "   Full Colour", Option2 "   Vertical Hatching", Option3 "   Lines Only";
// Frame3 with the sample Picture1 of the isometric ground plane, Label2, Text2 and
// the spinner VScroll2 (whole degrees, 0..90); Command2 "OK", Command3 "Cancel",
// Command1 "Default...".
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWidget>

#include "model/project_holds.h"
#include "model/window_names.h"
#include "render/view_options.h"

namespace vek {

struct State;

// A vertical spinner bar whose largest value stands at the top, so that its up
// arrow adds a step. value() and set_value() work in the bar's own values.
class SpinBar : public QScrollBar {
    Q_OBJECT
public:
    SpinBar(int top_value, int small_change, QWidget* parent = nullptr);
    int spin_value() const { return top_ - value(); }
    // Raises spin_changed only when the value changes.
    void set_spin_value(int v);
    int top() const { return top_; }

signals:
    void spin_changed(int value);

private:
    int top_;
};

// The sample of the isometric ground plane: four red lines on white, in twips.
class IsometrySamplePicture : public QWidget {
    Q_OBJECT
public:
    explicit IsometrySamplePicture(QWidget* parent = nullptr);
    void set_sample(const IsometrySample& s);
    const IsometrySample& sample() const { return sample_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    IsometrySample sample_;
};

class vek_graphops : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kGraphOptions;
    static constexpr WindowHolds kHolds = holds_nothing(kSetsTheLook);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);

    // Load: the controls from the settings (the stored angle is rounded to whole
    // degrees), centred on the screen.
    explicit vek_graphops(State& st, QWidget* parent = nullptr);
    ~vek_graphops() override;

    // Redraws the sample from the angle in Text2.
    void rotate1();

    QLineEdit* text1() const { return text1_; }
    QLineEdit* text2() const { return text2_; }
    SpinBar* vscroll1() const { return vscroll1_; }
    SpinBar* vscroll2() const { return vscroll2_; }
    QRadioButton* option(int n) const { return n == 1 ? option1_ : n == 2 ? option2_ : option3_; }
    QPushButton* ok_button() const { return command2_; }
    QPushButton* cancel_button() const { return command3_; }
    QPushButton* default_button() const { return command1_; }
    IsometrySamplePicture* picture1() const { return picture1_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commit_text1();
    void commit_text2();
    void ok();
    void defaults();

    State& st_;
    QLineEdit* text1_;
    QLineEdit* text2_;
    SpinBar* vscroll1_;
    SpinBar* vscroll2_;
    QRadioButton* option1_;
    QRadioButton* option2_;
    QRadioButton* option3_;
    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
    IsometrySamplePicture* picture1_;
};

}  // namespace vek
