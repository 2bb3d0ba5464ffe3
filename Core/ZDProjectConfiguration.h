// The project configuration: the folders of the app's sandbox, looked up once and kept for
// the life of the process.
//
// Contract: the folder operations may be called from any thread, never fail, and answer the
// same path on every call (the first lookup wins, under a once-only guard). The environment
// tables and the set-up that fills ZDConfig join this class when the application shell is
// built; subclasses then override the set-up steps.
#pragma once

#include <string>

class ZDProjectConfiguration {
public:
    virtual ~ZDProjectConfiguration() = default;

    // The app's Documents folder.
    static const std::string& docDir();
    // The app's Library folder (its "/Caches" sub-folder holds the disk caches).
    static const std::string& libDir();
};
