#include "sandbox/KeptCounter.h"

#include "base/Json.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

void KeptCounter::load() {
    const auto kept = readJsonFile(path_);
    const base::Json reserved = kept && kept->is_object() ? kept->value("reserved", base::Json()) : base::Json();
    const int64_t end = reserved.is_number_integer() ? reserved.get<int64_t>() : 1;
    next_ = reserved_ = end >= 1 && end <= kLargest ? end : 1;
}

int64_t KeptCounter::next() {
    if (next_ >= reserved_) {
        reserved_ = next_ + kBlock;
        writeJsonFile(path_, base::Json{{"reserved", reserved_}});
    }
    return next_++;
}

}  // namespace sandbox
