#pragma once
// Work over the rows of the grid that may be handed out in bands of rows and
// done side by side: each band writes nothing but its own rows of the grid
// arrays, and reads nothing another band writes.
#include <utility>

namespace vek {

class RowBands {
public:
    class Work {
    public:
        // Rows first_row..last_row.
        virtual void rows(int first_row, int last_row) = 0;

    protected:
        ~Work() = default;
    };
    // Does `work` over rows first_row..last_row, in bands that together make
    // them, each once, possibly several at once; returns when all are done.
    virtual void share(int first_row, int last_row, Work& work) = 0;

protected:
    ~RowBands() = default;
};

// Work over rows that `f(first_row, last_row)` does.
template <typename F>
class RowsBy final : public RowBands::Work {
public:
    explicit RowsBy(F f) : f_(std::move(f)) {}
    void rows(int first_row, int last_row) override { f_(first_row, last_row); }

private:
    F f_;
};

}  // namespace vek
