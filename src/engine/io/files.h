#pragma once
// Where the game's files live: a read-only resource folder (images, sounds, level
// data shipped with the app) and a writable documents folder (saved progress,
// settings, the device identifier). Every call is quiet and never throws; the
// caller decides what a failure means, except writeFile, which reports a failed
// save on the console itself.
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/read_file.h"

namespace engine {

class Files {
public:
    // documentsRoot is created (with its parents) the first time documentsPath() is
    // asked for, so a run that never saves leaves nothing behind.
    Files(std::string resourceRoot, std::string documentsRoot);

    const std::string& resourceRoot() const { return resourceRoot_; }
    const std::string& documentsRoot() const { return documentsRoot_; }

    // Absolute path of a file given relative to the resource or documents folder.
    std::string resourcePath(std::string_view rel) const;
    std::string documentsPath(std::string_view rel) const;

    // The whole file, read by readRegularFile (engine/io/read_file.h); nothing when it
    // is missing, not a regular file, larger than `cap` or cannot be read.
    std::optional<std::string> readFile(const std::string& absPath, size_t cap = kDefaultReadCap) const;
    // The same read with the reason it failed, for callers that tell the cases apart.
    FileRead read(const std::string& absPath, size_t cap = kDefaultReadCap) const;
    // Replaces the whole file (creating it), written in place. False, and one console
    // line, when it cannot be written.
    bool writeFile(const std::string& absPath, std::string_view data) const;
    bool exists(const std::string& absPath) const;
    // One level; true when the folder exists afterwards.
    bool makeDirectory(const std::string& absPath) const;
    // With every missing parent; true when the folder exists afterwards.
    bool makeDirectories(const std::string& absPath) const;

private:
    std::string resourceRoot_;
    std::string documentsRoot_;
    mutable bool documentsChecked_ = false;
};

// The app's name for its own folder under the user's data folder.
inline constexpr std::string_view kAppFolderName = "algebra-frothwell";

// The documents folder: explicitDir when given (the --documents option), else
// $XDG_DATA_HOME/algebra-frothwell, else $HOME/.local/share/algebra-frothwell.
// A relative or empty XDG_DATA_HOME is ignored. With neither variable usable, one
// console line and a folder under the working directory.
std::string resolveDocumentsFolder(const std::string& explicitDir);

// The resource folder: the first of <exeDir>/res, <exeDir>/../share/algebra-frothwell (an
// installed prefix, wherever it was moved), <exeDir>/../res and sourceResDir (skipped when
// empty) that holds the folder `marker`. When none does, one console line and sourceResDir,
// or the installed location when sourceResDir is empty.
std::string findResourceFolder(const std::string& exeDir, const std::string& sourceResDir,
                               std::string_view marker = "res_algebra");

}  // namespace engine
