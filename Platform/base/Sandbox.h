// The app's sandbox folders, all under one root.
//
//   <root>/app/Documents, <root>/app/Library, <root>/app/Library/Caches, <root>/app/tmp
//   <root>/device         device-wide state that outlives the app's data (keychain,
//                         shared pasteboards)
//   bundle()              the app package, read-only (Resources/ of the source tree unless
//                         DAREV_BUNDLE names another folder)
//
// The root is DAREV_HOME, else $HOME/.darev, else <temporary folder>/darev. Tests set a fresh root per test. Folders are
// created when first asked for. Any thread may read the paths; setRoot() is for start-up
// and tests.
#pragma once

#include <optional>
#include <string>

namespace base {

class Sandbox final {
public:
    static std::string root();
    static void setRoot(const std::string& root);
    // Makes the root the user's own before the app starts over it: creates it when missing and
    // closes it to others (0700). A root the user does not own (or a link to one, or a link
    // someone else made) is left alone: the text says why, for the person to choose another
    // root. nullopt when the root is the user's.
    static std::optional<std::string> claimRoot();

    static std::string documents();
    static std::string library();
    static std::string caches();
    static std::string tmp();
    static std::string device();
    static std::string bundle();
    static void setBundle(const std::string& path);

    // Path of a resource in the app package, or "" when it is not there.
    static std::string pathForResource(const std::string& name, const std::string& type = "");
};

}  // namespace base
