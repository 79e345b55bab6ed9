/*
 * Ends a process forked by EXPECT_EXIT: each failed part of the current test goes to standard
 * error with its file and line, and the exit status tells whether the test failed.
 */
#include "tests/support/own_process_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace testing_support {

void EndOwnProcess() {
    const bool failed = ::testing::Test::HasFailure();
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        const ::testing::TestResult& result = *test->result();
        for (int i = 0; i < result.total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result.GetTestPartResult(i);
            if (part.failed())
                std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?",
                             part.line_number(), part.message());
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit runs no exit handlers, so both streams are flushed first.
    _exit(failed ? 1 : 0);
}

} // namespace testing_support
