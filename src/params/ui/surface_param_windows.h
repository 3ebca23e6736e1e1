#pragma once
// The external forces (vek_ext), wedge planes (vek_wedg) and discontinuity field
// (vek_Field) windows: child windows of the main window over their controllers
// in params/, and the rotation angle window (vek_rotation), a window of its own.
#include <QWidget>
#include <memory>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace vek {

struct State;
class CellTable;
class DiscontinuityFieldTable;
class ExternalForcesTable;
class RotationAngleWindow;
class RowList;
class WedgePlanesTable;
class WindowOpeners;

// What the two row-list windows share: the menu bar, the group and column
// headings, the table and the footnote.
class RowListWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kContinue = "continue";
    static constexpr const char* kAdd = "add";
    static constexpr const char* kDelete = "delete";
    static constexpr const char* kCancel = "cancel";
    static constexpr const char* kHelp = "help";
    static constexpr const char* kFootnote = "Label2";

    ~RowListWindow() override;
    CellTable& table() { return *table_; }
    QAction* item(const char* name) const;

protected:
    struct Layout {
        const char* caption;
        const char* add_caption;
        const char* delete_caption;
        const char* columns[6];
        int fields;
        const char* group1;  // Label6, over columns 1..group1_span
        int group1_span;
        const char* group2;  // Label5, over the rest
        const char* footnote;
        const char* footnote_right;  // on the same line, further right, or null
    };
    explicit RowListWindow(const char* caption);
    // Lays out the table over the controller's list (from the derived window's
    // constructor, once its controller exists).
    void build_table(const Layout& layout, RowList& list);
    void connect_items(std::function<void()> cont, std::function<void()> add, std::function<void()> del,
                       std::function<void()> cancel, std::function<void()> help);

    QMenuBar* menu_;
    QWidget* client_;
    CellTable* table_ = nullptr;
};

class vek_ext : public RowListWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kExternalForces;
    static constexpr WindowHolds kHolds = holds_copy(Holder::ExternalForces);
    static constexpr WindowShows kShows = shows(kPartForces);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};
    explicit vek_ext(State& st);
    ~vek_ext() override;
    void load();
    void follow();
    ExternalForcesTable& controller() { return *controller_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<ExternalForcesTable> controller_;
};

class vek_wedg : public RowListWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kWedgePlanes;
    static constexpr WindowHolds kHolds = holds_by_itself(Holder::WedgePlanes);
    static constexpr WindowShows kShows = shows(kPartPlanes | kPartCounts);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    // Escape typed in it closes it as its close box does.
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed, 0, 0, WindowPlacement::Show::BeforeLoad,
                                                true};
    explicit vek_wedg(State& st);
    ~vek_wedg() override;
    void load();
    void follow();
    void opened();
    WedgePlanesTable& controller() { return *controller_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<WedgePlanesTable> controller_;
};

class vek_Field : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kDiscontinuityField;
    static constexpr WindowHolds kHolds = holds_copy(Holder::DiscontinuityField);
    static constexpr WindowShows kShows = shows(kPartField | kPartPlanes | kPartCounts);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};
    static constexpr const char* kContinue = "continue";
    static constexpr const char* kCancel = "cancel";
    explicit vek_Field(State& st);
    ~vek_Field() override;
    void load();
    void follow();
    DiscontinuityFieldTable& controller() { return *controller_; }
    CellTable& table() { return *table_; }
    QAction* item(const char* name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<DiscontinuityFieldTable> controller_;
    QMenuBar* menu_;
    QWidget* client_;
    CellTable* table_ = nullptr;
};

class vek_rotation : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kRotationAngle;
    static constexpr WindowHolds kHolds = holds_copy(Holder::RotationAngle);
    static constexpr WindowShows kShows = shows(kPartRotation | kPartGrid);
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::OwnWindow, 0, 0,
                                                WindowPlacement::Show::AfterLoad};
    static constexpr const char* kText = "Text1";
    static constexpr const char* kSpin = "VScroll1";
    static constexpr const char* kOk = "Command1";
    static constexpr const char* kCancel = "Command2";
    static constexpr const char* kPicture = "Shape1";
    explicit vek_rotation(State& st);
    ~vek_rotation() override;
    void load();
    void follow();
    RotationAngleWindow& controller() { return *controller_; }
    QLineEdit* text_box() const { return text_; }
    QScrollBar* spin() const { return spin_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_state();

    std::unique_ptr<RotationAngleWindow> controller_;
    QLineEdit* text_;
    QScrollBar* spin_;
    QWidget* picture_;
    bool syncing_ = false;
};

// Made and loaded (or, when open, brought to the front).
vek_ext& show_external_forces(State& st);
vek_wedg& show_wedge_planes(State& st);
vek_Field& show_discontinuity_field(State& st);
vek_rotation& show_rotation_angle(State& st);

// Gives the windows to the main window: its menu items open them.
void install_surface_param_windows(State& st, WindowOpeners& main);

}  // namespace vek
