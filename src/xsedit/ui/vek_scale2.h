#pragma once
// vek_scale2: the prompt without a caption that tells which reference point of
// the background image to click next ("Locate Point 1 at Y = ..."), centred on
// the screen. It has no logic: the cross-section editor sets its text, shows
// it and closes it (vek_graphic::show_scale_prompt).
#include <QLabel>
#include <QString>
#include <QWidget>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"

namespace vek {

struct State;

class vek_scale2 : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kScale2;
    static constexpr WindowHolds kHolds = holds_nothing(kSetsTheLook);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr const char* kLabel = "Label1";
    static constexpr const char* kDesignText = "Locate Point 1 at Y =        and Z =          on image and click.";

    explicit vek_scale2(QWidget* parent = nullptr);

    void set_text(const QString& text) { label_->setText(text); }
    QString text() const { return label_->text(); }

private:
    QLabel* label_;
};

}  // namespace vek
