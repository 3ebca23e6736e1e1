#pragma once
// vek_cols, "Colour Editor": the colours of the layers, piezometric surfaces,
// sliding surface and selected line. The user picks a colour on the 11 x 11
// sampler (its blue share set with HScroll1), then clicks a box to give it that
// colour. "Save and Exit" stores the colours program-wide and redraws the open
// views; "Cancel" stores nothing; "Revert to Default Colour Scheme" sets the
// default colours at once and shows the window again with them. A window of its
// own (not a child of the main window), shown without blocking; every button
// closes it and the next opening makes it afresh from the program-wide colours.
//
// Controls (object names): Label11 "Layers:", Label12 "Piezo:", row numbers
// Label9(1..15), layer boxes Label3(1..15), piezometric boxes Label10(1..15),
// Label14 "Sliding Surface:" with its box Label13, Label16 "Selected Layer:" with
// its box Label15, the sampler Picture1, Label6 and the blue bar HScroll1 (0..10),
// the chosen colour Label1, the instructions Label4 and Label5, and the buttons
// Command2 "Save and Exit", Command4 "Cancel", Command5 "Revert to Default Colour
// Scheme".
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <array>

#include "model/config_file.h"
#include "model/project_holds.h"
#include "model/window_names.h"
#include "platform/canvas.h"

namespace vek {

struct State;

// A bordered box showing one colour; a press of any mouse button is a click.
class ColourBox : public QLabel {
    Q_OBJECT
public:
    explicit ColourBox(QWidget* parent = nullptr);
    void set_colour(Colour c);
    Colour colour() const { return colour_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Colour colour_ = kWhite;
};

// The sampler: 11 x 11 boxes in the scale (-12.5, 267.5) - (267.5, -12.5).
class ColourSampler : public QWidget {
    Q_OBJECT
public:
    explicit ColourSampler(QWidget* parent = nullptr);
    void set_blue_step(int b);
    int blue_step() const { return blue_; }
    // The sampler's scale at a point of the widget (pixels from its top left).
    QPointF world_at(const QPointF& pixel) const;
    QPointF pixel_at(const QPointF& world) const;

signals:
    void picked(Colour c);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int blue_ = 5;
};

class vek_cols : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kColumns;
    static constexpr WindowHolds kHolds = holds_nothing(kSetsTheLook);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);

    explicit vek_cols(State& st, QWidget* parent = nullptr);

    // Draws the sampler again (after a change of the blue bar).
    void aaa();

    // Boxes by number 1..15.
    ColourBox* layer_box(int i) const { return layer_boxes_[static_cast<std::size_t>(i - 1)]; }
    ColourBox* piezo_box(int i) const { return piezo_boxes_[static_cast<std::size_t>(i - 1)]; }
    ColourBox* sliding_surface_box() const { return label13_; }
    ColourBox* selected_layer_box() const { return label15_; }
    ColourBox* chosen_box() const { return label1_; }
    Colour chosen() const { return chosen_; }
    ColourSampler* sampler() const { return picture1_; }
    QScrollBar* blue_bar() const { return hscroll1_; }
    QPushButton* save_button() const { return command2_; }
    QPushButton* cancel_button() const { return command4_; }
    QPushButton* revert_button() const { return command5_; }

private:
    // Load: the chosen colour white, the blue bar at 5, the boxes from the
    // program-wide colours, the window 500 twips from the screen's left and top.
    void load();
    void choose(Colour c);
    void save_and_exit();
    void revert();

    State& st_;
    std::array<ColourBox*, kColourSlots> layer_boxes_{};
    std::array<ColourBox*, kColourSlots> piezo_boxes_{};
    ColourBox* label13_;
    ColourBox* label15_;
    ColourBox* label1_;
    ColourSampler* picture1_;
    QScrollBar* hscroll1_;
    QPushButton* command2_;
    QPushButton* command4_;
    QPushButton* command5_;
    Colour chosen_ = kWhite;
};

}  // namespace vek
