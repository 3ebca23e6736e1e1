// The silent dialog service that stands in when no window system is present:
// every box gets the answer that cancels where the box offers one.
#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace vek {
namespace {

TEST(SilentDialogs, BoxesGetTheCancellingAnswerAndOtherDialogsAreCancelled) {
    struct Case {
        MessageButtons buttons;
        MessageAnswer answer;
    };
    const Case cases[] = {
        {MessageButtons::Ok, MessageAnswer::Ok},
        {MessageButtons::OkCancel, MessageAnswer::Cancel},
        {MessageButtons::YesNo, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel},
        {MessageButtons::RetryCancel, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, MessageAnswer::Abort},
    };
    DialogService& silent = dialogs_or_silent(nullptr);
    for (const Case& k : cases) {
        EXPECT_EQ(cancelling_answer(k.buttons), k.answer);
        EXPECT_EQ(silent.message("Exit?", k.buttons), k.answer);
    }
    EXPECT_EQ(silent.input("Name"), std::nullopt);
    EXPECT_EQ(silent.open_file(FileDialogRequest{}), std::nullopt);
    EXPECT_EQ(silent.save_file(FileDialogRequest{}), std::nullopt);
    EXPECT_FALSE(silent.choose_printer());
}

}  // namespace
}  // namespace vek
