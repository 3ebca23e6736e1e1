// Entry point of the window test programs: one application object for all tests,
// on the offscreen platform unless the caller chose another, and a window
// registry of its own for each test, so that no window of one test is found by
// the next.
#include <QApplication>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/window_registry.h"
#include "support/ui_events.h"

namespace {

class RegistryPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        registry_ = std::make_unique<vek::WindowRegistry>();
        vek::install_window_registry(registry_.get());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        vek::test::settle();
        vek::install_window_registry(nullptr);
        registry_.reset();
        vek::test::settle();
    }
    std::unique_ptr<vek::WindowRegistry> registry_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RegistryPerTest);
    return RUN_ALL_TESTS();
}
