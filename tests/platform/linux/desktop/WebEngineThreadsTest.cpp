/*
 * Checks how many compiler threads the web engine is given for WebAssembly: first the plain rule
 * from processors to threads, then the environment variable that carries the result. The second
 * test narrows its own thread's processor affinity to one, sizes the variable, and puts the
 * affinity back. A value already in the environment must win.
 */
#include "platform/linux/desktop/WebEngineThreads.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <cstdlib>
#include <string>

using platform::linux_desktop::kWasmCompilerThreadsVariable;
using platform::linux_desktop::sizeWasmCompilerThreads;
using platform::linux_desktop::wasmCompilerThreadsFor;

TEST(WebEngineThreads, OneForEachProcessorFromTwoToFour)
{
    struct Case {
        std::size_t processors;
        std::size_t threads;
    };
    // Below two processors the count is raised to 2, zero included, and above four it is held at
    // 4.
    const Case cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {15, 4}, {128, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(wasmCompilerThreadsFor(c.processors), c.threads) << c.processors << " processors";
}

TEST(WebEngineThreads, CountsTheProcessorsThisProcessMayUseAndKeepsTheUsersValue)
{
    cpu_set_t all;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first processor this thread is allowed, since number 0 may lie outside its set.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    {
        // Set and put back, so that the variable is absent while the view sizes it.
        test_support::ScopedEnvironment scoped(kWasmCompilerThreadsVariable, "");
        ::unsetenv(kWasmCompilerThreadsVariable);
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
        const bool set = sizeWasmCompilerThreads();
        // Put back before the checks, so that a failed one does not leave later tests confined to
        // one processor.
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof all, &all), 0);
        EXPECT_TRUE(set);
        const char* sized = std::getenv(kWasmCompilerThreadsVariable);
        ASSERT_NE(sized, nullptr);
        EXPECT_STREQ(sized, "2") << "sized by the machine's processors, not the process's one";
    }
    test_support::ScopedEnvironment users(kWasmCompilerThreadsVariable, "7");
    EXPECT_FALSE(sizeWasmCompilerThreads());
    EXPECT_STREQ(std::getenv(kWasmCompilerThreadsVariable), "7");
}
