#include "SDK/Gateway/VADODLoginEngine.h"

#include "SDK/Gateway/VADODInstalledComponent.h"

std::shared_ptr<VADODLoginEngine> VADODLoginEngine::shareInstance() {
    return VADODInstalledComponent<VADODLoginEngine>::get();
}

void VADODLoginEngine::install(std::shared_ptr<VADODLoginEngine> engine) {
    VADODInstalledComponent<VADODLoginEngine>::set(std::move(engine));
}
