#pragma once
// The windows of the analysis parameters that hold a fixed list of cells:
// vek_control (the control parameters), vek_interp (the interpolation method)
// and vek_tencrack (the tension crack). Each is a child window of the main
// window at the top left of its client area, pale yellow, with the menu bar
// Continue, Cancel, Help, and shows its controller (params/control_parameters.h,
// params/axis_windows.h) through a CellTable over its own laid-out cells. The
// title bar's close box acts as Cancel.
//
//     show_control_parameters(st);        // made and loaded, or brought to the front
//     install_param_windows(st, main);    // the Edit menu items and File > New
#include <QWidget>
#include <memory>

#include "model/window_names.h"
#include "platform/ui/window_registry.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;

namespace vek {

struct State;
class CellTable;
class ControlParameters;
class TwoCellWindow;
class InterpolationMethod;
class TensionCrack;
class WindowOpeners;

// The frame all three share: the menu bar and the client area.
class ParamWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kContinue = "Continue";
    static constexpr const char* kCancel = "Cancel";
    static constexpr const char* kHelp = "help";

    ~ParamWindow() override;
    QAction* item(const char* name) const;
    QWidget* client() const { return client_; }
    CellTable& table() { return *table_; }
    QLabel* cell(int k) const;
    QLabel* heading(int k) const;

protected:
    ParamWindow(const char* name, const char* caption, const char* continue_name, const char* cancel_name,
                QWidget* parent);
    // The cells laid out by the window, then the controller's editor attached.
    QLabel* make_cell(int k, const QRect& place, double points);
    QLabel* make_heading(const QString& name, const QString& text, const QRect& place, double points = 9.75);
    virtual void continue_clicked() = 0;
    virtual void cancel_clicked() = 0;
    virtual void help_clicked() = 0;

    QMenuBar* menu_;
    QWidget* client_;
    CellTable* table_ = nullptr;
    std::vector<QLabel*> cells_;
};

class vek_control : public ParamWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kControlParameters;
    static constexpr WindowHolds kHolds = holds_copy(Holder::ControlParameters);
    static constexpr WindowShows kShows = shows(kPartSettings | kPartCounts | kPartGrid);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};
    static constexpr const char* kUnitList = "Combo1";
    static constexpr const char* kSwitch = "Command1";
    static constexpr const char* kTwoDimensional = "Label7";
    static constexpr const char* kPicture = "Image1";

    explicit vek_control(State& st);
    ~vek_control() override;
    void load();
    ControlParameters& controller() { return *controller_; }
    // Opened again while open: a project replaced meanwhile is loaded afresh.
    void reopened();
    // Another window or a command stored into what the window shows: the cells
    // and the unit the user left as shown are the project's now.
    void follow();
    QComboBox* unit_list() const { return unit_; }
    QPushButton* switch_button() const { return switch_; }
    QLabel* two_dimensional() const { return note_; }

protected:
    void continue_clicked() override;
    void cancel_clicked() override;
    void help_clicked() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    std::unique_ptr<ControlParameters> controller_;
    QComboBox* unit_;
    QPushButton* switch_;
    QLabel* note_;
};

// The interpolation method and tension crack windows: three options in a
// frame and two cells.
class OptionWindow : public ParamWindow {
    Q_OBJECT
public:
    ~OptionWindow() override;
    void load();
    QRadioButton* option(int n) const;
    QLabel* note() const { return note_; }
    TwoCellWindow& two_cells() { return *controller_; }
    // Opened again while open: a project replaced meanwhile is loaded afresh.
    void reopened();
    // Another window or a command stored into what the window shows: the cells
    // the user left as shown are the project's now.
    void follow();

protected:
    OptionWindow(const char* name, const char* caption, const char* continue_name, const char* cancel_name,
                 std::unique_ptr<TwoCellWindow> controller);
    void continue_clicked() override;
    void cancel_clicked() override;
    void help_clicked() override;
    virtual void sync();

    std::unique_ptr<TwoCellWindow> controller_;
    std::vector<QRadioButton*> options_;
    QLabel* note_ = nullptr;
};

class vek_interp : public OptionWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kInterpolation;
    static constexpr WindowHolds kHolds = holds_copy(Holder::Interpolation);
    static constexpr WindowShows kShows = shows(kPartInterpolation);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};
    explicit vek_interp(State& st);
    InterpolationMethod& controller();
};

class vek_tencrack : public OptionWindow {
    Q_OBJECT
public:
    static constexpr const char* kName = window_names::kTensionCrack;
    static constexpr WindowHolds kHolds = holds_copy(Holder::TensionCrack);
    static constexpr WindowShows kShows = shows(kPartCrack);
    static constexpr WindowRole kRole = WindowRole::MdiChild;
    static constexpr WindowPlacement kPlacement{WindowPlacement::Frame::Fixed};
    static constexpr const char* kContinueItem = "continue";
    static constexpr const char* kCancelItem = "cancel";
    explicit vek_tencrack(State& st);
    TensionCrack& controller();

protected:
    void sync() override;
};

vek_control& show_control_parameters(State& st);
vek_interp& show_interpolation_method(State& st);
vek_tencrack& show_tension_crack(State& st);

// Gives the three windows to the main window: Edit > Control Parameters, Edit >
// Geometry Options > Interpolation, Edit > Tension Crack, File > New and the
// start window's "Create a New File".
void install_param_windows(State& st, WindowOpeners& main);

}  // namespace vek
