#include "ReflectionFixtures.h"

#include "base/KeyedArchive.h"

namespace fixtures {

DAREV_REGISTER(RtAnimal, DAREV_PROPERTY(name), DAREV_PROPERTY(legs));

DAREV_REGISTER(RtDog, DAREV_PROPERTY(chipId), DAREV_PROPERTY(weight), DAREV_PROPERTY(height),
               DAREV_PROPERTY(vaccinated), DAREV_PROPERTY(photo), DAREV_PROPERTY(born),
               DAREV_PROPERTY(extra), DAREV_PROPERTY(tags), DAREV_PROPERTY(mother),
               DAREV_PROPERTY(litter));

DAREV_REGISTER(RtCat, DAREV_PROPERTY(name));

std::shared_ptr<RtCat> RtCat::create(std::string name) {
    std::shared_ptr<RtCat> cat(new RtCat());
    cat->name = std::move(name);
    return cat;
}

DAREV_REGISTER(RtShape, DAREV_PROPERTY(scale));

DAREV_REGISTER(RtEggStore);

void RtEggStore::encodeWithCoder(base::Coder& coder) const {
    coder.encodeObjects("eggs", eggs);
    coder.encodeInt64("timeStamp", static_cast<int64_t>(timeStamp));
    coder.encodeString("$class", "RtWolf");  // reserved for the archive: ignored
}

bool RtEggStore::initWithCoder(const base::Coder& coder) {
    eggs = coder.decodeObjects<RtDog>("eggs");
    timeStamp = static_cast<double>(coder.decodeInt64("timeStamp"));
    return !coder.decodeBool("refuse");
}

}  // namespace fixtures
