// Fuzz target of the animation script readers and their runtime: the input is a script. It
// is parsed (an error is an ordinary outcome), read once more as a single value and evaluated
// as an expression with no view, and, when it compiles, run by a director on virtual time for
// a few seconds. Whatever the input, each step ends in time and memory bounded by the readers'
// and the runtime's limits: no task of the main loop runs more than its share of lines, and
// the run holds no more objects, views and kept pictures than the script's budget.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "UI/Web/UIADEvent.h"
#include "UI/Web/UIADParser.h"
#include "UI/Web/UIADPropertyValue.h"
#include "UI/Web/UIADScene.h"
#include "UI/Web/UIAnimationDirector.h"
#include "base/Clock.h"
#include "base/RunLoop.h"

namespace {

struct Ending : UIAnimationDirectorDelegate {
    bool finished = false;
    void didAnimationFinish(UIAnimationDirector&) override { finished = true; }
};

// Runs the main loop on virtual time for `seconds`, or until `done`.
template <class Done>
void runFor(double seconds, Done done) {
    base::RunLoop& loop = base::RunLoop::main();
    const double end = base::Clock::monotonic() + seconds;
    loop.runUntilIdle();
    while (!done()) {
        auto due = loop.nextTaskDueTime();
        if (!due || *due > end) break;
        if (*due > base::Clock::monotonic()) base::Clock::advance(*due - base::Clock::monotonic());
        loop.runUntilIdle();
    }
}

void run(const std::string& text) {
    static const bool virtualTime = [] {
        base::RunLoop::main();
        base::Clock::setVirtual(true);
        return true;
    }();
    (void)virtualTime;
    auto director = UIAnimationDirector::create(text, {0, 0, 320, 480});
    director->compile();
    if (!director->compiled()) return;
    auto ending = std::make_shared<Ending>();
    director->delegate = ending;
    director->run(5);
    runFor(4, [&] { return ending->finished; });
    if (director->largestPassSteps() > UIAnimationDirector::kPassSteps + UIADForLoopEvaluator::kMaxSteps) {
        std::fprintf(stderr, "animation script: a task ran %ld steps of lines\n", director->largestPassSteps());
        std::abort();
    }
    // Nor does it hold more objects, views or kept pictures than a script's budget.
    const UIADScriptBudget& budget = *director->program()->budget();
    if (budget.objects > UIADScriptBudget::kMaxObjects || budget.views > UIADScriptBudget::kMaxViews ||
        budget.keptImageBytes > UIADScriptBudget::kMaxKeptImageBytes) {
        std::fprintf(stderr, "animation script: %zu objects, %zu views, %zu bytes of kept pictures\n", budget.objects,
                     budget.views, budget.keptImageBytes);
        std::abort();
    }
    director->stop();
    base::RunLoop::main().runUntilIdle();
    base::RunLoop::main().clearPendingTasks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    UIADParser parser(text);
    try {
        parser.parse();
    } catch (const UIADParserException&) {
    }
    if (auto value = UIADPropertyValue::propertyValueWithString(text)) {
        auto context = std::make_shared<UIADOperationContext>();
        context->program = parser.program().get();
        (void)value->evaluateNumberWithObject(nullptr, context.get());
    }
    run(text);
    return 0;
}
