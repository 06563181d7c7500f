// The platform layer and the evaluator are used from the parser's thread, the expression thread and the
// expression workers at once: process-wide views, the folder-listing cache and the per-thread
// evaluators must stand that.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/num_evaluator.h"
#include "foundation/platform/host_files.h"
#include "foundation/registry_utils.h"
#include "tests/foundation/platform/temp_folder.h"

namespace rux {
namespace {

TEST(PlatformThreaded, EvaluatorsOnManyThreads) {
    std::atomic<int> wrong{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                bool failed = false;
                const std::string text = std::to_string(i) + " * 2 + not " + std::to_string(t);
                // Checks precedence as well as threading: with i = 3 and t = 1 the text "3 * 2 +
                // not 1" is 6 + (-2), so "4" is expected.
                if (EvaluateToText(text, failed) != std::to_string(i * 2 + ~t) || failed) ++wrong;
                // A division by zero must give 0 and set the flag. The next round on the same
                // thread then shows that the error left nothing behind in the evaluator.
                if (EvaluateInt64("1 div 0", failed) != 0 || !failed) ++wrong;
                if (IsEvaluatorFunctionKey(-1)) ++wrong;
            }
        });
    }
    // Destroying a std::jthread joins it, so the count is read after all workers have ended.
    threads.clear();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(PlatformThreaded, CaseInsensitiveLookupAndRegistryReads) {
    testing::TTempFolder temp;
    for (int i = 0; i < 50; ++i)
        temp.Write("Src/Unit" + std::to_string(i) + ".pas", "unit");
    auto view = std::make_shared<TMemoryRegistryView>();
    view->SetText(HKEY_CURRENT_USER, "Software\\Embarcadero\\BDS\\23.0", "RootDir", "C:\\IDE\\");
    SetActiveRegistryView(view);
    std::atomic<int> wrong{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // The files were written as "Src/UnitN.pas", so each hit needs a lookup that
                // ignores case in folder and name. Adding t makes the threads ask for different
                // files in the same round: i = 49 and t = 3 give 52 % 50 = 2.
                const std::string name = temp.Str() + "/SRC/unit" + std::to_string((i + t) % 50) + ".PAS";
                if (!FileExists(name)) ++wrong;
                if (FileExists(temp.Str() + "/src/missing" + std::to_string(i) + ".pas")) ++wrong;
                if (ReadRegistryText(HKEY_CURRENT_USER, "software\\embarcadero\\bds\\23.0", "rootdir") !=
                    "C:\\IDE\\")
                    ++wrong;
                // Thread 0 empties the cache at rounds 0, 50, 100 and 150 while the others may be
                // reading it.
                if (t == 0 && i % 50 == 0) ClearHostPathCache();
            }
        });
    }
    // The join has to come before the view is reset, or a worker still running could read the
    // registry without its test values.
    threads.clear();
    SetActiveRegistryView(nullptr);
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace rux
