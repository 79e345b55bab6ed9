#pragma once
// The end of a test's part that runs in a process of its own (EXPECT_EXIT's): GoogleTest reports
// nothing of that process's failures, and only its exit status reaches the test. Each failure is
// written to standard error, which the test shows beside a status it did not expect.

namespace testing_support {

// Ends the process with status 1 after a failure of the current test, else 0.
[[noreturn]] void EndOwnProcess();

} // namespace testing_support
