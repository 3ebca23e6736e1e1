#pragma once
// vek_scale: "Image Scale Point Coordinates", the window in which the Y and Z
// of the background image's two reference points are typed (a 2 x 2 table in
// the cell table editor) before they are clicked on the picture. A fixed tool
// window centred on the screen. Its logic is xsedit/background_image.h; the
// cross-section editor opens and closes it (vek_graphic::show_scale_window).
#include <QPushButton>
#include <QWidget>

#include "editors/cell_table_editor.h"
#include "model/window_names.h"
#include "platform/ui/window_registry.h"
#include "xsedit/background_image.h"

namespace vek {

struct State;
class CellTable;

class vek_scale : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kScale;
    static constexpr WindowHolds kHolds = holds_nothing(kSetsTheLook);
    static constexpr WindowShows kShows = shows_afresh(kShowsNoPart);
    static constexpr const char* kCaption = "Image Scale Point Coordinates";
    static constexpr const char* kContinue = "Command1";
    static constexpr const char* kCancel = "Command2";
    static constexpr const char* kIntro1 = "Label2";
    static constexpr const char* kIntro2 = "Label3";

    explicit vek_scale(State& st, QWidget* parent = nullptr);
    ~vek_scale() override;

    // Form Load: the coordinates into the table, the edit box on point 1's Y.
    void load();

    CellTable& table() { return *table_; }
    CellTableEditor& editor() { return editor_; }
    const ScaleTexts& texts() const { return texts_; }

    void continue_clicked();
    void cancel_clicked();

private:
    State& st_;
    ScaleTexts texts_;  // before editor_: its callbacks hold it
    CellTableEditor editor_;
    CellTable* table_;
};

}  // namespace vek
