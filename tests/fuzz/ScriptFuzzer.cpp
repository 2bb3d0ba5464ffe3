// Fuzz target of the animation script readers: the input is a script. It is parsed (an error
// is an ordinary outcome), then read once more as a single value and evaluated as an
// expression with no view. Whatever the input, each step ends in time and memory bounded by
// the readers' limits.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "UI/Web/UIADParser.h"
#include "UI/Web/UIADPropertyValue.h"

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
    return 0;
}
