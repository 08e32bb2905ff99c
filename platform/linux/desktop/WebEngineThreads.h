#pragma once
// How many threads the web engine compiles the player's WebAssembly with.
// The engine sizes that pool by the machine's processors, one fewer than
// there are, and the player's 14 MB module is compiled, and its hot functions
// compiled again, on all of them at once. Measured on the launch (the time
// to the main movie's first frame, docs/design/tests-and-benchmarks.md):
// - past a few threads they mostly wait on one another: on 15 cores the
//   module compiled in about 115 ms on 4 threads against 220 ms on the
//   engine's 14, and the first frame came some 0.1 s sooner;
// - one thread is far too few: on 2 cores the first frame came after 1.13 s
//   on one (what the engine takes on a 2-core machine) against 0.80 s on 2;
// - the engine counts processors the process may not use (taskset, a
//   container's CPU set), and so ran 14 threads on those 2 cores (0.85 s).

#include <cstddef>

namespace platform::linux_desktop {

// The engine's variable; a value the user has set is kept.
inline constexpr const char* kWasmCompilerThreadsVariable = "JSC_numberOfWasmCompilerThreads";

// The threads for a process that may run on USABLE_PROCESSORS: one each,
// at least 2 and at most 4.
std::size_t wasmCompilerThreadsFor(std::size_t usableProcessors);

// Sets the variable for the processors this process may use, unless it is
// set. Before the web engine starts its first process (which inherits it),
// and before this process has threads that read the environment. True when
// it set the variable: the programs the application opens (a browser) must
// not inherit it.
bool sizeWasmCompilerThreads();

} // namespace platform::linux_desktop
