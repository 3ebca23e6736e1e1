#pragma once
// VEK_Title: the title window shown over the main window at its first
// activation. A top-level window without border or caption bar; the title
// artwork covers it and the two labels stand on it. Any key, or a click on the
// picture, unloads it and asks for the start window (dismissed()).
#include <QWidget>

#include "model/project_holds.h"
#include "model/window_names.h"

class QLabel;

namespace vek {

// Image1: the title artwork, painted to the control's size.
class TitlePicture : public QWidget {
    Q_OBJECT
public:
    explicit TitlePicture(QWidget* parent);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool pressed_ = false;
};

class VEK_Title : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kTitle;
    static constexpr WindowHolds kHolds = holds_nothing(kOnlyTells);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    // Load: sized and centred on `main_window` (the screen when there is none).
    explicit VEK_Title(QWidget* main_window = nullptr);

    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }
    TitlePicture* image1() const { return image1_; }

signals:
    // Sent once, as the window unloads itself by a key or a click.
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void dismiss();

    QLabel* label1_;
    QLabel* label2_;
    TitlePicture* image1_;
    bool dismissed_ = false;
};

}  // namespace vek
