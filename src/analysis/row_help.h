#pragma once
// Work over the rows of a solution that others may do ahead of it while it
// goes through the rows in order: a solution offers it, threads with nothing
// else to do take rows of it, and the solution withdraws it when it is done
// with the rows. What a helper does at a row is exactly what the solution
// would do there itself, so nothing of the solution depends on who did it.

namespace vek {

class RowHelp {
public:
    class Rows {
    public:
        // Does rows of the work, as many as it hands out, until no row is left
        // to take; returns how many it did.
        virtual int help() = 0;

    protected:
        ~Rows() = default;
    };
    // Threads with nothing else to do may call rows.help() from now on.
    virtual void offer(Rows& rows) = 0;
    // Returns when no thread is in rows.help() and none will call it again.
    virtual void withdraw(Rows& rows) = 0;

protected:
    ~RowHelp() = default;
};

// Closes `rows` (no row is handed out after that) and withdraws it from `help`
// when it goes out of scope, however the work that offered it ends.
template <typename Ahead>
class WithdrawnAtEnd {
public:
    WithdrawnAtEnd(RowHelp& help, Ahead& rows) : help_(help), rows_(rows) {}
    WithdrawnAtEnd(const WithdrawnAtEnd&) = delete;
    WithdrawnAtEnd& operator=(const WithdrawnAtEnd&) = delete;
    ~WithdrawnAtEnd() {
        rows_.close();
        help_.withdraw(rows_);
    }

private:
    RowHelp& help_;
    Ahead& rows_;
};

}  // namespace vek
