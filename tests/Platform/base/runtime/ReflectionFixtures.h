// Small reflectable classes shared by the reflection and archive tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/Reflection.h"

namespace fixtures {

class RtAnimal : public base::Object {
    DAREV_OBJECT(RtAnimal, base::Object);
    std::string name;
    int legs = 0;
};

class RtDog final : public RtAnimal {
    DAREV_OBJECT(RtDog, RtAnimal);
    int64_t chipId = 0;
    double weight = 0;
    float height = 0;
    bool vaccinated = false;
    base::Data photo;
    base::Date born;
    base::Json extra;
    std::vector<std::string> tags;
    std::shared_ptr<RtAnimal> mother;
    std::vector<std::shared_ptr<RtAnimal>> litter;
};

// Not an animal; made only through its factory.
class RtCat final : public base::Object {
    DAREV_OBJECT(RtCat, base::Object);
    static std::shared_ptr<RtCat> create(std::string name);
    std::string name;

private:
    RtCat() = default;
};

// Registered but abstract: known by name, never created.
class RtShape : public base::Object {
    DAREV_OBJECT(RtShape, base::Object);
    virtual double area() const = 0;
    double scale = 1;
};

// Archives with keys of its own: the dogs under "eggs", the stamp as whole seconds. Refuses
// an archive that holds "refuse": true.
class RtEggStore final : public base::Object {
    DAREV_OBJECT(RtEggStore, base::Object);
    std::vector<std::shared_ptr<RtDog>> eggs;
    double timeStamp = 0;

    void encodeWithCoder(base::Coder& coder) const override;
    bool initWithCoder(const base::Coder& coder) override;
};

}  // namespace fixtures
