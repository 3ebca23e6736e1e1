#pragma once
// The screen-wide mouse pointer: the busy (hourglass) pointer and the default one.
namespace vek {

class BusyPointer {
public:
    virtual ~BusyPointer() = default;
    virtual void show_busy() = 0;
    virtual void restore() = 0;        // back to the default pointer
    virtual bool is_busy() const = 0;  // the busy pointer is showing
};

// A pointer that only remembers its state: used when no window system is present.
class RecordedPointer final : public BusyPointer {
public:
    void show_busy() override {
        busy_ = true;
        ++busy_calls;
    }
    void restore() override {
        busy_ = false;
        ++restore_calls;
    }
    bool is_busy() const override { return busy_; }
    int busy_calls = 0;
    int restore_calls = 0;

private:
    bool busy_ = false;
};

BusyPointer& pointer_or_silent(BusyPointer* pointer);

// Shows the busy pointer for the life of the scope and restores the default one
// on every way out.
class BusyPointerScope {
public:
    explicit BusyPointerScope(BusyPointer& pointer) : pointer_(pointer) { pointer_.show_busy(); }
    ~BusyPointerScope() { pointer_.restore(); }
    BusyPointerScope(const BusyPointerScope&) = delete;
    BusyPointerScope& operator=(const BusyPointerScope&) = delete;

private:
    BusyPointer& pointer_;
};

}  // namespace vek
